#pragma once
// A model of a GS sound module, the kind of synthesizer the songs we play
// were written for, that also understands GM, GM2 and XG. It keeps the
// state of the module and of its sixteen parts (mode, part type, bank,
// program, RPN and NRPN values, tuning, mono or poly, per-key drum
// settings), takes the song's channel and system exclusive messages as such
// a module takes them, and tells its output (ModuleOutput.h) what the
// synthesizer must do. Every program change becomes an explicit preset
// selection, with the fallbacks of the mode that is in force, so the
// synthesizer's own bank-select rules and device id play no part.
//
// The same model serves the scan of a song at open (PresetScan.h), with an
// output that only notes the selections, and the sequencer while the song
// plays, with one that drives FluidSynth: the presets loaded before a song
// plays are by construction the ones it selects.
//
// Modes: a song starts in GS mode, the module's power-on state, whatever the
// song before it did. GM System On, GM2 System On, GS Reset and XG System On
// (any device id) switch the mode and reset every part; GM System Off goes
// back to GS. The last mode message wins, as on a module that knows them
// all: a file that sends GM On, then GS Reset, plays in GS.
//
// Presets by mode (bank 128 holds the drum kits):
// - GM: banks are ignored; drum parts take the program as their kit.
// - GM2: bank MSB 120 makes the part a drum part and 121 a melodic one at
//   the next program change; the LSB is the variation bank.
// - GS: the MSB is the variation bank, falling back to the sub-capital tone
//   (the bank rounded down to a multiple of 8), then to the capital tone of
//   bank 0; the LSB is ignored. Drum parts are set by "use for rhythm part"
//   or are part 10, and take the program as their kit, falling back to the
//   kit rounded down to a multiple of 8, then to kit 0.
// - XG: MSB 127 selects a drum kit, 126 an SFX kit (the GS SFX kit, 56, is
//   the nearest a General MIDI SoundFont has), 64 an SFX voice (bank 64 if
//   the SoundFont has one), any other MSB a normal voice whose variation
//   bank is the LSB, falling back to bank 0.
// - Whatever the mode, a program the SoundFont lacks falls back to program
//   0 of bank 0 (kit 0 for drums).

#include "platform/mci/MidiSong.h"
#include "platform/mci/ModuleOutput.h"
#include "platform/mci/PresetUse.h"

#include <array>
#include <cstdint>
#include <span>

namespace mci {

enum class ModuleMode : std::uint8_t { Gm, Gm2, Gs, Xg };

class SoundModule {
 public:
  static constexpr int kParts = 16;
  // The part (counted from 0) that plays drums after a reset.
  static constexpr int kDrumPart = 9;

  explicit SoundModule(ModuleOutput& output);

  // The module as it is switched on: GS mode, every part reset. Tells the
  // output everything, starting with ResetAll.
  void PowerOn();
  // One channel message (status 0x80-0xEF).
  void Channel(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
  // One system exclusive message, without its F0 and F7.
  void Sysex(std::span<const std::uint8_t> bytes);
  // One event of the song, either kind.
  void Send(const MidiEvent& event, const MidiSong& song);

  ModuleMode Mode() const { return m_mode; }
  bool IsDrumPart(int part) const { return m_parts[static_cast<unsigned>(part)].drum; }

 private:
  // The preset the part plays, as its mode and bank make it.
  PresetUse PresetOf(int part) const;

  // A drum part's settings for one key, as data entry values; kUnset where
  // the song has not changed them.
  enum DrumParam : std::uint8_t {
    kFilterCutoff,
    kFilterResonance,
    kAttack,
    kDecay,
    kPitchCoarse,
    kPitchFine,
    kLevel,
    kPan,
    kReverb,
    kChorus,
    kDrumParamCount
  };
  static constexpr std::uint8_t kUnset = 0xFF;
  using DrumKey = std::array<std::uint8_t, kDrumParamCount>;

  // A part's own NRPN settings, each centred on 64.
  enum PartParam : std::uint8_t {
    kVibratoRate,
    kVibratoDepth,
    kVibratoDelay,
    kCutoff,
    kResonance,
    kEnvAttack,
    kEnvDecay,
    kEnvRelease,
    kPartParamCount
  };

  struct Part {
    bool drum = false;
    bool mono = false;
    std::uint8_t bankMsb = 0;
    std::uint8_t bankLsb = 0;
    std::uint8_t program = 0;
    // The parameter that data entry changes; 0x7F 0x7F is none.
    bool nrpnSelected = false;
    std::uint8_t paramMsb = 0x7F;
    std::uint8_t paramLsb = 0x7F;
    std::uint8_t pitchBendRange = 2;
    // RPN fine tuning (14 bits, centred on 8192) and coarse tuning
    // (semitones, centred on 64).
    std::uint16_t fineTune = 8192;
    std::uint8_t coarseTune = 64;
    // The MIDI Tuning Standard tuning the part plays in (RPN 3 and 4).
    std::uint8_t tuningBank = 0;
    std::array<std::uint8_t, kPartParamCount> params{};
    // Whether any key of drumKeys has a setting.
    bool keysChanged = false;
    std::array<DrumKey, 128> drumKeys{};
  };

  void ResetParts(ModuleMode mode);
  void ProgramChange(int part, std::uint8_t program);
  void Select(int part);
  void Controller(int part, std::uint8_t number, std::uint8_t value);
  void DataEntry(int part, std::uint8_t msb, bool lsbOnly, std::uint8_t lsb);
  void NoteOn(int part, std::uint8_t key, std::uint8_t velocity);
  void SendTuning(int part);
  void SendAllTuning();
  // GS key shift and XG transpose: semitones from 64, within two octaves.
  void SetKeyShift(std::uint8_t value);
  // The part's NRPN settings that differ from their centre, or one of them.
  void SendPartParams(int part);
  void SendPartParam(int part, unsigned param);
  void SetMono(int part, bool mono);
  void SetDrum(int part, bool drum);
  void SetMasterVolume(float factor);

  void UniversalNonRealTime(std::span<const std::uint8_t> bytes);
  void UniversalRealTime(std::span<const std::uint8_t> bytes);
  void Roland(std::span<const std::uint8_t> bytes);
  void Yamaha(std::span<const std::uint8_t> bytes);
  // Writes `data` to consecutive addresses from `address` with `write`.
  void WriteParameters(std::uint32_t address, std::span<const std::uint8_t> data,
                       void (SoundModule::*write)(std::uint32_t, std::uint8_t));
  void RolandParameter(std::uint32_t address, std::uint8_t value);
  void YamahaParameter(std::uint32_t address, std::uint8_t value);
  float NextRandom();

  ModuleOutput& m_output;
  ModuleMode m_mode = ModuleMode::Gs;
  std::array<Part, kParts> m_parts{};
  // Master tuning in cents, master coarse tuning and key shift in semitones
  // (the key shift leaves drum parts alone).
  float m_masterFine = 0.0f;
  int m_masterCoarse = 0;
  int m_keyShift = 0;
  // The nibbles of a master tune message, gathered over its addresses.
  std::array<std::uint8_t, 4> m_tuneNibbles{};
  std::uint32_t m_random = 1;
};

}  // namespace mci
