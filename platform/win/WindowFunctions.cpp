// Window creation and destruction, window text and styles, geometry,
// enabling and showing, focus, activation and capture.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/AsciiCase.h"
#include "platform/base/ScreenFallbacks.h"
#include "platform/render/ControlGeometry.h"
#include "platform/win/Internals.h"
#include "platform/win/MediaSession.h"

namespace win {

namespace {

// Which window has the keyboard focus, which top-level is active and which
// window holds the mouse capture: one set for the process, UI thread only.
struct WindowInputState {
  // The handle of the window with the keyboard focus, or null. Readers go through FromHandle, so a
  // destroyed window reads as none.
  HWND focus = nullptr;
  // Activate only ever stores a top-level handle here, never a child's.
  HWND active = nullptr;
  // Cleared when the holder is destroyed. SetCapture stores only handles of live windows.
  HWND capture = nullptr;
  // A control that lost the focus because it was disabled; the focus moves
  // on from it before the next message is taken (see RestoreLostFocus).
  HWND focusLost = nullptr;
};

// A function-local static, so the state is built on first use and shared by every function here.
WindowInputState& InputState() {
  static WindowInputState state;
  return state;
}

// Skips records already marked destroyed. lParam carries the window on the other side of the
// switch.
void SendActivate(Window* w, bool active, HWND other) {
  if (w && !w->destroyed)
    SendMessageA(w->handle, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE,
                 reinterpret_cast<LPARAM>(other));
}

// Resolves hwnd to its top-level, so activating a control activates its dialog, and a null or
// unknown handle clears activation. The new handle is stored before any WM_ACTIVATE goes out, so
// handlers already see it. tellHost is false when the host reported the change itself, so it is
// not passed back. Returns the previously active handle.
HWND Activate(HWND hwnd, bool tellHost) {
  HWND old = InputState().active;
  Window* w = FromHandle(hwnd);
  if (w) w = TopLevelOf(w);
  HWND target = w ? w->handle : nullptr;
  // Activating the window that is already active sends nothing.
  if (target == old) return old;
  InputState().active = target;
  SendActivate(FromHandle(old), false, target);
  NotifyAccessible(FromHandle(old), host::AccessibleEventKind::Deactivated);
  if (w) {
    SendActivate(w, true, old);
    NotifyAccessible(w, host::AccessibleEventKind::Activated);
    if (tellHost && host::GetHost()) host::GetHost()->Activate(w->handle);
    InvalidateTopLevel(w);
  }
  // Both the old and the new top-level repaint, because DescribeControl draws focus and other
  // looks from the active window.
  if (Window* o = FromHandle(old)) InvalidateTopLevel(o);
  return old;
}

void DestroyTree(Window* w) {
  // The record stays in the handle table, marked destroyed, so that a
  // procedure further up the stack that still holds it reads harmless data.
  SendMessageA(w->handle, WM_DESTROY, 0, 0);
  // Iterates over a copy of the child list, since a WM_DESTROY handler may change it. The parent
  // gets WM_DESTROY before its children.
  for (Window* child : std::vector<Window*>(w->children)) DestroyTree(child);
  // Focus and capture held by this window are dropped, so no later message is aimed at a destroyed
  // record.
  if (InputState().focus == w->handle) InputState().focus = nullptr;
  if (InputState().capture == w->handle) InputState().capture = nullptr;
  w->destroyed = true;
  w->children.clear();
  w->items.Clear();
  w->font.reset();
}

// Maps a dialog item's class name to the window class and procedure its control gets.
struct ControlClass {
  const char* name;
  WindowClass cls;
  WNDPROC proc;
};

// The class registered under `name` (case-insensitive), or nullptr.
const ControlClass* FindControlClass(std::string_view name) {
  static constexpr ControlClass kClasses[] = {
      {"BUTTON", WindowClass::Button, ButtonWindowProc},
      {"STATIC", WindowClass::Static, StaticWindowProc},
      {"LISTBOX", WindowClass::ListBox, ListBoxWindowProc},
      {"EDIT", WindowClass::Edit, EditWindowProc},
  };
  for (const auto& c : kClasses)
    if (base::EqualsIgnoringAsciiCase(c.name, name)) return &c;
  return nullptr;
}

}  // namespace

Window* CreateTopLevelWindow(WindowClass cls, DWORD style, DWORD exStyle, const char* caption,
                             RECT client, HWND owner, WNDPROC proc, LPARAM userData,
                             host::TopLevelKind kind) {
  // WS_CHILD and WS_VISIBLE are stripped, so the window starts hidden until ShowWindow. The owner
  // is resolved to its top-level, so ownership links top-levels only. A connected host is told of
  // the window with its kind, caption, client rectangle and flags.
  Window* w = NewWindow(true);
  w->cls = cls;
  w->style = (style & ~(WS_CHILD | WS_VISIBLE));
  w->exStyle = exStyle;
  w->text = caption ? caption : "";
  w->rect = client;
  w->owner = owner ? GetTopLevel(owner) : nullptr;
  w->proc = proc;
  w->userData = userData;
  if (host::GetHost()) {
    host::TopLevelInfo info;
    info.hwnd = w->handle;
    info.kind = kind;
    info.caption = w->text;
    info.client = client;
    info.owner = w->owner;
    // Only dialog-kind windows get a minimise box, whatever the style says.
    info.minimizeBox = (style & WS_MINIMIZEBOX) != 0 && kind == host::TopLevelKind::Dialog;
    info.appWindow = (exStyle & WS_EX_APPWINDOW) != 0;
    // Dialog boxes with the modal frame are the ones that run in a modal
    // loop over their owner (templates, message boxes, the file dialog).
    const bool modalFrame =
        (cls == WindowClass::Dialog && (style & DS_MODALFRAME)) || (exStyle & WS_EX_DLGMODALFRAME);
    // An unowned window is never modal, even with the modal frame.
    info.modal = w->owner && kind == host::TopLevelKind::Dialog && modalFrame;
    host::GetHost()->CreateTopLevel(info);
  }
  return w;
}

// Copies at most size-1 bytes and always adds the NUL. Returns the bytes copied, or 0 for a null
// buffer or a non-positive size. For example, 10 characters into a buffer of 4 copy 3 and return
// 3.
int CopyText(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(size - 1), text.size());
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// Without a host, a fixed fallback work area is used.
RECT WorkAreaOf(HWND top) {
  host::Host* h = host::GetHost();
  return h ? h->WorkAreaOf(top) : base::kNoHostWorkArea;
}

// Returns early when the state is unchanged, so no duplicate WM_SIZE is sent. The WM_SIZE carries
// lParam 0, not a new size.
void SetMinimized(Window* top, bool minimized, bool tellHost) {
  if (top->minimized == minimized) return;
  top->minimized = minimized;
  top->needsPaint = true;
  if (tellHost && host::GetHost()) host::GetHost()->SetMinimized(top->handle, minimized);
  SendMessageA(top->handle, WM_SIZE, minimized ? SIZE_MINIMIZED : SIZE_RESTORED, 0);
  InvalidateTopLevel(top);
}

// Returns null for an unknown class name, and a null name is looked up as empty. The control goes
// at the end of the dialog's children, the order that GetWindow and GetDlgItem walk.
HWND CreateControl(Window* dialog, const base::DialogItemTemplate& item, RECT rect) {
  const ControlClass* cls = FindControlClass(item.className ? item.className : "");
  if (!cls) return nullptr;
  Window* w = NewWindow(false);
  w->cls = cls->cls;
  w->style = item.style | WS_CHILD;
  w->exStyle = item.exStyle;
  // The three-dimensional look: a bordered list box or edit gets a sunken
  // edge in place of its flat border.
  if ((w->cls == WindowClass::ListBox || w->cls == WindowClass::Edit) && (w->style & WS_BORDER)) {
    w->style &= ~WS_BORDER;
    w->exStyle |= WS_EX_CLIENTEDGE;
  }
  w->id = item.id;
  w->text = item.text ? item.text : "";
  w->rect = rect;
  w->parent = dialog;
  w->proc = cls->proc;
  dialog->children.push_back(w);
  InvalidateTopLevel(w);
  if (item.iconId)
    SendMessageA(w->handle, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(item.iconId)), 0);
  return w->handle;
}

