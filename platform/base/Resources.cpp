/*
 * Holds the registered resource set in one file-level pointer and answers each lookup by a linear
 * search of the matching span; until RegisterResources runs, every lookup returns nullptr.
 */
#include "platform/base/Resources.h"

#include <algorithm>

namespace base {

namespace {

const ModuleResources* g_resources = nullptr;

// The record numbered `id` among `records`, or nullptr.
template <class Record>
const Record* FindById(std::span<const Record> records, UINT id) {
  // Compares each record's id through the projection and stops at the first match, so when ids
  // repeat the earlier record wins.
  const auto found = std::ranges::find(records, id, &Record::id);
  return found == records.end() ? nullptr : &*found;
}

}  // namespace

void RegisterResources(const ModuleResources* resources) {
  g_resources = resources;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
  return g_resources ? FindById(g_resources->dialogs, id) : nullptr;
}

const IconResource* FindIconResource(UINT id) {
  return g_resources ? FindById(g_resources->icons, id) : nullptr;
}

const char* FindStringResource(UINT id) {
  const StringResource* found = g_resources ? FindById(g_resources->strings, id) : nullptr;
  return found ? found->text : nullptr;
}

}  // namespace base
