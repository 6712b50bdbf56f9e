// The window menu: built on first use with the commands this kind of window
// has, extended by the program, and shown as a popup menu that runs a small
// modal loop of its own. The chosen command goes to the window as
// WM_SYSCOMMAND once the menu has closed.

#include <algorithm>

#include "platform/base/AsciiCase.h"
#include "platform/base/MnemonicText.h"
#include "platform/render/ControlGeometry.h"
#include "platform/win/Internals.h"
#include "platform/win/ModalLoop.h"

namespace win {

namespace {

// Separators, grayed and disabled lines can never be stepped to by keys or chosen. The mouse path
// does not check this, so the pointer may still highlight them.
bool Selectable(const MenuHandle::Item& item) {
  return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

// Every line is as wide as the widest non-separator text, and the lines are stacked down from the
// frame. For example, with texts measuring 80 and 100, each rect spans kMenuFrame to
// kMenuFrame+100, and *width is 100+2*kMenuFrame. The rects are in the popup's client coordinates,
// one per item, in item order.
std::vector<RECT> LayoutLines(const render::Font& font, const MenuHandle& menu, int* width,
                              int* height) {
  int w = 0;
  for (const auto& item : menu.items)
    if (!(item.flags & MF_SEPARATOR)) w = std::max(w, render::MenuLineWidth(font, item.text));
  std::vector<RECT> rects;
  int y = render::kMenuFrame;
  for (const auto& item : menu.items) {
    int h = render::MenuLineHeight(font, (item.flags & MF_SEPARATOR) != 0);
    rects.push_back(RECT{render::kMenuFrame, y, render::kMenuFrame + w, y + h});
    y += h;
  }
  *width = w + 2 * render::kMenuFrame;
  *height = y + render::kMenuFrame;
  return rects;
}

// The layout is computed again on each call, so hit testing always matches what DescribeMenu
// draws. A point on the frame or beyond the last line gives -1.
int LineAt(Window* popup, int x, int y) {
  int width = 0, height = 0;
  auto rects = LayoutLines(FontOf(popup), *popup->popupMenu, &width, &height);
  for (size_t i = 0; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

void Highlight(Window* popup, int index) {
  // Leaving early when nothing changed keeps mouse moves inside one line from repainting and
  // re-notifying. An index of -1 clears the highlight and raises only the selection event.
  if (popup->selected == index) return;
  popup->selected = index;
  InvalidateTopLevel(popup);
  NotifyAccessible(popup, host::AccessibleEventKind::SelectionChanged, index);
  if (index >= 0) NotifyAccessible(popup, host::AccessibleEventKind::FocusChanged, index);
}

// Stepping wraps around and tries at most n lines, so a menu with nothing selectable keeps its
// current highlight. From no highlight, down starts at 0 and up at n-1. With n=4, 0 stepping -1
// gives (0-1+4)%4=3, and 3 stepping +1 gives 0.
void Step(Window* popup, int direction) {
  auto& items = popup->popupMenu->items;
  int n = static_cast<int>(items.size());
  if (n == 0) return;
  int i = popup->selected;
  for (int k = 0; k < n; ++k) {
    i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
    if (Selectable(items[static_cast<size_t>(i)])) {
      Highlight(popup, i);
      return;
    }
  }
}

// Returns the first selectable item whose mnemonic matches the key after ASCII folding. Items
// without a mnemonic (key 0) never match.
int MnemonicIndex(const MenuHandle& menu, int ch) {
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const int key = base::MnemonicKey(menu.items[i].text);
    if (key != 0 && key == base::FoldAscii(ch) && Selectable(menu.items[i])) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Shared by TrackSystemMenu, the window procedure and the key filter. `done` ends the modal loop,
// and `chosen` stays 0 when no command was picked.
struct MenuLoop {
  Window* popup = nullptr;
  bool done = false;
  UINT chosen = 0;
  bool help = false;  // F1: the menu closes and its window is asked for help
};

// Points at the stack MenuLoop of the running TrackSystemMenu, and is null otherwise. It prevents
// a second menu and lets MenuWindowProc find the loop.
MenuLoop* g_loop = nullptr;

// An index that is out of range or not selectable is ignored and the menu stays open. For example,
// Enter with nothing highlighted (-1) does nothing.
void Choose(MenuLoop* loop, int index) {
  auto& items = loop->popup->popupMenu->items;
  if (index < 0 || index >= static_cast<int>(items.size()) ||
      !Selectable(items[static_cast<size_t>(index)]))
    return;
  loop->chosen = items[static_cast<size_t>(index)].id;
  loop->done = true;
}

LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* popup = FromHandle(hwnd);
  MenuLoop* loop = g_loop;
  // Messages for a popup that is not the current loop's popup get the default handling.
  if (!popup || !loop || loop->popup != popup) return DefWindowProcA(hwnd, message, wParam, lParam);
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  // The popup holds the capture, so client coordinates can fall outside it. They are checked
  // against the popup's own size.
  bool inside = x >= 0 && y >= 0 && x < popup->rect.right - popup->rect.left &&
                y < popup->rect.bottom - popup->rect.top;
  switch (message) {
    case WM_MOUSEMOVE: Highlight(popup, inside ? LineAt(popup, x, y) : -1); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // A press outside closes the menu without a command. A press inside does nothing, because
      // the choice is made on release, which lets the user press, drag and release.
      if (!inside) loop->done = true;
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // A release over a separator, a grayed line or the frame is ignored by Choose, and the menu
      // stays open.
      if (inside) Choose(loop, LineAt(popup, x, y));
      return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// Keys go to the menu while it is open, whatever window has the focus.
bool MenuKey(MenuLoop* loop, const MSG& msg) {
  Window* popup = loop->popup;
  // Returning true swallows the message, so it reaches no window. Key-ups and characters are
  // swallowed too, so the WM_CHAR that TranslateMessage makes for a mnemonic key does not also
  // type into the focused control.
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      switch (msg.wParam) {
        case VK_UP: Step(popup, -1); break;
        case VK_DOWN: Step(popup, +1); break;
        case VK_RETURN: Choose(loop, popup->selected); break;
        case VK_F1:
          loop->help = true;
          loop->done = true;
          break;
        case VK_ESCAPE:
        case VK_MENU:
        case VK_F10:
        case VK_LEFT:
        // These keys close the menu without choosing anything.
        case VK_RIGHT: loop->done = true; break;
        default:
          // For letters and digits, the virtual-key code equals the ASCII uppercase letter or
          // digit, so the code can be passed straight to the mnemonic lookup.
          if ((msg.wParam >= 'A' && msg.wParam <= 'Z') ||
              (msg.wParam >= '0' && msg.wParam <= '9')) {
            int index = MnemonicIndex(*popup->popupMenu, static_cast<int>(msg.wParam));
            if (index >= 0) Choose(loop, index);
          }
          break;
      }
      return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR: return true;
    default: return false;
  }
}

}  // namespace

void DescribeMenu(Window* popup, render::SceneView& scene) {
  // The render lines come from the same layout as LineAt. Enabled and highlighted are set
  // independently, so a grayed line under the pointer shows as highlighted.
  if (!popup->popupMenu) return;
  int width = 0, height = 0;
  auto rects = LayoutLines(FontOf(popup), *popup->popupMenu, &width, &height);
  for (size_t i = 0; i < rects.size(); ++i) {
    const auto& item = popup->popupMenu->items[i];
    render::MenuLineView line;
    line.text = item.text;
    line.separator = (item.flags & MF_SEPARATOR) != 0;
    line.enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
    line.highlighted = static_cast<int>(i) == popup->selected;
    line.rect = rects[i];
    scene.menu.push_back(line);
  }
}

}  // namespace win

using win::FromHandle;
using win::Window;

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Window* w = FromHandle(hwnd);
  // Child windows have no window menu. Revert discards the menu, along with anything the program
  // appended, and the next call builds the defaults again.
  if (!w || w->IsChild()) return nullptr;
  if (revert) {
    w->systemMenu.reset();
    return nullptr;
  }
  if (!w->systemMenu) {
    w->systemMenu = std::make_unique<MenuHandle>();
    // The style is read only when the menu is built, so a later change to WS_MINIMIZEBOX takes
    // effect only after a revert.
    if (w->style & WS_MINIMIZEBOX)
      w->systemMenu->items.push_back({MF_STRING, SC_MINIMIZE, "最小化(&N)"});
    w->systemMenu->items.push_back({MF_STRING, SC_CLOSE, "閉じる(&C)\tAlt+F4"});
  }
  return w->systemMenu.get();
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT id, LPCSTR text) {
  if (!menu) return FALSE;
  MenuHandle::Item item;
  item.flags = flags;
  // A separator always stores id 0 and empty text, whatever is passed. A null text is stored as
  // empty, and duplicate ids are accepted.
  item.id = (flags & MF_SEPARATOR) ? 0 : id;
  item.text = (flags & MF_SEPARATOR) || !text ? "" : text;
  menu->items.push_back(item);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

// An out-of-range position gives (UINT)-1, and a separator gives 0.
UINT GetMenuItemID(HMENU menu, int position) {
  if (!menu || position < 0 || position >= static_cast<int>(menu->items.size()))
    return static_cast<UINT>(-1);
  const auto& item = menu->items[static_cast<size_t>(position)];
  return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  if (!menu) return 0;
  const MenuHandle::Item* found = nullptr;
  // By position, separators count and have empty text. By id, separators are skipped and the last
  // matching item wins. A null buffer or a size of 0 or less returns the length without copying.
  if (flags & MF_BYPOSITION) {
    if (item < menu->items.size()) found = &menu->items[item];
  } else {
    for (const auto& i : menu->items)
      if (!(i.flags & MF_SEPARATOR) && i.id == item) found = &i;
  }
  if (!found) return 0;
  if (!buffer || size <= 0) return static_cast<int>(found->text.size());
  return win::CopyText(found->text, buffer, size);
}

void TrackSystemMenu(HWND hwnd, int x, int y, BOOL fromKeyboard) {
  Window* top = FromHandle(GetTopLevel(hwnd));
  // x and y are relative to the top-level window's rect. Nothing happens while a menu is already
  // open or when the menu is empty.
  if (!top || win::g_loop) return;
  HMENU menu = GetSystemMenu(top->handle, FALSE);
  if (!menu || menu->items.empty()) return;
  int width = 0, height = 0;
  win::LayoutLines(win::FontOf(top), *menu, &width, &height);
  const RECT work = win::WorkAreaOf(top->handle);
  // The clamp keeps the popup inside the work area. The max keeps the upper bound at least the
  // lower one when the menu is wider than the work area. For example, with a work area of 0..800,
  // width 200, rect.left 500 and x 250: 750 is clamped to 600.
  int sx = std::clamp(static_cast<int>(top->rect.left) + x, static_cast<int>(work.left),
                      std::max(static_cast<int>(work.left), static_cast<int>(work.right) - width));
  int sy = std::clamp(static_cast<int>(top->rect.top) + y, static_cast<int>(work.top),
                      std::max(static_cast<int>(work.top), static_cast<int>(work.bottom) - height));
  Window* popup = win::CreateTopLevelWindow(win::WindowClass::PopupMenu, WS_POPUP, WS_EX_TOPMOST,
                                            "", RECT{sx, sy, sx + width, sy + height}, top->handle,
                                            win::MenuWindowProc, 0, host::TopLevelKind::PopupMenu);
  popup->font = top->font;
  popup->popupMenu = menu;
  popup->selected = -1;
  win::MenuLoop loop;
  loop.popup = popup;
  win::g_loop = &loop;
  // The destructor also runs Cleanup when the scope is left early, so g_loop is cleared and the
  // popup destroyed on every exit. `pending` makes the explicit Run and the destructor's Run
  // happen only once.
  struct Cleanup {
    Window* popup;
    bool pending = true;
    ~Cleanup() { Run(); }
    void Run() {
      if (!pending) return;
      pending = false;
      win::g_loop = nullptr;
      if (GetCapture() == popup->handle) ReleaseCapture();
      if (host::GetHost()) host::GetHost()->GrabPointer(nullptr);
      DestroyWindow(popup->handle);
    }
  } cleanup{popup};
  popup->style |= WS_VISIBLE;
  if (host::GetHost()) {
    host::GetHost()->ShowTopLevel(popup->handle, true);
    host::GetHost()->GrabPointer(popup->handle);
  }
  SetCapture(popup->handle);
  // Opened from the keyboard, the menu highlights its first selectable line, so Enter works at
  // once.
  if (fromKeyboard) win::Step(popup, +1);
  // The menu has no owner to disable: it holds the pointer and the keys.
  win::ModalLoop modal(nullptr, [&loop](MSG& msg) { return win::MenuKey(&loop, msg); });
  modal.Run(&loop.done, top->handle);
  UINT chosen = loop.chosen;
  bool help = loop.help;
  HWND target = top->handle;
  // The popup goes before the command runs: a command may open a dialog.
  cleanup.Run();
  // The top-level window may have been destroyed while the menu was open. At most one of chosen
  // and help is set.
  if (chosen && IsWindow(target)) SendMessageA(target, WM_SYSCOMMAND, chosen, 0);
  if (help && IsWindow(target)) SendMessageA(target, WM_HELP, 0, 0);
}
