// File watches: the host watches the file in its event loop; the window
// system turns each change it reports into a posted message, so the window
// hears of it on the UI thread, in turn with its other messages.

#include <map>

#include "platform/host/Host.h"
#include "platform/win/WinApi.h"

namespace {

struct Watch {
  HWND hwnd;
  UINT message;
  host::Host* host;
  int hostId;
};

std::map<UINT, Watch> g_watches;
UINT g_lastId = 0;

}  // namespace

UINT SetFileWatch(HWND hwnd, LPCSTR path, UINT message) {
  host::Host* host = host::GetHost();
  if (!host || !path || !IsWindow(hwnd)) return 0;
  UINT id = ++g_lastId;
  int hostId = host->WatchFile(path, [id] {
    auto it = g_watches.find(id);
    if (it == g_watches.end()) return;
    if (IsWindow(it->second.hwnd)) PostMessageA(it->second.hwnd, it->second.message, id, 0);
  });
  if (hostId == 0) return 0;
  g_watches[id] = Watch{hwnd, message, host, hostId};
  return id;
}

BOOL KillFileWatch(UINT id) {
  auto it = g_watches.find(id);
  if (it == g_watches.end()) return FALSE;
  if (it->second.host == host::GetHost()) it->second.host->UnwatchFile(it->second.hostId);
  g_watches.erase(it);
  return TRUE;
}
