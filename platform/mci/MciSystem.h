#pragma once
// Carries out the commands of the string interface: one instance per process
// owns the device table, the synthesizer, the sequencer and the audio output,
// and runs one command at a time. Opening the audio output when playback
// starts and closing it when playback stops is decided here.
//
// Stop closes the output at once, so that a stopped program renders nothing.
// Close, which is how a program moves from one song to the next, leaves the
// output open for a short grace period instead (and for the rest of a song
// that is still sounding its end): the next song's play takes it over and
// its first event is rendered in the same stream, on the frame where the
// last song ends (see Sequencer). Every play that needs sound opens the output before
// the song starts, which cancels a pending close, so the timed close never
// takes the output from a song.
//
// Samples follow the songs: a play first has the synthesizer hold the
// presets of its song (found when the song was opened), loading what is not
// loaded yet on the commanding thread, and lets go of those no open song
// needs. Once the output has closed and nothing has played for a while
// (kPresetLinger), the channels are taken off their presets and the presets
// of songs no longer open are let go, so what a stopped program keeps is
// only what its open songs need; a Play soon after Stop finds its samples
// still there.

#include "platform/mci/AudioOutput.h"
#include "platform/mci/CommandParser.h"
#include "platform/mci/DeadlineThread.h"
#include "platform/mci/DeviceTable.h"
#include "platform/mci/Mci.h"
#include "platform/mci/Sequencer.h"
#include "platform/mci/Synthesizer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace mci {

class MciSystem {
 public:
  // How long the output stays open after a close with nothing playing. A
  // program's song change (the notification reaching its loop, then close,
  // open and play) takes a few milliseconds, and reading a large file at
  // open some tens more; a quarter of a second covers that with room to
  // spare, and costs only that much rendering of silence after the last song.
  static constexpr std::chrono::milliseconds kOutputCloseGrace{250};

  // How long the samples of closed songs stay loaded after the sound has
  // stopped. Loading a song of eight programs and drums from the large
  // General MIDI SoundFont takes some 50 ms; within this time a new Play
  // does not wait for it again.
  static constexpr std::chrono::milliseconds kPresetLinger{20000};

  static MciSystem& Instance();
  // The string commands, which are the grammar that Execute parses.
  static std::span<const CommandRow> Commands();

  MCIERROR Execute(const char* command, char* returnBuffer, UINT returnLength, HWND callback);
  void SetPoster(PostFn post) { m_poster.store(post); }
  void WarmUp();
  void Shutdown();

  void ReloadSoundSettings();

