/*
 * Implements the host's window, input and desktop services on GTK 3, with each top-level window
 * kept as a GtkTopLevel in a map keyed by its HWND. Per-window requests go to the matching object,
 * and a handle that is not in the map is ignored. A destroyed window is moved to a retired list
 * and freed only when no sink callback is in progress, checked around every main-loop iteration. A
 * single pointer grab is tracked by m_grabTop and m_grabbed; if it is asked for before its window
 * is on screen, it is taken later when WindowMapped reports the window.
 */
#include "platform/host/gtk/GtkHost.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/base/ScreenFallbacks.h"
#include "platform/host/gtk/GtkTopLevel.h"
#include "platform/host/gtk/KeyTranslation.h"
#include "platform/render/SanitizedText.h"

namespace host {

namespace {

// The fallback is kept when there is no default GtkSettings object.
int IntSetting(const char* name, int fallback) {
  int value = fallback;
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_get(settings, name, &value, nullptr);
  return value;
}

// With VUSK_REPORT_FIRST_FRAME set, the moment the first window has been
// painted is written to standard error as wall-clock nanoseconds, with the
// size it was painted at, so that a benchmark can measure start-up from
// outside the process.
void ReportFirstFrame(int width, int height) {
  // Without the environment variable set, nothing is written.
  if (!std::getenv("VUSK_REPORT_FIRST_FRAME")) return;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  std::fprintf(stderr, "first_frame_realtime_ns: %lld\nfirst_frame_size: %dx%d\n",
               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, width, height);
  std::fflush(stderr);
}

// GdkRectangle holds an origin and a size, while RECT holds edges; a monitor at x=1920 with width
// 1280 gives left 1920 and right 3200.
RECT WorkAreaOfMonitor(GdkMonitor* monitor) {
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return RECT{area.x, area.y, area.x + area.width, area.y + area.height};
}

}  // namespace

std::unique_ptr<GtkHost> GtkHost::Create(int* argc, char*** argv) {
  // Windows are placed at absolute positions and popup menus grab the
  // pointer; X11 (through XWayland on a Wayland desktop) allows both.
  gdk_set_allowed_backends("x11,*");
  // With no display there is no host; the message is printed and nullptr lets the caller stop.
  if (!gtk_init_check(argc, argv)) {
    std::fprintf(
        stderr, "vusk: cannot open a display; set DISPLAY or WAYLAND_DISPLAY to run the program\n");
    return nullptr;
  }
  return std::unique_ptr<GtkHost>(new GtkHost());
}

// Double-click time and distance come from GTK's settings, or 400 ms and 5 px without them; media
// callbacks reach the sink only once one is set, each inside a CallbackScope.
GtkHost::GtkHost()
    : m_clicks(IntSetting("gtk-double-click-time", 400),
               IntSetting("gtk-double-click-distance", 5)),
      m_media(
          [this](int command) {
            if (!m_sink) return;
            const CallbackScope scope(*this);
            m_sink->HostMediaCommand(command);
          },
          [this] {
            if (!m_sink) return;
            const CallbackScope scope(*this);
            m_sink->HostMediaRaise();
          }) {
  m_media.Start();
}

GtkHost::~GtkHost() {
  // The pending idle source is removed so its callback cannot run on a destroyed host.
  if (m_afterFirstFrameSource != 0) g_source_remove(m_afterFirstFrameSource);
  ReleaseGrab();
  m_windows.clear();
  m_retired.clear();
}

GtkTopLevel* GtkHost::Find(HWND top) const {
  const auto it = m_windows.find(top);
  return it == m_windows.end() ? nullptr : it->second.get();
}

void GtkHost::CreateTopLevel(const TopLevelInfo& info) {
  if (!info.hwnd) return;
  // A window already registered under the same handle is destroyed first, so creating it again
  // replaces it.
  DestroyTopLevel(info.hwnd);
  // An owner that is not registered leaves the new window without a parent window.
  GtkTopLevel* owner = Find(info.owner);
  m_windows[info.hwnd] =
      std::make_unique<GtkTopLevel>(*this, info, owner ? owner->Window() : nullptr);
}

void GtkHost::DestroyTopLevel(HWND top) {
  const auto it = m_windows.find(top);
  if (it == m_windows.end()) return;
  // A grab on the window being destroyed is dropped with it.
  if (m_grabTop == top) {
    ReleaseGrab();
    m_grabTop = nullptr;
  }
  // The object moves to m_retired instead of being deleted, so a destroy requested from inside one
  // of its own callbacks does not free it under that callback.
  it->second->Retire();
  m_retired.push_back(std::move(it->second));
  m_windows.erase(it);
  FreeRetired();
}

void GtkHost::ShowTopLevel(HWND top, bool show) {
  if (GtkTopLevel* window = Find(top)) window->Show(show);
}

void GtkHost::MoveTopLevel(HWND top, const RECT& client) {
  if (GtkTopLevel* window = Find(top)) window->Move(client);
}

void GtkHost::SetCaption(HWND top, std::string_view caption) {
  if (GtkTopLevel* window = Find(top)) window->SetCaption(caption);
}

void GtkHost::SetIcons(HWND top, const base::IconImage* big, const base::IconImage* small) {
  if (GtkTopLevel* window = Find(top)) window->SetIcons(big, small);
}

void GtkHost::SetMinimized(HWND top, bool minimized) {
  if (GtkTopLevel* window = Find(top)) window->SetMinimized(minimized);
}

void GtkHost::Activate(HWND top) {
  if (GtkTopLevel* window = Find(top)) window->Activate();
}

void GtkHost::Invalidate(HWND top) {
  if (GtkTopLevel* window = Find(top)) window->Invalidate();
}

void GtkHost::SetTextCursor(HWND top, const RECT& caret) {
  if (GtkTopLevel* window = Find(top)) window->SetTextCursor(caret);
}

void GtkHost::AccessibleChanged(HWND top, const AccessibleEvent& event) {
  if (GtkTopLevel* window = Find(top)) window->AccessibleChanged(event);
}

void GtkHost::GrabPointer(HWND top) {
  ReleaseGrab();
  // An unknown handle leaves m_grabTop null, so TakeGrab does nothing.
  m_grabTop = Find(top) ? top : nullptr;
  TakeGrab();
}

bool GtkHost::PopupGrabHeld() const {
  const GtkTopLevel* window = Find(m_grabTop);
  // True only while a grab is actually held and it belongs to a popup menu.
  return m_grabbed && window && window->Kind() == TopLevelKind::PopupMenu;
}

void GtkHost::WindowMapped(HWND top) {
  // Completes a grab that was requested before the window was mapped.
  if (top == m_grabTop && !m_grabbed) TakeGrab();
}

void GtkHost::TakeGrab() {
  GtkTopLevel* window = Find(m_grabTop);
  if (!window || m_grabbed) return;
  GdkWindow* client = window->ClientWindow();
  // A window that is not on screen yet cannot be grabbed; the grab is taken
  // when it is mapped.
  if (!client || !gdk_window_is_viewable(client)) return;
  // A popup menu takes the keyboard too. Events are reported to the grab
  // window wherever the pointer is, so a click outside the menu arrives
  // with coordinates outside its client area.
  const GdkSeatCapabilities capabilities = window->Kind() == TopLevelKind::PopupMenu
                                               ? GDK_SEAT_CAPABILITY_ALL
                                               : GDK_SEAT_CAPABILITY_ALL_POINTING;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(client));
  // m_grabbed records only a successful grab; after a failure, nothing retries until the window is
  // mapped again or GrabPointer is called.
  m_grabbed = gdk_seat_grab(seat, client, capabilities, FALSE, nullptr, nullptr, nullptr,
                            nullptr) == GDK_GRAB_SUCCESS;
}