void ActivateFromHost(Window* top) {
  Activate(top->handle, false);
}

// The pending handle is cleared first, so each lost focus is handled once. The focus is restored
// only if nothing else took it, the control and its parent are still alive, and its top-level is
// still active. A control that became usable again gets the focus back itself.
void RestoreLostFocus() {
  HWND lost = InputState().focusLost;
  InputState().focusLost = nullptr;
  Window* w = FromHandle(lost);
  if (!w || w->destroyed || InputState().focus || !w->parent || w->parent->destroyed) return;
  if (InputState().active != TopLevelOf(w)->handle) return;
  // The handler that disabled the control may have enabled another one
  // after it (Play gives way to Stop), so the next tab stop is looked for
  // only now, from where the focus was.
  HWND next =
      w->Visible() && w->Enabled() ? lost : GetNextDlgTabItem(w->parent->handle, lost, FALSE);
  Window* target = FromHandle(next);
  if (target && target->Visible() && target->Enabled()) SetFocus(next);
}

}  // namespace win

using win::FromHandle;
using win::InputState;
using win::Window;

// Activation, top-level status and owner are read before DestroyTree, which marks the record
// destroyed and empties it. A child is unlinked from its parent first, so the parent's list never
// holds a destroyed record.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  if (!w) return FALSE;
  bool wasActive = InputState().active == hwnd;
  bool topLevel = !w->IsChild();
  HWND owner = w->owner;
  if (w->parent && w->IsChild()) std::erase(w->parent->children, w);
  win::MediaWindowChanged(w, true);
  // The focus leaves with the window it was in.
  if (Window* f = FromHandle(InputState().focus); f && (f == w || IsChild(hwnd, f->handle)))
    InputState().focus = nullptr;
  win::DestroyTree(w);
  if (topLevel) {
    if (wasActive) {
      // Activation goes back to the owner, or else to the newest window
      // that can take it.
      InputState().active = nullptr;
      auto canTake = [w](Window* t) {
        return t && t != w && t->Enabled() && t->Visible() && t->cls != win::WindowClass::PopupMenu;
      };
      Window* next = FromHandle(owner);
      if (!canTake(next)) {
        auto tops = win::TopLevelWindows();
        // TopLevelWindows is in creation order, so scanning it backwards finds the newest
        // candidate.
        auto newest = std::find_if(tops.rbegin(), tops.rend(), canTake);
        next = newest != tops.rend() ? *newest : nullptr;
      }
      if (next) win::Activate(next->handle, true);
    }
    // The host hears of the destruction only after the tree is gone and the next window is active.
    if (host::GetHost()) host::GetHost()->DestroyTopLevel(hwnd);
  } else if (Window* top = win::TopLevelOf(w->parent)) {
    win::InvalidateTopLevel(top);
  }
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  return FromHandle(hwnd) ? TRUE : FALSE;
}

