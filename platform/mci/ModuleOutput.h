#pragma once
// What a sound module (SoundModule.h) tells the synthesizer behind it. The
// module keeps the state of every part and turns each MIDI message into
// these calls; an output carries them out on a synthesizer (SynthOutput.h)
// or, for the scan of a song at open, only notes the presets selected.
// Every call has a default that does nothing, so an output overrides only
// what it needs.

#include "platform/mci/PresetUse.h"

#include <array>
#include <cstdint>
#include <span>

namespace mci {

// The SoundFont generators the module changes, by their numbers in the
// SoundFont format. Values are in the format's units: cents, centibels,
// timecents, tenths of a percent.
enum class Generator : int {
  VibLfoToPitch = 6,
  FilterFc = 8,
  FilterQ = 9,
  ChorusSend = 15,
  ReverbSend = 16,
  Pan = 17,
  VibLfoDelay = 23,
  VibLfoFreq = 24,
  VolEnvAttack = 34,
  VolEnvDecay = 36,
  VolEnvRelease = 38,
  Attenuation = 48,
  CoarseTune = 51,
  FineTune = 52,
};

// Changes to the voices of one note, added to what the preset gives them:
// how a drum part's settings for one key reach the sound.
struct NoteTweak {
  struct Change {
    Generator generator = Generator::FineTune;
    float amount = 0.0f;
  };
  static constexpr int kMaxChanges = 10;

  void Add(Generator generator, float amount) {
    if (count < kMaxChanges) changes[static_cast<unsigned>(count++)] = {generator, amount};
  }

  std::array<Change, kMaxChanges> changes{};
  int count = 0;
};

class ModuleOutput {
 public:
  virtual ~ModuleOutput() = default;

  // Every part back to its power-on state: sound released, controllers,
  // pitch bend and generator offsets at their defaults, every part
  // polyphonic, each on the synthesizer's default preset.
  virtual void ResetAll() {}
  // The part plays the preset from now on.
  virtual void Select(int /*part*/, const PresetUse& /*use*/) {}
  virtual void NoteOn(int /*part*/, int /*key*/, int /*velocity*/, const NoteTweak* /*tweak*/) {}
  // A channel message the synthesizer takes as it is: note off, key and
  // channel pressure, pitch bend, and controllers the module leaves to it.
  virtual void Pass(std::uint8_t /*status*/, std::uint8_t /*data1*/, std::uint8_t /*data2*/) {}
  // A MIDI Tuning Standard message (universal, sub-ID 08h), which the
  // synthesizer carries out itself; without its F0 and F7.
  virtual void PassTuning(std::span<const std::uint8_t> /*bytes*/) {}
  // The part plays in the tuning of that bank and program from now on.
  virtual void SelectTuning(int /*part*/, int /*bank*/, int /*program*/) {}
  // Sets the part's offset of a generator, which applies to its sounding
  // voices at once and to every later one; the synthesizer's reset of all
  // controllers clears these offsets.
  virtual void SetGenerator(int /*part*/, Generator /*generator*/, float /*amount*/) {}
  virtual void SetPitchBendRange(int /*part*/, int /*semitones*/) {}
  virtual void SetMono(int /*part*/, bool /*mono*/) {}
  virtual void NotesOff(int /*part*/) {}
  // The level of everything, as a factor of the synthesizer's own gain.
  virtual void SetMasterVolume(float /*factor*/) {}
};

}  // namespace mci
