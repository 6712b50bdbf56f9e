// The push button: pressed by the mouse (it sinks while the pointer is held
// over it) or by the Space key, it sends BN_CLICKED to its dialog when let go.

#include "platform/win/Internals.h"

namespace win {

namespace {

// Only a real change repaints, so the stream of WM_MOUSEMOVE messages during a held press does not
// invalidate the top-level window each time.
void SetPressed(Window* w, bool pressed) {
  if (w->pressed == pressed) return;
  w->pressed = pressed;
  InvalidateTopLevel(w);
}

// Checks the client-relative point against the button's size from its rect, with the right and
// bottom edges outside: a 75-pixel-wide button accepts x from 0 to 74.
bool Inside(const Window* w, LPARAM lParam) {
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  return x >= 0 && y >= 0 && x < w->rect.right - w->rect.left && y < w->rect.bottom - w->rect.top;
}

// A button without a parent sends nothing. wParam carries the control id in its low word and
// BN_CLICKED in its high word; lParam carries the button's handle.
void Click(Window* w) {
  if (w->parent)
    SendMessageA(w->parent->handle, WM_COMMAND, MAKELONG(static_cast<WORD>(w->id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(w->handle));
}

}  // namespace

LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FromHandle(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_BUTTON | ((w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                                         : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!w->Enabled()) return 0;
      SetFocus(hwnd);
      // Capture keeps mouse messages coming after the pointer leaves, so moving off lifts the
      // button and releasing there gives no click.
      SetCapture(hwnd);
      w->trackingMouse = true;
      SetPressed(w, true);
      return 0;
    case WM_MOUSEMOVE:
      if (w->trackingMouse) SetPressed(w, Inside(w, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!w->trackingMouse) return 0;
      // Read before SetPressed clears the state: a click needs both the sunken state and a release
      // point inside.
      bool click = w->pressed && Inside(w, lParam);
      w->trackingMouse = false;
      SetPressed(w, false);
      ReleaseCapture();
      if (click) Click(w);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // trackingMouse is already cleared when this button's own ReleaseCapture runs, so this only
      // ends a press whose capture was taken elsewhere, without a click.
      if (w->trackingMouse && reinterpret_cast<HWND>(lParam) != hwnd) {
        w->trackingMouse = false;
        SetPressed(w, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && w->Enabled()) {
        w->spaceDown = true;
        SetPressed(w, true);
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_KEYUP:
      // Only a Space press that began on this button clicks on release; other key-ups go to the
      // default processing.
      if (wParam == VK_SPACE && w->spaceDown) {
        w->spaceDown = false;
        SetPressed(w, false);
        Click(w);
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_KILLFOCUS:
      // Losing the focus while Space is held lifts the button without a click.
      if (w->spaceDown) {
        w->spaceDown = false;
        SetPressed(w, false);
      }
      return 0;
    // Clicks at once, without showing the sunken state.
    case BM_CLICK:
      if (!w->Enabled()) return 0;
      Click(w);
      return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FromHandle(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETICON: {
      HICON old = w->icon;
      w->icon = reinterpret_cast<HICON>(wParam);
      InvalidateTopLevel(w);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(w->icon);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // A static control is transparent to the mouse: its dialog gets the click.
      if (w->parent) {
        // Shifts the point by the control's rect origin: a click at (5,3) on a static whose rect
        // starts at (10,20) reaches the dialog as (15,23).
        POINT p{GET_X_LPARAM(lParam) + w->rect.left, GET_Y_LPARAM(lParam) + w->rect.top};
        return SendMessageA(w->parent->handle, message, wParam, MAKELPARAM(p.x, p.y));
      }
      return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace win
