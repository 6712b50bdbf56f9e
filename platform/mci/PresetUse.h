#pragma once
// A preset as a song selects it, in SoundFont terms: the bank and program it
// asks for, then the ones to take instead, in order, when no SoundFont of
// the stack has it. The first that a SoundFont has is what sounds. Drum kits
// live in bank 128, as in every General MIDI SoundFont.
//
// The sound module (SoundModule.h) makes these; the synthesizer resolves
// them against its SoundFonts, both when samples are loaded before a song
// plays and when the song selects a preset while it plays, so both find the
// same preset.

#include <array>
#include <compare>

namespace mci {

struct BankProgram {
  int bank = 0;
  int program = 0;

  auto operator<=>(const BankProgram&) const = default;
};

inline constexpr int kDrumKitBank = 128;

struct PresetUse {
  static constexpr int kMaxTries = 4;

  // Appends a try, unless it repeats the last one or the list is full.
  constexpr void Add(int bank, int program) {
    const BankProgram next{bank, program};
    if (count == kMaxTries || (count > 0 && tries[static_cast<unsigned>(count - 1)] == next)) {
      return;
    }
    tries[static_cast<unsigned>(count++)] = next;
  }

  constexpr bool IsDrumKit() const { return count > 0 && tries[0].bank == kDrumKitBank; }

  std::array<BankProgram, kMaxTries> tries{};
  int count = 0;

  auto operator<=>(const PresetUse&) const = default;
};

}  // namespace mci
