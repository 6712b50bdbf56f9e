/*
 * Keeps every window record in one process-wide table keyed by handle value and lists top-levels
 * in creation order. It resolves handles, top-levels and rectangles for the rest of the window
 * system. Destroyed records stay in the table, but FromHandle hides them, so a stale handle reads
 * as no window.
 */
#include "platform/win/WindowRecord.h"

#include <algorithm>
#include <unordered_map>

#include "platform/host/Host.h"

namespace win {

namespace {

// Handles are small numbers disguised as pointers; they are never
// dereferenced, only looked up, and never reused while the process runs.
struct HandleTable {
  std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
  std::vector<Window*> topLevels;
  // Handles step by 4 from this start, and the counter never goes back, so no handle value
  // repeats.
  std::uintptr_t next = 0x10010;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

Window* FromHandle(HWND hwnd) {
  auto& table = Table();
  auto it = table.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  // A destroyed record is still owned by the table, so pointers to it stay valid, but it is
  // reported as missing.
  if (it == table.windows.end() || it->second->destroyed) return nullptr;
  return it->second.get();
}

Window* NewWindow(bool topLevel) {
  auto& table = Table();
  auto window = std::make_unique<Window>();
  std::uintptr_t key = table.next;
  table.next += 4;
  window->handle = reinterpret_cast<HWND>(key);
  Window* raw = window.get();
  table.windows.emplace(key, std::move(window));
  if (topLevel) table.topLevels.push_back(raw);
  return raw;
}

std::vector<Window*> TopLevelWindows() {
  std::vector<Window*> result;
  for (Window* w : Table().topLevels)
    if (!w->destroyed) result.push_back(w);
  return result;
}

Window* TopLevelOf(Window* window) {
  while (window && window->IsChild() && window->parent) window = window->parent;
  return window;
}

RECT RectInTopLevel(const Window* window) {
  if (!window->IsChild()) {
    return RECT{0, 0, window->rect.right - window->rect.left,
                window->rect.bottom - window->rect.top};
  }
  RECT r = window->rect;
  // A child's rect is relative to its parent. The parents' offsets are added until a top-level is
  // reached, and the top-level's own offset is left out.
  for (const Window* p = window->parent; p && p->IsChild(); p = p->parent)
    r = RECT{r.left + p->rect.left, r.top + p->rect.top, r.right + p->rect.left,
             r.bottom + p->rect.top};
  return r;
}

void InvalidateTopLevel(Window* window) {
  Window* top = TopLevelOf(window);
  if (!top || top->destroyed) return;
  if (host::Host* h = host::GetHost()) h->Invalidate(top->handle);
}

}  // namespace win
