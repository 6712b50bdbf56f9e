// Files dropped from other programs: the host reports a drop on one of our
// top-level windows, and the window under it that accepts files (or the
// nearest of its parents that does) gets WM_DROPFILES with a handle to the
// paths and the point, as long as no modal window keeps its top-level from
// input.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/FileDrop.h"
#include "platform/win/Internals.h"

namespace win {
namespace {

struct Drop {
  std::vector<std::string> paths;
  POINT point{};
};

// Drops not yet finished, by handle. A handle is the drop's own address,
// checked against this table before use.
std::map<HDROP, std::unique_ptr<Drop>>& Drops() {
  static std::map<HDROP, std::unique_ptr<Drop>> drops;
  return drops;
}

Drop* Find(HDROP handle) {
  const auto it = Drops().find(handle);
  return it == Drops().end() ? nullptr : it->second.get();
}

}  // namespace

bool DropFiles(Window* top, int x, int y, const std::vector<std::string>& paths) {
  if (!top || !top->Enabled() || paths.empty()) return false;
  Window* target = nullptr;
  for (Window* w = ChildAt(top, x, y); w; w = w->IsChild() ? w->parent : nullptr) {
    if (w->exStyle & WS_EX_ACCEPTFILES) {
      target = w;
      break;
    }
  }
  if (!target && (top->exStyle & WS_EX_ACCEPTFILES)) target = top;
  if (!target) return false;
  auto drop = std::make_unique<Drop>();
  drop->paths = paths;
  const RECT inTop = target == top ? RECT{0, 0, 0, 0} : RectInTopLevel(target);
  drop->point = POINT{x - inTop.left, y - inTop.top};
  auto handle = reinterpret_cast<HDROP>(drop.get());
  Drops()[handle] = std::move(drop);
  PostMessageA(target->handle, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
  return true;
}

}  // namespace win

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (win::Window* w = win::FromHandle(hwnd)) {
    w->exStyle = accept ? w->exStyle | WS_EX_ACCEPTFILES : w->exStyle & ~WS_EX_ACCEPTFILES;
  }
}

UINT DragQueryFileA(HDROP handle, UINT index, char* buffer, UINT size) {
  const win::Drop* drop = win::Find(handle);
  if (!drop) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->paths.size());
  if (index >= drop->paths.size()) return 0;
  const std::string& path = drop->paths[index];
  if (!buffer) return static_cast<UINT>(path.size());
  return static_cast<UINT>(win::CopyText(path, buffer, static_cast<int>(size)));
}

BOOL DragQueryPoint(HDROP handle, POINT* point) {
  const win::Drop* drop = win::Find(handle);
  if (!drop || !point) return FALSE;
  *point = drop->point;
  return TRUE;
}

void DragFinish(HDROP handle) {
  win::Drops().erase(handle);
}
