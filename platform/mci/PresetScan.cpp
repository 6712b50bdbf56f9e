#include "platform/mci/PresetScan.h"

#include <algorithm>
#include <array>

namespace mci {

std::vector<PresetUse> ScanPresets(const MidiSong& song) {
  std::vector<PresetUse> uses;
  std::array<int, 16> bank{};
  // A channel that has had a program change no longer plays its default.
  std::array<bool, 16> programmed{};
  const auto defaultOf = [](int channel) { return PresetUse{0, 0, channel == kDrumChannel}; };
  for (const MidiEvent& event : song.events) {
    const int channel = event.status & 0x0F;
    switch (event.status & 0xF0) {
      case 0xB0:
        if (event.data1 == 0) bank[channel] = event.data2;
        break;
      case 0xC0:
        programmed[channel] = true;
        uses.push_back(channel == kDrumChannel ? PresetUse{0, event.data1, true}
                                               : PresetUse{bank[channel], event.data1, false});
        break;
      case 0x90:
        if (event.data2 > 0 && !programmed[channel]) uses.push_back(defaultOf(channel));
        break;
      case 0xF0:
        if (event.status == 0xF0) {
          uses.push_back(defaultOf(0));
          uses.push_back(defaultOf(kDrumChannel));
        }
        break;
      default: break;
    }
  }
  std::sort(uses.begin(), uses.end());
  uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
  return uses;
}

}  // namespace mci