// Only the procedure, the style and the user data can be read; any other index gives 0.
LPARAM GetWindowLongPtrA(HWND hwnd, int index) {
  Window* w = FromHandle(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LPARAM>(w->proc);
    case GWL_STYLE: return static_cast<LPARAM>(w->style);
    case GWLP_USERDATA: return w->userData;
    default: return 0;
  }
}

// The style cannot be written: GWL_STYLE falls to the default case and returns 0 with nothing
// changed. The old value is read first so it can be returned.
LPARAM SetWindowLongPtrA(HWND hwnd, int index, LPARAM value) {
  Window* w = FromHandle(hwnd);
  if (!w) return 0;
  LPARAM old = GetWindowLongPtrA(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    default: return 0;
  }
  return old;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!FromHandle(hwnd)) return FALSE;
  // Goes through WM_SETTEXT, so the window's procedure decides how the text is stored. A null text
  // is sent as empty.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                       : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!FromHandle(hwnd) || !buffer || size <= 0) return 0;
  // The buffer size travels in wParam, and the result is whatever the window's WM_GETTEXT handler
  // returns.
  return static_cast<int>(
      SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  if (!FromHandle(hwnd)) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = FromHandle(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = w->Enabled() ? FALSE : TRUE;
  // A call that matches the current state returns the prior state without repainting or notifying
  // anyone.
  if ((enable != FALSE) == w->Enabled()) return wasDisabled;
  w->style = enable ? w->style & ~WS_DISABLED : w->style | WS_DISABLED;
  if (!enable && w->IsChild()) {
    // A disabled control cannot keep the keyboard focus, nor the mouse. The
    // focus goes on to the next tab stop, so the keyboard is never left
    // with nowhere to act.
    if (Window* f = FromHandle(InputState().focus); f && (f == w || IsChild(hwnd, f->handle))) {
      SetFocus(nullptr);
      // The handle is kept so that RestoreLostFocus can move the focus on later, once the handler
      // that disabled the control has finished.
      InputState().focusLost = hwnd;
    }
    if (InputState().capture == hwnd) ReleaseCapture();
  }
  win::NotifyAccessible(FromHandle(hwnd), host::AccessibleEventKind::StateChanged, -1,
                        host::kAccEnabled, enable != FALSE);
  // Only top-levels are reported to the host; a child's state lives only in its record.
  if (!w->IsChild() && host::GetHost()) host::GetHost()->SetEnabled(hwnd, enable != FALSE);
  win::MediaWindowChanged(w);
  win::InvalidateTopLevel(w);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  return w && w->Enabled() ? TRUE : FALSE;
}

// Returns whether the window was visible before. SW_HIDE clears visibility without restoring a
// minimised window, and any command not listed shows the window normally.
BOOL ShowWindow(HWND hwnd, int command) {
  Window* w = FromHandle(hwnd);
  if (!w) return FALSE;
  BOOL wasVisible = w->Visible() ? TRUE : FALSE;
  bool topLevel = !w->IsChild();
  switch (command) {
    case SW_HIDE:
      w->style &= ~WS_VISIBLE;
      if (topLevel && host::GetHost()) host::GetHost()->ShowTopLevel(hwnd, false);
      break;
    case SW_MINIMIZE:
    // Minimising also makes a top-level visible. On a child these commands change nothing but
    // still repaint.
    case SW_SHOWMINIMIZED:
      if (topLevel && !w->minimized) {
        w->style |= WS_VISIBLE;
        win::SetMinimized(w, true, true);
      }
      break;
    // Un-minimises a top-level and shows any window.
    case SW_RESTORE:
      if (topLevel) win::SetMinimized(w, false, true);
      w->style |= WS_VISIBLE;
      break;
    default:
      // A window that is already visible is left as it is, even when minimised.
      if (!w->Visible()) {
        w->style |= WS_VISIBLE;
        if (topLevel) {
          w->needsPaint = true;
          if (host::GetHost()) host::GetHost()->ShowTopLevel(hwnd, true);
        }
      }
      break;
  }
  win::InvalidateTopLevel(w);
  // Accessibility is told only when visibility actually flipped.
  if ((w->Visible()) != (wasVisible != FALSE))
    win::NotifyAccessible(w, host::AccessibleEventKind::StateChanged, -1, host::kAccShowing,
                          w->Visible());
  return wasVisible;
}

// A window counts as visible only if it and every parent up to its top-level have WS_VISIBLE; a
// top-level's owner does not count.
BOOL IsWindowVisible(HWND hwnd) {
  for (Window* w = FromHandle(hwnd); w; w = w->IsChild() ? w->parent : nullptr)
    if (!w->Visible()) return FALSE;
  return FromHandle(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  return w && w->minimized ? TRUE : FALSE;
}

// Client coordinates start at 0,0, so only the width and height of the stored rectangle matter.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = FromHandle(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

// A top-level's rect is its client area in screen coordinates, so its origin plus the control's
// offset inside it gives screen coordinates. For example, a control at 10,20 in a dialog whose
// client starts at 300,200 gives 310,220.
BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = FromHandle(hwnd);
  if (!w || !rect) return FALSE;
  const RECT origin = win::TopLevelOf(w)->rect;
  const RECT r = win::RectInTopLevel(w);
  *rect =
      RECT{r.left + origin.left, r.top + origin.top, r.right + origin.left, r.bottom + origin.top};
  return TRUE;
}

// The repaint flag is ignored and the top-level is always invalidated. For a child, x and y are
// relative to its parent.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  Window* w = FromHandle(hwnd);
  if (!w) return FALSE;
  w->rect = RECT{x, y, x + width, y + height};
  if (!w->IsChild() && host::GetHost()) host::GetHost()->MoveTopLevel(hwnd, w->rect);
  win::InvalidateTopLevel(w);
  return TRUE;
}

