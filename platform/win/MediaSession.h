#pragma once
// The window system's side of the desktop's media controls: the window the
// program named for them, what it plays, and the commands that come back
// from the host. A command reaches the window as WM_APPCOMMAND, posted, so
// that it is handled on the UI thread by whatever loop runs, as a click is.

#include "platform/win/WindowRecord.h"

namespace win {

// The host asked for an APPCOMMAND_* command: posted to the player's
// window, unless a modal window keeps it from input.
void MediaCommand(int command);
// The host asked to bring the player's window up: it is restored if
// minimised and activated, or the modal window in front of it is.
void MediaRaise();
// `w` was enabled or disabled, or is going away.
void MediaWindowChanged(Window* w, bool destroyed = false);

}  // namespace win
