/*
 * Devices are kept in a map keyed by the alias with its ASCII case folded, so lookup, add and
 * remove all go through Key.
 */
#include "platform/mci/DeviceTable.h"

#include "platform/base/AsciiCase.h"

namespace mci {

std::string DeviceTable::Key(std::string_view alias) {
  std::string key(alias);
  for (char& c : key) c = base::FoldAscii(c);
  return key;
}

const Device* DeviceTable::Find(std::string_view alias) const {
  const auto it = m_devices.find(Key(alias));
  return it == m_devices.end() ? nullptr : &it->second;
}

const Device* DeviceTable::Add(std::string_view alias, std::string path,
                               std::shared_ptr<const MidiSong> song) {
  // try_emplace runs first, so a taken alias returns null without scanning presets or using up a
  // number. The first device gets 1. The song must not be null.
  const auto [it, added] = m_devices.try_emplace(Key(alias));
  if (!added) return nullptr;
  std::vector<PresetUse> presets = ScanPresets(*song);
  it->second = Device{++m_lastId, std::move(path), std::move(song), std::move(presets)};
  return &it->second;
}

void DeviceTable::Remove(std::string_view alias) {
  m_devices.erase(Key(alias));
}

std::vector<const Device*> DeviceTable::All() const {
  std::vector<const Device*> all;
  // The pointers stay valid until their entry is removed or cleared, and they come in order of
  // folded alias.
  for (const auto& entry : m_devices) all.push_back(&entry.second);
  return all;
}

}  // namespace mci
