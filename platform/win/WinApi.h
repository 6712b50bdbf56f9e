#pragma once
// The window system's functions, under the names the program and the
// framework are written against. All of them run on the UI thread, except
// PostMessageA, which any thread may call.

#include "platform/base/MediaState.h"
#include "platform/base/Resources.h"
#include "platform/base/WinTypes.h"

// Message queue.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exitCode);

// File watches. Posts `message` to `hwnd`, with the watch's id in wParam,
// whenever the file at `path` may have changed: written, replaced by a
// rename, created or removed. Returns the id, or 0 when the host cannot
// watch files. A watch ends with KillFileWatch, or posts nothing more once
// its window is gone.
UINT SetFileWatch(HWND hwnd, LPCSTR path, UINT message);
BOOL KillFileWatch(UINT id);

// Windows.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

constexpr int GWLP_WNDPROC = -4;
constexpr int GWL_STYLE = -16;  // read only
constexpr int GWLP_USERDATA = -21;
LPARAM GetWindowLongPtrA(HWND hwnd, int index);
LPARAM SetWindowLongPtrA(HWND hwnd, int index, LPARAM value);

BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLengthA(HWND hwnd);

BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns TRUE if it was disabled before
BOOL IsWindowEnabled(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates of the client area for top-levels
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT command);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
HWND GetTopLevel(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);

HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetLastActivePopup(HWND hwnd);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint;
};
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

int GetSystemMetrics(int index);

// Icons.
constexpr UINT IDI_HAND = 32513;
constexpr UINT IDI_QUESTION = 32514;
constexpr UINT IDI_EXCLAMATION = 32515;
constexpr UINT IDI_ASTERISK = 32516;
HICON LoadIconA(UINT resourceId);  // program icon by number, or an IDI_* system icon
const base::IconImage* IconImageOf(HICON icon, int size);

// Menus.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT id, LPCSTR text);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// Shows the window menu of `hwnd` at client point (x, y) of `hwnd` and runs
// the menu's own modal loop; a chosen item is sent as WM_SYSCOMMAND. Opened
// from the keyboard, the first command starts highlighted.
void TrackSystemMenu(HWND hwnd, int x, int y, BOOL fromKeyboard);

// Dialogs.
HWND CreateDialogIndirectParamA(const base::DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                                LPARAM param);
LRESULT DefDlgProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Centres a top-level window over `over`, or over the work area when `over`
// is null, minimised or hidden, and keeps it inside the work area.
BOOL CenterWindowOver(HWND hwnd, HWND over);

// Message boxes.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Files dropped from other programs. A window that accepts them gets
// WM_DROPFILES when files are dropped on it or on a child of it that does
// not accept them itself. DragQueryFileA with index 0xFFFFFFFF gives the
// count; else it copies file `index`'s path (and returns its length, without
// the NUL, or the length it needs when `buffer` is null). DragQueryPoint
// gives where the drop landed, in the client area of the window that got
// it. DragFinish frees the drop.
void DragAcceptFiles(HWND hwnd, BOOL accept);
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

// The desktop's media controls (media keys, the shell's player controls).
// `hwnd` becomes the window their commands go to, as WM_APPCOMMAND, and
// `state` what they show; while `hwnd` is disabled (a modal window is up)
// they cannot start a run. A call with the same state does nothing.
void SetMediaState(HWND hwnd, const base::MediaState& state);

// Keyboard state of the last input event.
constexpr int KEY_DOWN_BIT = 0x8000;
short GetKeyState(int vk);

namespace host {
class Host;
}

namespace win {
// Connects the window system to `host` (and the host's events to us);
// nullptr disconnects it.
void InitWindowSystem(host::Host* host);
}  // namespace win
