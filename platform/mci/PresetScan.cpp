#include "platform/mci/PresetScan.h"

#include "platform/mci/SoundModule.h"

#include <algorithm>

namespace mci {
namespace {

class SelectionRecorder : public ModuleOutput {
 public:
  void Select(int /*part*/, const PresetUse& use) override {
    // Songs select the same few presets again and again; a short look back
    // keeps the list small without sorting on every change.
    if (std::find(m_recent.begin(), m_recent.end(), use) != m_recent.end()) return;
    m_uses.push_back(use);
    m_recent[m_next] = use;
    m_next = (m_next + 1) % m_recent.size();
  }

  std::vector<PresetUse> Take() {
    std::sort(m_uses.begin(), m_uses.end());
    m_uses.erase(std::unique(m_uses.begin(), m_uses.end()), m_uses.end());
    return std::move(m_uses);
  }

 private:
  std::vector<PresetUse> m_uses;
  std::array<PresetUse, 16> m_recent{};
  std::size_t m_next = 0;
};

}  // namespace

std::vector<PresetUse> ScanPresets(const MidiSong& song) {
  SelectionRecorder recorder;
  SoundModule module(recorder);
  module.PowerOn();
  for (const MidiEvent& event : song.events) module.Send(event, song);
  return recorder.Take();
}

}  // namespace mci
