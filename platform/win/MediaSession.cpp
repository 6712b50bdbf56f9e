#include "platform/win/MediaSession.h"

#include "platform/host/Host.h"
#include "platform/win/Internals.h"

namespace win {
namespace {

struct Session {
  HWND window = nullptr;
  base::MediaState state;
  // What the host was last told.
  base::MediaState shown;
  bool told = false;
};

Session& TheSession() {
  static Session session;
  return session;
}

// Tells the host what the controls show, if that changed: the program's
// state, less Play while a modal window keeps the program from taking it.
void Publish() {
  Session& session = TheSession();
  base::MediaState shown = session.state;
  if (!session.window || !IsWindowEnabled(session.window)) shown.canPlay = false;
  if (session.told && shown == session.shown) return;
  session.shown = shown;
  session.told = true;
  if (host::Host* host = host::GetHost()) host->SetMediaState(shown);
}

}  // namespace

void MediaCommand(int command) {
  // While a modal window keeps the player's window from input, commands
  // wait with the clicks: nothing nests under a modal box.
  HWND window = TheSession().window;
  if (!window || !IsWindowEnabled(window)) return;
  PostMessageA(window, WM_APPCOMMAND, reinterpret_cast<WPARAM>(window), MAKELPARAM(0, command));
}

void MediaRaise() {
  Window* w = FromHandle(TheSession().window);
  host::Host* host = host::GetHost();
  if (!w || !host) return;
  if (w->minimized) SetMinimized(w, false, true);
  HWND front = w->handle;
  if (!w->Enabled()) {
    if (HWND popup = GetLastActivePopup(w->handle); popup && popup != w->handle) front = popup;
  }
  host->Activate(front);
}

void MediaWindowChanged(Window* w, bool destroyed) {
  Session& session = TheSession();
  if (!w || w->handle != session.window) return;
  if (destroyed) {
    session.window = nullptr;
    session.state = {};
  }
  Publish();
}

}  // namespace win

void SetMediaState(HWND hwnd, const base::MediaState& state) {
  win::Session& session = win::TheSession();
  // A new window (or the first) is always shown, whatever came before.
  if (hwnd != session.window) session.told = false;
  session.window = hwnd;
  session.state = state;
  win::Publish();
}
