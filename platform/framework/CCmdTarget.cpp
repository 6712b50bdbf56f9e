/*
 * Routes commands through the object's routing table and then each base table it chains to, so a
 * derived entry shadows a base one.
 */
#include "platform/framework/CCmdTarget.h"

const afx::MessageMap CCmdTarget::messageMap = {nullptr, {}};

const afx::MessageMap* CCmdTarget::GetMessageMap() const {
  return &messageMap;
}

namespace afx {

const MessageEntry* FindEntry(const MessageMap* map, UINT message, UINT code, UINT id) {
  for (; map; map = map->base) {
    for (const auto& entry : map->entries) {
      if (entry.message != message) continue;
      // A command must also match the code exactly and fall within the entry's id range.
      if (message == WM_COMMAND && (entry.code != code || id < entry.firstId || id > entry.lastId))
        continue;
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace afx

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code) {
  const afx::MessageEntry* entry = afx::FindEntry(GetMessageMap(), WM_COMMAND, code, id);
  // Only a no-argument handler runs; an entry of any other shape leaves the command unhandled.
  const auto* fn = entry ? std::get_if<afx::PfnVoid>(&entry->handler) : nullptr;
  if (!fn) return FALSE;
  (this->**fn)();
  return TRUE;
}