void GtkHost::ReleaseGrab() {
  if (!m_grabbed) return;
  // The flag is cleared first, so a second call does nothing.
  m_grabbed = false;
  if (GdkDisplay* display = gdk_display_get_default())
    gdk_seat_ungrab(gdk_display_get_default_seat(display));
}

RECT GtkHost::WorkArea() {
  GdkDisplay* display = gdk_display_get_default();
  // The primary monitor is used, then the first monitor, then the fixed fallback area.
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor && display && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  return monitor ? WorkAreaOfMonitor(monitor) : base::kNoMonitorWorkArea;
}

RECT GtkHost::WorkAreaOf(HWND top) {
  GdkDisplay* display = gdk_display_get_default();
  const GtkTopLevel* window = Find(top);
  if (!display || !window) return WorkArea();
  GdkMonitor* monitor = nullptr;
  // A window on screen is matched by its own monitor; otherwise the centre of its client rectangle
  // is used, e.g. left 100 and right 900 give x=500.
  if (GdkWindow* shown = window->ShownWindow()) {
    monitor = gdk_display_get_monitor_at_window(display, shown);
  } else {
    const RECT client = window->Client();
    monitor =
        gdk_display_get_monitor_at_point(display, static_cast<int>(client.left + client.right) / 2,
                                         static_cast<int>(client.top + client.bottom) / 2);
  }
  return monitor ? WorkAreaOfMonitor(monitor) : WorkArea();
}

