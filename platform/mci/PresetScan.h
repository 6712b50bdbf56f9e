#pragma once
// Which instruments a song needs, found by reading it once at open, so that
// their samples can be loaded before it plays rather than in the middle of
// it. The scan follows the synthesizer's own rules for choosing a preset:
// a bank select (controller 0) takes effect at the next program change, a
// program change on channel 10 chooses a drum kit whatever the bank, and a
// channel that sounds a note before any program change plays the default
// preset of its kind (program 0 of bank 0, or drum kit 0). A system
// exclusive message may reset the synthesizer, which puts every channel back
// on its default, so a song that holds one needs both defaults.

#include "platform/mci/MidiSong.h"

#include <compare>
#include <vector>

namespace mci {

struct PresetUse {
  // The bank as the song selects it; drum kits ignore it.
  int bank = 0;
  int program = 0;
  bool drum = false;

  auto operator<=>(const PresetUse&) const = default;
};

// The MIDI channel (counted from 0) that plays drum kits.
inline constexpr int kDrumChannel = 9;

// The presets the song selects, each once, ordered by bank, then program,
// then kind (melodic first).
std::vector<PresetUse> ScanPresets(const MidiSong& song);

}  // namespace mci
