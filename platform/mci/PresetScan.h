#pragma once
// Which presets a song selects, found at open by running the song through
// the sound module with an output that only notes the selections, so that
// their samples can be loaded before the song plays rather than in the
// middle of it. Because the module is the same one that drives the
// synthesizer while the song plays, the set is exactly what the song
// selects: the power-on defaults of every part, then each program change,
// drum part switch and mode reset the song makes.

#include "platform/mci/MidiSong.h"
#include "platform/mci/PresetUse.h"

#include <vector>

namespace mci {

// The presets the song selects, each once, in ascending order.
std::vector<PresetUse> ScanPresets(const MidiSong& song);

}  // namespace mci
