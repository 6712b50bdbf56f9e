#pragma once
// The seam between the window system and whatever shows its windows: the GTK
// host on a desktop, the headless host in tests. A host only translates: it
// turns native events into calls on the HostSink (which the window system
// implements) and the window system's requests into native windows. It never
// calls program code and owns no rule of dialogs, focus or keys.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/MediaState.h"
#include "platform/base/Resources.h"
#include "platform/base/ScreenFallbacks.h"
#include "platform/base/WinTypes.h"
#include "platform/host/Accessibility.h"

typedef struct _cairo cairo_t;

namespace host {

// Modifier bits of input.
constexpr unsigned kModShift = 1;
constexpr unsigned kModControl = 2;
constexpr unsigned kModAlt = 4;

// Held-button bits of PointerInput::buttons.
constexpr unsigned kButtonLeft = 1;
constexpr unsigned kButtonRight = 2;

enum class PointerAction { Move, Press, DoubleClick, Release, Wheel };
enum class PointerButton { None, Left, Right };

// One pointer event as the desktop reports it. Whether a press completes a
// double click is the desktop's own setting, so the host says so.
struct PointerInput {
  PointerAction action = PointerAction::Move;
  PointerButton button = PointerButton::None;  // the button pressed or released
  int x = 0;                                   // client pixels of the top-level
  int y = 0;
  unsigned buttons = 0;    // kButton* held once the event has happened
  unsigned modifiers = 0;  // kMod* held
  int wheel = 0;           // whole notches, positive away from the user
};

// Implemented by the window system, which decides what each input becomes.
// Coordinates are client pixels of `top`.
class HostSink {
 public:
  virtual ~HostSink() = default;
  virtual void HostPointer(HWND top, const PointerInput& input) = 0;
  // A key went down or up; `modifiers` are the kMod* keys held with it, a
  // modifier key counting as held in its own press and release.
  virtual void HostKey(HWND top, UINT vk, bool pressed, unsigned modifiers) = 0;
  // Text committed by the keyboard or the input method, UTF-8.
  virtual void HostText(HWND top, std::string_view utf8) = 0;
  // Pre-edit text of the input method, empty when composition ends.
  virtual void HostPreedit(HWND top, std::string_view utf8) = 0;
  // The window manager's close box or Alt+F4.
  virtual void HostCloseRequest(HWND top) = 0;
  virtual void HostMinimized(HWND top, bool minimized) = 0;
  virtual void HostActivated(HWND top, bool active) = 0;
  // The window manager moved the window; client origin in screen pixels.
  virtual void HostMoved(HWND top, int x, int y) = 0;
  // Paint the whole client area of `top` into `cr` (logical pixels).
  virtual void HostPaint(HWND top, cairo_t* cr) = 0;

  // Accessibility. The description of `top` and its controls; false when
  // `top` is not a window of ours.
  virtual bool HostDescribe(HWND, AccessibleNode*) { return false; }
  // A screen reader's "click" on a node: the same input a mouse click on
  // it makes (a list line is scrolled into view first). False when the
  // node offers no click.
  virtual bool HostAccessibleClick(HWND, const AccessibleKey&) { return false; }
  // Moves the keyboard focus to a node, as the dialog's own keys would.
  virtual bool HostAccessibleFocus(HWND, const AccessibleKey&) { return false; }
  // Replaces characters [start, end) of an edit's text with `utf8`, or
  // selects them when `select` is set, as typing would.
  virtual bool HostAccessibleEdit(HWND, const AccessibleKey&, int, int, std::string_view, bool) {
    return false;
  }

  // Files (absolute paths, in the order given) were dropped from another
  // program at client pixels x, y of `top`; false when nothing there takes
  // them.
  virtual bool HostDropFiles(HWND, int /*x*/, int /*y*/,
                             const std::vector<std::string>& /*paths*/) {
    return false;
  }