  // Seams for tests and benchmarks.
  //
  // The SoundFont to load the next time the synthesizer is created, in place
  // of what the sound settings choose; empty for the settings. Call Shutdown
  // first if a synthesizer exists.
  void UseSoundFont(const std::string& path);
  // Whether play has the synthesizer hold its song's presets (on unless
  // turned off); off, the samples are loaded when the song selects them,
  // while rendering.
  void UsePresetHolding(bool on);
  // The presets held, as "bank:program", ordered by SoundFont, bank and
  // program.
  std::vector<std::string> HeldPresets();
  // Whether to note every preset that playing selects (off at start);
  // turning it on forgets what was noted.
  void RecordSelectedPresets(bool on) { m_sequencer.RecordSelections(on); }
  // The presets selected while noting, as "bank:program", in the order of
  // HeldPresets, each once.
  std::vector<std::string> SelectedPresets() const;
  // How long the samples of songs no longer playing stay loaded once all is
  // silent; nullopt restores the default.
  void UsePresetLinger(std::optional<std::chrono::milliseconds> linger);
  // Lets a pending release of samples happen now, and returns once it has;
  // false if none was pending.
  bool ExpirePresetLinger();
  // With offline rendering, play opens an audio output with no driver behind
  // it (named "offline"), which opens and closes as a real one does, and
  // time only moves when RenderFrames is called. Switching closes the output.
  void UseOfflineRendering(bool offline);
  // The audio drivers play tries, in order; an empty list restores the
  // default.
  void UseAudioDrivers(const std::vector<std::string>& drivers);
  // Runs the render function on the calling thread, exactly as the audio
  // driver would, into the two buffers (either may be null).
  void RenderFrames(int frames, float* left, float* right);
  int SampleRate();
  // The audio driver of the open audio output, or "" if none is open. After
  // a close with nothing playing it stays open for a grace period.
  std::string OpenAudioDriver();
  // How long the audio output stays open after a close with nothing
  // playing; nullopt restores the default.
  void UseOutputCloseGrace(std::optional<std::chrono::milliseconds> grace);
  // Lets a pending grace period end now, as if its time had come, and
  // returns once the output it was keeping has closed; false if none was
  // pending.
  bool ExpireOutputGrace() { return m_output.ExpireGrace(); }
  // Waits until no audio output is open, at most `limit`; true if none is.
  bool WaitForOutputClosed(std::chrono::milliseconds limit) { return m_output.WaitClosed(limit); }
  // Waits until the synthesizer has been created (starting that if nothing
  // has); a benchmark calls it so that a play it times does not include the
  // warm-up.
  Error WaitForSynthesizer() { return m_synthesizer.WaitReady(); }
  // Called after every render with the samples just made, on the thread
  // that rendered them (the audio driver's, for real output); null to stop.
  void ObserveRendering(Sequencer::Observer observer) { m_sequencer.SetObserver(observer); }

 private:
  MciSystem();
  ~MciSystem();

  Error Open(const Command& command, HWND callback, std::vector<Notice>& notices);
  Error Play(const Command& command, HWND callback, std::vector<Notice>& notices);
  Error Stop(const Command& command, HWND callback, std::vector<Notice>& notices);
  Error Close(const Command& command, HWND callback, std::vector<Notice>& notices);
  Error Status(const Command& command, std::string& result);
  // "info <alias> name": the song's name as its file gives it, in UTF-8.
  Error Info(const Command& command, std::string& result);
  Error EnsureSynthesizer();
  // Closes the output at once, or after the grace period, if nothing plays.
  void CloseOutputIfIdle();
  void CloseOutputLaterIfIdle();
  void Teardown(std::vector<Notice>& notices);
  void DestroySynthesizer();
  // The presets the device's song needs held while it plays.
  std::vector<PresetKey> Needs(const Device& device) const;
  // Lets go of the presets no open song needs.
  void ReleaseUnneeded();
  // The same, and frees the channels' presets, when the output is closed
  // and nothing plays.
  void ReleaseIfSilent();
  static void GraceClosed(void* self);
  // Lets go of the presets after kPresetLinger, if all is silent then.
  void ReleaseLaterIfSilent();
  std::vector<std::string> Drivers() const;
  void Post(const std::vector<Notice>& notices) const;

  static void PostFromSequencer(const Notice& notice);

  std::mutex m_mutex;
  std::atomic<PostFn> m_poster{nullptr};
  DeviceTable m_devices;
  Synthesizer m_synthesizer;
  Sequencer m_sequencer;
  AudioOutput m_output;
  bool m_offline = false;
  std::chrono::milliseconds m_outputCloseGrace = kOutputCloseGrace;
  // The drivers a test chose; empty for the default order.
  std::vector<std::string> m_drivers;
  // The presets of a closed song that still sounds its end.
  std::vector<PresetKey> m_finishingPresets;
  // The sound settings changed: the synthesizer is made anew at the next
  // play that finds nothing playing.
  bool m_settingsChanged = false;

  std::chrono::milliseconds m_presetLinger = kPresetLinger;
  // Lets go of the samples of songs no longer playing when their time
  // comes, under m_mutex like every command.
  DeadlineThread m_release{m_mutex, [this](std::unique_lock<std::mutex>&) { ReleaseIfSilent(); }};
};

}  // namespace mci
