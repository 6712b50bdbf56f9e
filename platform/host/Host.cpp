/*
 * Stores the host SetHost gives, and synthesises a left click as a press with the left button
 * held, then a release with none held.
 */
#include "platform/host/Host.h"

namespace host {

namespace {
Host* g_host = nullptr;
}

void SetHost(Host* h) {
  g_host = h;
}
Host* GetHost() {
  return g_host;
}

void DeliverLeftClick(HostSink& sink, HWND top, int x, int y) {
  sink.HostPointer(top, {PointerAction::Press, PointerButton::Left, x, y, kButtonLeft, 0, 0});
  sink.HostPointer(top, {PointerAction::Release, PointerButton::Left, x, y, 0, 0, 0});
}

}  // namespace host
