// The window system's side of the host seam: native events arrive here and
// become messages in the queue, addressed the way the window system decides
// (the focus for keys, the window under the pointer or the capture for the
// mouse); paint requests are answered with the scene of the window tree.

#include <string>

#include "platform/base/Utf8.h"
#include "platform/render/Renderer.h"
#include "platform/win/FileDrop.h"
#include "platform/win/Internals.h"
#include "platform/win/MediaSession.h"

namespace win {

Window* ChildAt(Window* parent, int x, int y) {
  // Last in z-order is on top.
  for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it) {
    Window* c = *it;
    if (!c->Visible()) continue;
    const RECT& r = c->rect;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      if (Window* deeper = ChildAt(c, x - r.left, y - r.top)) return deeper;
      return c;
    }
  }
  return nullptr;
}

namespace {

// What stands in front of a disabled top-level window: the modal dialog or
// message box it waits for; nullptr when there is none.
Window* ModalPopupOf(Window* top) {
  Window* popup = FromHandle(GetLastActivePopup(top->handle));
  return popup != top ? popup : nullptr;
}

// Where keys and text for `top` go: its focused control, else `top` itself.
HWND KeyTarget(Window* top) {
  HWND focus = GetFocus();
  return focus && GetTopLevel(focus) == top->handle ? focus : top->handle;
}

// The mouse message of a pointer event and the keys that go with it.
struct MouseMessage {
  UINT message = WM_MOUSEMOVE;
  WPARAM keys = 0;
};

MouseMessage MouseMessageFor(const host::PointerInput& input) {
  MouseMessage m;
  if (input.buttons & host::kButtonLeft) m.keys |= MK_LBUTTON;
  if (input.buttons & host::kButtonRight) m.keys |= MK_RBUTTON;
  if (input.modifiers & host::kModShift) m.keys |= MK_SHIFT;
  if (input.modifiers & host::kModControl) m.keys |= MK_CONTROL;
  const bool left = input.button == host::PointerButton::Left;
  switch (input.action) {
    case host::PointerAction::Move: m.message = WM_MOUSEMOVE; break;
    case host::PointerAction::Press: m.message = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN; break;
    // Only the left button has double clicks here; a quick second right
    // press is one more press.
    case host::PointerAction::DoubleClick:
      m.message = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDOWN;
      break;
    case host::PointerAction::Release: m.message = left ? WM_LBUTTONUP : WM_RBUTTONUP; break;
    case host::PointerAction::Wheel: m.message = WM_MOUSEWHEEL; break;
  }
  return m;
}

class Sink : public host::HostSink {
 public:
  void HostPointer(HWND topHandle, const host::PointerInput& input) override {
    m_modifiers = input.modifiers;
    if (input.action != host::PointerAction::Move && input.action != host::PointerAction::Wheel &&
        input.button == host::PointerButton::None) {
      return;
    }
    const MouseMessage mouse = MouseMessageFor(input);
    const UINT message = mouse.message;
    const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
    Window* top = FromHandle(topHandle);
    if (!top) return;
    Window* target = FromHandle(GetCapture());
    if (!target) {
      if (!top->Enabled() || top->minimized) {
        // A modal window is above this one: a click brings it forward.
        if (Window* popup = ModalPopupOf(top); popup && press) SetActiveWindow(popup->handle);
        return;
      }
      target = ChildAt(top, input.x, input.y);
      if (!target || !target->Enabled()) target = top;
      if (press && GetActiveWindow() != top->handle) SetActiveWindow(top->handle);
    }
    // Coordinates in the target's client area.
    RECT inTop = RectInTopLevel(target);
    Window* targetTop = TopLevelOf(target);
    int tx =
        input.x + (top->rect.left - targetTop->rect.left) - (target == targetTop ? 0 : inTop.left);
    int ty =
        input.y + (top->rect.top - targetTop->rect.top) - (target == targetTop ? 0 : inTop.top);
    WPARAM wParam = mouse.keys;
    if (message == WM_MOUSEWHEEL) {
      const int delta = input.wheel * WHEEL_DELTA;
      wParam =
          MAKELONG(static_cast<WORD>(mouse.keys), static_cast<WORD>(static_cast<short>(delta)));
    }
    PostInput(target->handle, message, wParam, MAKELPARAM(tx, ty), m_modifiers);
  }

  void HostKey(HWND topHandle, UINT vk, bool pressed, unsigned modifiers) override {
    const KeyMessage key = KeyMessageFor(vk, pressed, modifiers);
    // A released modifier key is no longer held once its release is made.
    m_modifiers = pressed ? modifiers : modifiers & ~ModifierOfKey(vk);
    Window* top = FromHandle(topHandle);
    if (!top) return;
    if (!top->Enabled()) top = ModalPopupOf(top);
    if (top) PostInput(KeyTarget(top), key.message, vk, key.lParam, m_modifiers);
  }