  // The desktop's media controls asked for an APPCOMMAND_* command.
  virtual void HostMediaCommand(int /*command*/) {}
  // The desktop's media controls asked to bring the player's window up.
  virtual void HostMediaRaise() {}
};

// A left click at x, y of `top`'s client area as the pointer delivers one:
// the press, then the release. Hosts that synthesise a click (a screen
// reader's action, a test's script) send exactly this.
void DeliverLeftClick(HostSink& sink, HWND top, int x, int y);

enum class TopLevelKind { Dialog, PopupMenu };

// What a host needs to make the native window for one of our top-levels.
struct TopLevelInfo {
  HWND hwnd = nullptr;
  TopLevelKind kind = TopLevelKind::Dialog;
  std::string caption;
  RECT client;  // client rectangle in screen pixels
  HWND owner = nullptr;
  bool minimizeBox = false;
  bool appWindow = false;  // its own taskbar entry
  // It keeps its owner from input while it is up: the desktop should treat
  // it as a modal dialog of the owner and keep it with it.
  bool modal = false;
};

// A host implements what it can show; everything but the wait has a default
// that shows nothing, so a host for benchmarks or tests stays small.
class Host {
 public:
  virtual ~Host() = default;
  virtual void SetSink(HostSink* sink) = 0;

  virtual void CreateTopLevel(const TopLevelInfo&) {}
  virtual void DestroyTopLevel(HWND) {}
  virtual void ShowTopLevel(HWND, bool /*show*/) {}
  virtual void MoveTopLevel(HWND, const RECT& /*client*/) {}
  virtual void SetCaption(HWND, std::string_view) {}
  virtual void SetIcons(HWND, const base::IconImage* /*big*/, const base::IconImage* /*small*/) {}
  // A disabled top-level takes no input (a modal loop runs above it).
  virtual void SetEnabled(HWND, bool) {}
  virtual void SetMinimized(HWND, bool) {}
  virtual void Activate(HWND) {}
  virtual void Invalidate(HWND) {}
  // Pointer grab for popup menus and dragging; nullptr releases it.
  virtual void GrabPointer(HWND) {}
  // Where the text caret of the focused edit is, in client pixels of `top`,
  // so that an input method can show its candidates beside it.
  virtual void SetTextCursor(HWND /*top*/, const RECT& /*caret*/) {}

  // The work area of the primary monitor, in screen pixels.
  virtual RECT WorkArea() { return base::kHostWorkArea; }
  // The work area of the monitor that shows `top`; the primary monitor's
  // for a host that knows one monitor only.
  virtual RECT WorkAreaOf(HWND /*top*/) { return WorkArea(); }
  // How far the desktop's frame around `top` reaches beyond its client area
  // on each side (left, top, right, bottom); nothing when the host cannot
  // tell yet.
  virtual std::optional<RECT> FrameMargins(HWND /*top*/) { return std::nullopt; }
  virtual double Dpi() { return base::kClassicDpi; }

  // Blocks until at least one native event has been handled or Wake() was
  // called. Wake() may be called from any thread.
  virtual void Wait() = 0;
  // Handles native events that are already pending, without blocking.
  virtual void Poll() {}
  virtual void Wake() = 0;

  virtual std::string GetClipboardText() { return {}; }
  virtual void SetClipboardText(std::string_view /*utf8*/) {}

  // What the program plays changed; a host that offers the desktop's media
  // controls (and keeps the machine awake while a run plays) shows it.
  virtual void SetMediaState(const base::MediaState& /*state*/) {}

  // Something in the accessibility description of `top` changed; a host
  // that serves a screen reader passes it on.
  virtual void AccessibleChanged(HWND, const AccessibleEvent&) {}

  // Calls `changed` from the host's event loop, on its own thread, whenever
  // the file at `path` may have changed: written, replaced by a rename,
  // created or removed. Returns an id for UnwatchFile, or 0 when this host
  // cannot watch files (the default).
  virtual int WatchFile(const std::string& /*path*/, const std::function<void()>& /*changed*/) {
    return 0;
  }
  virtual void UnwatchFile(int /*id*/) {}
};

// The host the window system uses; set once at start-up.
void SetHost(Host* host);
Host* GetHost();

}  // namespace host