HWND GetParent(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  if (!w) return nullptr;
  // Gives a child's parent, or a top-level's owner.
  if (w->IsChild()) return w->parent ? w->parent->handle : nullptr;
  return w->owner;
}

HWND GetWindow(HWND hwnd, UINT command) {
  Window* w = FromHandle(hwnd);
  if (!w) return nullptr;
  switch (command) {
    // Only the first child, the owner and the next sibling are supported; other commands give
    // null.
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_OWNER: return w->IsChild() ? nullptr : w->owner;
    case GW_HWNDNEXT: {
      if (!w->IsChild() || !w->parent) return nullptr;
      auto& siblings = w->parent->children;
      auto it = std::find(siblings.begin(), siblings.end(), w);
      return it == siblings.end() || it + 1 == siblings.end() ? nullptr : (*(it + 1))->handle;
    }
    default: return nullptr;
  }
}

// Searches direct children only, and the first match wins when ids repeat.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = FromHandle(dialog);
  if (!w) return nullptr;
  for (Window* c : w->children)
    if (c->id == id) return c->handle;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  return w ? w->id : 0;
}

HWND GetTopLevel(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  return w ? win::TopLevelOf(w)->handle : nullptr;
}

// Walks up from hwnd's parent and stops at the first top-level. An owned top-level is therefore
// never a child of its owner, and no window is a child of itself.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = FromHandle(hwnd);
  if (!w || !FromHandle(parent)) return FALSE;
  for (Window* p = w->IsChild() ? w->parent : nullptr; p; p = p->IsChild() ? p->parent : nullptr)
    if (p->handle == parent) return TRUE;
  return FALSE;
}

