#pragma once
// The window system's side of files dropped from other programs (see
// DragAcceptFiles in WinApi.h).

#include <string>
#include <vector>

#include "platform/win/WindowRecord.h"

namespace win {

// Files dropped at client pixels x, y of top-level `top`: posts
// WM_DROPFILES to the window there that accepts files; false when none does
// or a modal window keeps `top` from input.
bool DropFiles(Window* top, int x, int y, const std::vector<std::string>& paths);

}  // namespace win