  void HostText(HWND topHandle, std::string_view utf8) override {
    Window* top = FromHandle(topHandle);
    if (!top || !top->Enabled()) return;
    const HWND target = KeyTarget(top);
    for (size_t i = 0; i < utf8.size();) {
      unsigned cp = base::DecodeUtf8(utf8, &i);
      if (cp < 0x20 || cp == 0x7F) continue;  // control keys arrive as keys
      PostInput(target, WM_CHAR, cp, 1, m_modifiers);
    }
  }

  void HostPreedit(HWND topHandle, std::string_view utf8) override {
    HWND focus = GetFocus();
    if (!focus || GetTopLevel(focus) != topHandle) return;
    std::string text(utf8);
    SendMessageA(focus, WM_IME_COMPOSITION, 0, reinterpret_cast<LPARAM>(&text));
  }

  void HostCloseRequest(HWND topHandle) override {
    Window* top = FromHandle(topHandle);
    if (!top) return;
    if (!top->Enabled()) {
      if (Window* popup = ModalPopupOf(top)) SetActiveWindow(popup->handle);
      return;
    }
    // The close box is the window menu's Close.
    PostMessageA(topHandle, WM_SYSCOMMAND, SC_CLOSE, 0);
  }

  void HostMinimized(HWND topHandle, bool minimized) override {
    if (Window* top = FromHandle(topHandle)) SetMinimized(top, minimized, false);
  }

  void HostActivated(HWND topHandle, bool active) override {
    Window* top = FromHandle(topHandle);
    if (!top || !active) return;
    if (!top->Enabled()) {
      if (Window* popup = ModalPopupOf(top); popup && host::GetHost())
        host::GetHost()->Activate(popup->handle);
      return;
    }
    if (top->cls == WindowClass::PopupMenu) return;
    ActivateFromHost(top);
  }

  void HostMoved(HWND topHandle, int x, int y) override {
    if (Window* top = FromHandle(topHandle)) {
      const RECT& r = top->rect;
      top->rect = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    }
  }

  void HostPaint(HWND topHandle, cairo_t* cr) override {
    if (Window* top = FromHandle(topHandle)) render::DrawScene(cr, BuildScene(top), FontOf(top));
  }

  bool HostDescribe(HWND topHandle, host::AccessibleNode* root) override {
    return DescribeAccessible(FromHandle(topHandle), root);
  }

  bool HostAccessibleClick(HWND topHandle, const host::AccessibleKey& key) override {
    POINT point;
    if (!AccessibleClickPoint(FromHandle(topHandle), key, &point)) return false;
    // Exactly the input of a left click at the middle of the node.
    host::DeliverLeftClick(*this, topHandle, point.x, point.y);
    return true;
  }

  bool HostAccessibleFocus(HWND topHandle, const host::AccessibleKey& key) override {
    return AccessibleFocus(FromHandle(topHandle), key);
  }

  bool HostAccessibleEdit(HWND topHandle, const host::AccessibleKey& key, int start, int end,
                          std::string_view utf8, bool select) override {
    return AccessibleEdit(FromHandle(topHandle), key, start, end, utf8, select);
  }

  bool HostDropFiles(HWND topHandle, int x, int y, const std::vector<std::string>& paths) override {
    return DropFiles(FromHandle(topHandle), x, y, paths);
  }

  void HostMediaCommand(int command) override { MediaCommand(command); }
  void HostMediaRaise() override { MediaRaise(); }

 private:
  // The modifier keys held with the last key or pointer input; text
  // committed after a key carries them too.
  unsigned m_modifiers = 0;
};

}  // namespace

KeyMessage KeyMessageFor(UINT vk, bool pressed, unsigned modifiers) {
  // Alt makes every key a system key, and F10 alone is one too: the key
  // that opens the window menu bar.
  const bool altDown = (modifiers & host::kModAlt) != 0;
  const bool system = altDown || vk == VK_F10;
  KeyMessage key;
  key.message =
      system ? (pressed ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (pressed ? WM_KEYDOWN : WM_KEYUP);
  key.lParam = altDown ? KF_ALTDOWN_LPARAM : 0;
  return key;
}

unsigned ModifierOfKey(UINT vk) {
  switch (vk) {
    case VK_SHIFT: return host::kModShift;
    case VK_CONTROL: return host::kModControl;
    case VK_MENU: return host::kModAlt;
    default: return 0;
  }
}

void InitWindowSystem(host::Host* h) {
  static Sink sink;
  host::SetHost(h);
  if (h) h->SetSink(&sink);
}

}  // namespace win