// A non-null unknown handle changes nothing and returns null, while null clears the focus.
// Focusing a window in an inactive top-level activates that top-level first.
HWND SetFocus(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  if (hwnd && !w) return nullptr;
  if (w) {
    Window* top = win::TopLevelOf(w);
    if (InputState().active != top->handle) win::Activate(top->handle, true);
  }
  // Activation may have moved the focus already.
  HWND old = InputState().focus;
  // Focusing the window that already has the focus sends no messages.
  if (old == hwnd) return old;
  InputState().focus = hwnd;
  if (Window* o = FromHandle(old)) {
    SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    win::InvalidateTopLevel(o);
  }
  // WM_SETFOCUS goes out only if the WM_KILLFOCUS handler left the focus where it was set, and the
  // accessibility event only if WM_SETFOCUS did too.
  if (w && InputState().focus == hwnd) {
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    win::InvalidateTopLevel(w);
    if (InputState().focus == hwnd)
      win::NotifyAccessible(w, host::AccessibleEventKind::FocusChanged);
  }
  return old;
}

// A stored handle whose window has been destroyed reads as null.
HWND GetFocus() {
  return FromHandle(InputState().focus) ? InputState().focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  return win::Activate(hwnd, true);
}

HWND GetActiveWindow() {
  return FromHandle(InputState().active) ? InputState().active : nullptr;
}

