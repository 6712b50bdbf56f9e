#pragma once
// The one FluidSynth synthesizer of the process and its settings. Creating it
// reads the sound settings (see SoundSettings.h) and the SoundFonts' tables
// of presets and samples, but no sample data: samples are loaded per preset,
// when a song that uses the preset is about to play, and released when no
// song needs it any more (Hold, Release). That keeps memory to what is
// played and makes creation quick; StartWarmUp still does it on a background
// thread, and WaitReady blocks (on a condition variable) until it is done.
//
// Samples must never be loaded while rendering: a load takes tens of
// milliseconds, far longer than an audio period. Every read of a SoundFont
// goes through this file's own file functions, which count the reads made
// inside a RenderScope, so that a test can prove none happens there.
//
// The synthesizer is kept across songs; rendering it is left to Sequencer
// and sending its audio out to AudioOutput.

#include "platform/mci/MciError.h"
#include "platform/mci/PresetUse.h"
#include "platform/mci/SynthOutput.h"

#include <compare>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace mci {

class Synthesizer {
 public:
  // Frames per audio period and periods in the output buffer: 512 x 2 frames
  // at 44.1 kHz is 23 ms of buffering, well inside the first-sound target,
  // and costs a fraction of the CPU of FluidSynth's 64-frame default.
  static constexpr int kPeriodSize = 512;
  static constexpr int kPeriods = 2;
  static constexpr double kSampleRate = 44100.0;

  // Marks the calling thread as rendering while it lives.
  class RenderScope {
   public:
    RenderScope();
    ~RenderScope();
    RenderScope(const RenderScope&) = delete;
    RenderScope& operator=(const RenderScope&) = delete;
  };
  // Reads of SoundFont files since the process started: all of them, and
  // those made inside a RenderScope.
  static std::uint64_t SoundFontReads();
  static std::uint64_t SoundFontReadsWhileRendering();

  Synthesizer() = default;
  ~Synthesizer();
  Synthesizer(const Synthesizer&) = delete;
  Synthesizer& operator=(const Synthesizer&) = delete;

  // Names the one SoundFont to load instead of what the sound settings
  // choose; an empty path means the settings. Takes effect at the next
  // creation.
  void SetSoundFontPath(std::string path);

  // Starts creating the synthesizer in the background unless that has begun.
  void StartWarmUp();
  // Starts the creation if needed and waits until it has finished.
  Error WaitReady();
  // Waits for a running creation, then frees the synthesizer and settings.
  void Destroy();

  // Valid after WaitReady returned Error::None, until Destroy.
  fluid_settings_t* Settings() const { return m_settings; }
  fluid_synth_t* Synth() const { return m_synth; }
  int SampleRate() const { return m_sampleRate; }
  // Takes on the rate the audio output of `driver` has just opened at (some
  // drivers, as JACK's, run at their server's rate whatever was asked), so
  // that the synthesizer renders at it; returns the rate now in force.
  int FollowOutputRate(const std::string& driver);
  // The audio driver the settings ask for first; "" for none.
  std::string PreferredDriver() const;

  // The presets that the uses resolve to (see SynthOutput::Resolve); uses
  // that find nothing at all are left out.
  std::vector<PresetKey> Resolve(const std::vector<PresetUse>& uses) const;
  // Loads the samples of each preset not yet held, and keeps them loaded
  // until released, whatever channels select. Runs on the caller's thread.
  void Hold(const std::vector<PresetKey>& presets);
  // Lets go of every held preset that is not in `keep`; its samples are
  // freed once no channel selects it and no voice plays them.
  void Release(const std::set<PresetKey>& keep);
  // Takes every channel off its preset, so that samples held only by a
  // channel's selection are freed. For when nothing renders.
  void ClearChannels();
  std::set<PresetKey> Held() const { return m_held; }
  // Whether Hold loads anything; a test turns it off to see samples being
  // loaded while rendering.
  void SetHolding(bool on) { m_holding = on; }

 private:
  enum class State { Idle, Loading, Ready, Failed };

  void Create();
  // Loads the SoundFonts, the top of the stack first in `paths`; false if
  // none loads.
  static bool LoadSoundFonts(fluid_synth_t* synth, const std::vector<std::string>& paths);

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  State m_state = State::Idle;
  Error m_error = Error::None;
  std::thread m_thread;
  std::string m_soundFontPath;
  std::string m_preferredDriver;
  fluid_settings_t* m_settings = nullptr;
  fluid_synth_t* m_synth = nullptr;
  int m_sampleRate = static_cast<int>(kSampleRate);
  std::set<PresetKey> m_held;
  bool m_holding = true;
};

}  // namespace mci
