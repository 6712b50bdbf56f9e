// The default processing every window gets for the messages its own
// procedure leaves alone: text, painting, the window menu and its commands,
// the keyboard ways to them (Alt+F4, Alt+Space, Shift+F10, the Menu key) and
// the help key.

#include <utility>

#include "platform/win/Internals.h"

using win::FromHandle;
using win::Window;

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FromHandle(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      const bool changed = w->text != (text ? text : "");
      w->text = text ? text : "";
      if (!w->IsChild() && host::GetHost()) host::GetHost()->SetCaption(hwnd, w->text);
      win::InvalidateTopLevel(w);
      // A screen reader hears of a new text, not of the same one set again;
      // an edit tells of its own text once its caret is set.
      if (changed && w->cls != win::WindowClass::Edit)
        win::NotifyAccessible(w, host::AccessibleEventKind::NameChanged);
      if (changed && w->cls == win::WindowClass::Static)
        win::NotifyAccessible(w, host::AccessibleEventKind::TextChanged);
      return TRUE;
    }
    case WM_GETTEXT:
      return win::CopyText(w->text, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETICON: {
      HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
      const HICON old = std::exchange(slot, reinterpret_cast<HICON>(lParam));
      if (!w->IsChild() && host::GetHost()) {
        HICON big = w->bigIcon ? w->bigIcon : w->smallIcon;
        HICON small = w->smallIcon ? w->smallIcon : w->bigIcon;
        host::GetHost()->SetIcons(hwnd, IconImageOf(big, 32), IconImageOf(small, 16));
      }
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: {
      Window* top = win::TopLevelOf(w);
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(top->handle, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(top->handle, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(top->handle, SW_RESTORE); break;
        case SC_KEYMENU: TrackSystemMenu(top->handle, 0, 0, TRUE); break;
        default: break;
      }
      return 0;
    }
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & KF_ALTDOWN_LPARAM))
        PostMessageA(win::TopLevelOf(w)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      else if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & KEY_DOWN_BIT))
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
      return 0;
    case WM_SYSCHAR:
      if (wParam == ' ') SendMessageA(win::TopLevelOf(w)->handle, WM_SYSCOMMAND, SC_KEYMENU, ' ');
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_APPS) {
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
      } else if (wParam == VK_F1) {
        SendMessageA(hwnd, WM_HELP, 0, 0);
      }
      return 0;
    case WM_HELP:
      // Help goes up from the control to its dialog, and from a dialog that
      // does not answer it to the window that owns it (a message box or the
      // file dialog to the program's window).
      if (HWND up = GetParent(hwnd); up && up != hwnd)
        return SendMessageA(up, WM_HELP, wParam, lParam);
      return 0;
    case WM_RBUTTONUP:
      SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
      return 0;
    case WM_CONTEXTMENU:
      if (w->IsChild()) {
        // From the keyboard the menu of the dialog opens wherever the focus
        // is; a right click on a control itself opens nothing.
        if (lParam == -1 && w->parent)
          SendMessageA(w->parent->handle, WM_CONTEXTMENU, wParam, lParam);
        return 0;
      }
      if (w->cls == win::WindowClass::Dialog) {
        int x = lParam == -1 ? 0 : GET_X_LPARAM(lParam);
        int y = lParam == -1 ? 0 : GET_Y_LPARAM(lParam);
        TrackSystemMenu(hwnd, x, y, lParam == -1 ? TRUE : FALSE);
      }
      return 0;
    default:  // WM_GETDLGCODE and WM_QUERYDRAGICON among them: nothing
      return 0;
  }
}
