#pragma once
// Carries out what the sound module says on a FluidSynth synthesizer, on
// the thread that renders it. Presets are chosen explicitly, by the
// SoundFont, bank and program that the module's use resolves to, so the
// synthesizer's own bank-select mode plays no part; a per-key drum setting
// is applied to the voices that the note has just started.

#include "platform/mci/ModuleOutput.h"
#include "platform/mci/PresetUse.h"

#include <compare>
#include <optional>
#include <vector>

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_voice_t fluid_voice_t;

namespace mci {

// A preset as the synthesizer finds it: the SoundFont that holds it and its
// bank and program there.
struct PresetKey {
  int soundFont = 0;
  int bank = 0;
  int program = 0;

  auto operator<=>(const PresetKey&) const = default;
};

class SynthOutput : public ModuleOutput {
 public:
  // The first try of the use that a SoundFont of the stack has, searching
  // from the top of the stack as the synthesizer does; nullopt if none has
  // any of them.
  static std::optional<PresetKey> Resolve(fluid_synth_t* synth, const PresetUse& use);

  // Binds the output to a synthesizer (or to none); `gain` is the level the
  // master volume scales. Not for the rendering thread: it allocates.
  void Attach(fluid_synth_t* synth, float gain);
  // Notes every preset selected from now on, for tests; null stops it.
  void RecordSelections(std::vector<PresetKey>* record) { m_record = record; }

  void ResetAll() override;
  void Select(int part, const PresetUse& use) override;
  void NoteOn(int part, int key, int velocity, const NoteTweak* tweak) override;
  void Pass(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
  void PassTuning(std::span<const std::uint8_t> bytes) override;
  void SelectTuning(int part, int bank, int program) override;
  void SetGenerator(int part, Generator generator, float amount) override;
  void SetPitchBendRange(int part, int semitones) override;
  void SetMono(int part, bool mono) override;
  void NotesOff(int part) override;
  void SetMasterVolume(float factor) override;

 private:
  fluid_synth_t* m_synth = nullptr;
  float m_gain = 0.2f;
  // Whether every channel is a basic channel of its own, which lets one
  // part be monophonic; a reset makes the synthesizer one group again.
  bool m_channelsSplit = false;
  std::vector<fluid_voice_t*> m_voices;
  std::vector<PresetKey>* m_record = nullptr;
};

}  // namespace mci