// Each pass takes the last visible top-level, in creation order, that is owned by the current
// window. At most 64 steps are taken, so an ownership cycle cannot loop forever. With no owned
// window it returns hwnd itself.
HWND GetLastActivePopup(HWND hwnd) {
  // The enabled, visible window furthest down the chain of windows owned by
  // `hwnd`: where a message box or a modal dialog of `hwnd` belongs.
  HWND current = hwnd;
  for (int depth = 0; depth < 64; ++depth) {
    HWND next = nullptr;
    for (Window* t : win::TopLevelWindows())
      if (t->owner == current && t->Visible() && t->handle != current) next = t->handle;
    if (!next) break;
    current = next;
  }
  return current;
}

// An unknown handle releases the capture. The previous holder gets WM_CAPTURECHANGED unless it is
// the same window or already gone.
HWND SetCapture(HWND hwnd) {
  HWND old = InputState().capture;
  InputState().capture = FromHandle(hwnd) ? hwnd : nullptr;
  if (old && old != hwnd && FromHandle(old))
    SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  SetCapture(nullptr);
  return TRUE;
}

HWND GetCapture() {
  return FromHandle(InputState().capture) ? InputState().capture : nullptr;
}

// The rectangle and the erase flag are ignored; the whole top-level is marked for painting.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  Window* w = FromHandle(hwnd);
  if (!w) return FALSE;
  win::TopLevelOf(w)->needsPaint = true;
  win::InvalidateTopLevel(w);
  return TRUE;
}

// Clears the icon draws of the last paint and the needsPaint flag, so what is drawn before
// EndPaint replaces them. Painting a child still draws into its top-level's context. fErase is
// always TRUE and rcPaint is the whole client area.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  Window* w = FromHandle(hwnd);
  if (!w || !paint) return nullptr;
  Window* top = win::TopLevelOf(w);
  top->iconDraws.clear();
  top->needsPaint = false;
  // The paint context is the window's own; the record outlives any caller.
  top->paintContext.hwnd = top->handle;
  paint->hdc = &top->paintContext;
  paint->fErase = TRUE;
  GetClientRect(hwnd, &paint->rcPaint);
  return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT*) {
  Window* w = FromHandle(hwnd);
  if (!w) return FALSE;
  win::InvalidateTopLevel(win::TopLevelOf(w));
  return TRUE;
}

// Nothing is drawn here: the icon is recorded on the context's window for BuildScene to copy into
// the scene, at the SM_CXICON size of 32.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  if (!dc) return FALSE;
  Window* w = FromHandle(dc->hwnd);
  if (!w || !icon) return FALSE;
  render::IconDraw draw;
  draw.x = x;
  draw.y = y;
  draw.icon = win::IconRefOf(icon, GetSystemMetrics(SM_CXICON));
  w->iconDraws.push_back(draw);
  return TRUE;
}

// Fixed metrics; any index not listed gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CYCAPTION: return 18;
    case SM_CXDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON: return 32;
    // The renderer draws and hit-tests the bar at this width.
    case SM_CXVSCROLL: return render::kScrollBarWidth;
    default: return 0;
  }
}

// Only the high bit is ever set, with no toggle bit. A key whose ModifierOfKey is 0 always reads
// as up.
short GetKeyState(int vk) {
  const bool down = (win::CurrentModifiers() & win::ModifierOfKey(static_cast<UINT>(vk))) != 0;
  return down ? static_cast<short>(KEY_DOWN_BIT) : 0;
}
