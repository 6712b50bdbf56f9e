#pragma once
// Plays one MidiSong at a time on the synthesizer, driven by the audio
// clock: the render function is called for every audio period (by the audio
// driver's thread, or by a test on its own thread), sends each event when
// the period reaches its time and renders the synthesizer in between, so the
// song's clock is the number of frames rendered. FluidSynth starts what an
// event changes at its next internal block of 64 frames, so an event sounds
// at most 1.5 ms after its time.
//
// Songs follow one another without a gap, as if a list were one file. The
// end of a song is announced early: the pending notification goes to the
// notice sink when the song is within kEndNoticeLead of its end, while it
// goes on sounding. A caller that then closes the song (Unload) and plays
// the next one before the end has been rendered has the next song start at
// exactly the frame where the last one ends: the closed song sounds to its
// end first. A next song that comes later starts at once. Stop cuts
// everything, the closed song's end included.
//
// The control side (commands) and the render side share the state below
// under one mutex; the control side holds it only for short updates.
// Everything a caller must post is returned as notices, or handed to the
// sink by the render side after it has let go of the mutex.

#include "platform/base/WinTypes.h"
#include "platform/mci/MidiSong.h"
#include "platform/mci/SoundModule.h"
#include "platform/mci/SynthOutput.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

typedef struct _fluid_synth_t fluid_synth_t;

namespace mci {

struct Notice {
  HWND window = nullptr;
  WPARAM flag = 0;
  LPARAM deviceId = 0;
};

class Sequencer {
 public:
  // How long before its end a song's end is announced: the time a caller
  // has to close it and open and play the next song. Opening a large file
  // or loading a new song's samples takes some tens of milliseconds.
  static constexpr std::int64_t kEndNoticeLeadUs = 200000;

  using NoticeSink = void (*)(const Notice& notice);

  explicit Sequencer(NoticeSink sink) : m_sink(sink), m_module(m_output) {}

  using Observer = void (*)(const float* left, const float* right, int frames);

  void Attach(fluid_synth_t* synth, int sampleRate);
  // Sees every rendered period; for benchmarks and tests.
  void SetObserver(Observer observer) { m_observer.store(observer); }
  // Whether to note every preset that playing selects, for tests; turning
  // it on forgets what was noted before.
  void RecordSelections(bool on);
  std::vector<PresetKey> Selections() const;
  void Detach();

  // Whether a song would end the moment it starts: nothing to send and no
  // length, so it needs no audio at all.
  bool EndsAtOnce(const MidiSong& song) const;

  // Starts the device's song from its beginning, or lets it go on if that
  // device is already playing. A play of another device aborts the one that
  // was playing. A notify window replaces a pending notification, which is
  // then superseded; without one, a pending notification stays.
  void Play(std::shared_ptr<const MidiSong> song, DWORD deviceId, HWND notifyWindow,
            std::vector<Notice>& notices);
  // Stops the device if its song is loaded: every sound is cut at once, a
  // closed song still sounding its end included, the synthesizer's channels
  // are reset and the song rewinds to its start. A pending notification is
  // aborted.
  void Stop(DWORD deviceId, std::vector<Notice>& notices);
  // Stops the device and forgets its song; a song whose end has been
  // announced goes on to sound its end instead, and a song played next
  // starts where it ends.
  void Unload(DWORD deviceId, std::vector<Notice>& notices);

  // Whether a device's song plays (it may still be waiting for the end of
  // a closed one to start).
  bool IsPlaying() const;
  bool IsPlaying(DWORD deviceId) const;
  // Whether a closed song still sounds its end, and for how long.
  bool IsFinishing() const;
  std::int64_t FinishingUs() const;
  // Drops a closed song's end that no output will sound any more.
  void ForgetFinishing();
  std::int64_t PositionUs(DWORD deviceId) const;

  // The audio output's render function; data is the Sequencer.
  static int RenderCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[]);
  // Renders len frames into the buffers, which the caller has zeroed.
  void Render(int len, int nfx, float* fx[], int nout, float* out[]);

 private:
  // Where a song has got to.
  struct Track {
    std::shared_ptr<const MidiSong> song;
    std::size_t nextEvent = 0;
    std::int64_t frame = 0;
    std::int64_t endFrame = 0;
    bool Ended() const { return nextEvent == song->events.size() && frame >= endFrame; }
  };

  std::int64_t FrameOf(std::int64_t us) const;
  std::int64_t UsOf(std::int64_t frame) const;
  // Sends the track's events and renders it from `done` on, up to its end or
  // `len`, and returns how far it rendered. While `announce` is set the
  // pending notification goes into `notice` once the end is near.
  int Advance(Track& track, int done, int len, int nfx, float* fx[], int nout, float* out[],
              Notice* announce);
  void Synthesize(int offset, int len, int nfx, float* fx[], int nout, float* out[]);
  void StopLocked(std::vector<Notice>& notices);

  const NoticeSink m_sink;
  std::atomic<Observer> m_observer{nullptr};
  mutable std::mutex m_mutex;
  fluid_synth_t* m_synth = nullptr;
  int m_sampleRate = 44100;
  // The song's events reach the synthesizer through the module.
  SynthOutput m_output;
  SoundModule m_module;
  std::vector<PresetKey> m_selections;

  Track m_track;
  DWORD m_deviceId = 0;
  bool m_playing = false;
  // The end of the device's song has been announced.
  bool m_announced = false;
  // A closed song sounding its end; the device's song starts after it.
  std::optional<Track> m_finishing;
  // Frames rendered since playback ended with no voice sounding; past a few
  // seconds the reverb has died away and synthesis is skipped.
  std::int64_t m_quietFrames = 0;
  HWND m_notifyWindow = nullptr;
};

}  // namespace mci