std::optional<RECT> GtkHost::FrameMargins(HWND top) {
  const GtkTopLevel* window = Find(top);
  return window ? window->FrameMargins() : std::nullopt;
}

double GtkHost::Dpi() {
  GdkScreen* screen = gdk_screen_get_default();
  // GDK returns a negative resolution when none is set, and the classic DPI is used instead.
  const double resolution = screen ? gdk_screen_get_resolution(screen) : -1.0;
  return resolution > 0 ? resolution : base::kClassicDpi;
}

void GtkHost::Wait() {
  // Retired windows are freed both before and after the blocking iteration, outside any callback.
  FreeRetired();
  g_main_context_iteration(nullptr, TRUE);
  FreeRetired();
}

void GtkHost::Poll() {
  FreeRetired();
  // Dispatches every ready source without blocking, until an iteration dispatches nothing.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  FreeRetired();
}

void GtkHost::Wake() {
  g_main_context_wakeup(nullptr);
}

int GtkHost::WatchFile(const std::string& path, const std::function<void()>& changed) {
  auto monitor = std::make_unique<FileMonitor>(path, changed);
  // 0 means the watch could not be started; ids start at 1, so 0 is never a valid id.
  if (!monitor->Active()) return 0;
  int id = ++m_lastMonitor;
  m_monitors[id] = std::move(monitor);
  return id;
}

void GtkHost::AfterFirstFrame(std::function<void()> then) {
  // Replaces any earlier callback; one set after the first frame has been painted never runs,
  // because FramePainted acts only once.
  m_afterFirstFrame = std::move(then);
}

void GtkHost::FramePainted(int width, int height) {
  if (m_framePainted) return;
  m_framePainted = true;
  ReportFirstFrame(width, height);
  if (!m_afterFirstFrame) return;
  // Below the priority of GTK's own drawing and redrawing, so that the
  // frame is finished and sent first.
  m_afterFirstFrameSource = g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer self) -> gboolean {
        auto* host = static_cast<GtkHost*>(self);
        // The source id is cleared so the destructor does not remove a source that has already
        // finished, and the callback is moved out before it runs.
        host->m_afterFirstFrameSource = 0;
        std::function<void()> then = std::move(host->m_afterFirstFrame);
        host->m_afterFirstFrame = nullptr;
        if (then) then();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void GtkHost::FreeRetired() {
  // At nonzero depth a callback is still running, and retired windows stay alive until a later
  // call.
  if (m_callbackDepth == 0) m_retired.clear();
}

std::string GtkHost::GetClipboardText() {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  // Blocks until the clipboard owner answers; no text gives an empty string.
  gchar* text = gtk_clipboard_wait_for_text(clipboard);
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

void GtkHost::SetClipboardText(std::string_view utf8) {
  // The text goes through SanitizedText before it reaches the clipboard, and its byte length is
  // passed explicitly.
  const render::SanitizedText text(utf8);
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.Text().c_str(),
                         static_cast<gint>(text.Text().size()));
}

}  // namespace host
