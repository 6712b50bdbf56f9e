#pragma once
// The host that shows the window system's top-level windows on a desktop
// through GTK 3. It creates one GtkTopLevel per window, runs the GLib main
// context for the window system's message loop (Wait, Poll, Wake) and
// answers questions about the desktop: work area, resolution, clipboard,
// modifier keys. Windows are placed at absolute screen positions, so on a
// Wayland desktop it prefers the X11 backend (XWayland).

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/gtk/ClickCounter.h"
#include "platform/host/gtk/FileMonitor.h"
#include "platform/host/gtk/MediaService.h"

typedef struct _GdkWindow GdkWindow;

namespace host {

class GtkTopLevel;

class GtkHost final : public Host {
 public:
  // Initialises GTK; nullptr (with a message on stderr) when no display can
  // be opened.
  static std::unique_ptr<GtkHost> Create(int* argc, char*** argv);
  ~GtkHost() override;
  GtkHost(const GtkHost&) = delete;
  GtkHost& operator=(const GtkHost&) = delete;

  void SetSink(HostSink* sink) override { m_sink = sink; }
  void CreateTopLevel(const TopLevelInfo& info) override;
  void DestroyTopLevel(HWND top) override;
  void ShowTopLevel(HWND top, bool show) override;
  void MoveTopLevel(HWND top, const RECT& client) override;
  void SetCaption(HWND top, std::string_view caption) override;
  void SetIcons(HWND top, const base::IconImage* big, const base::IconImage* small) override;
  // SetEnabled keeps the default (nothing): a disabled window's input still
  // reaches the window system, which refuses it and brings the modal window
  // above it forward.
  void SetMinimized(HWND top, bool minimized) override;
  void Activate(HWND top) override;
  void Invalidate(HWND top) override;
  void GrabPointer(HWND top) override;
  void SetTextCursor(HWND top, const RECT& caret) override;

  RECT WorkArea() override;
  RECT WorkAreaOf(HWND top) override;
  std::optional<RECT> FrameMargins(HWND top) override;
  double Dpi() override;

  void Wait() override;
  void Poll() override;
  void Wake() override;

  std::string GetClipboardText() override;
  void SetClipboardText(std::string_view utf8) override;
  void AccessibleChanged(HWND top, const AccessibleEvent& event) override;
  void SetMediaState(const base::MediaState& state) override { m_media.SetState(state); }

  int WatchFile(const std::string& path, const std::function<void()>& changed) override;
  void UnwatchFile(int id) override { m_monitors.erase(id); }

  // For the windows' signal handlers.
  HostSink* Sink() const { return m_sink; }
  ClickCounter& Clicks() { return m_clicks; }
  // Key-down messages sent and not yet matched by a key-up.
  std::set<unsigned>& KeysDown() { return m_keysDown; }
  // True while an open popup menu holds the pointer and keyboard.
  bool PopupGrabHeld() const;
  // A window was mapped: a grab that waited for it can be taken now.
  void WindowMapped(HWND top);
  // Runs `then` once, on the main thread, after the first window has been
  // painted and GTK has gone idle (the frame is on its way to the screen):
  // for work that must not delay what the user sees first.
  void AfterFirstFrame(std::function<void()> then);
  // Called by a window each time it has been painted.
  void FramePainted(int width, int height);
  // Keeps windows destroyed meanwhile from being freed while it lives: a
  // signal handler that calls out to the sink may still be running on one.
  class CallbackScope {
   public:
    explicit CallbackScope(GtkHost& host) : m_host(host) { ++m_host.m_callbackDepth; }
    ~CallbackScope() { --m_host.m_callbackDepth; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

   private:
    GtkHost& m_host;
  };
  // Calls the sink's `method` for `top` within a CallbackScope. False when
  // there is no sink, else what the method returns (true when it returns
  // nothing).
  template <typename Result, typename... Params, typename... Args>
  bool CallSink(Result (HostSink::*method)(HWND, Params...), HWND top, Args&&... args) {
    if (!m_sink) return false;
    const CallbackScope scope(*this);
    if constexpr (std::is_void_v<Result>) {
      (m_sink->*method)(top, std::forward<Args>(args)...);
      return true;
    } else {
      return (m_sink->*method)(top, std::forward<Args>(args)...);
    }
  }

 private:
  GtkHost();
  GtkTopLevel* Find(HWND top) const;
  void TakeGrab();
  void ReleaseGrab();
  void FreeRetired();

  HostSink* m_sink = nullptr;
  std::map<HWND, std::unique_ptr<GtkTopLevel>> m_windows;
  std::vector<std::unique_ptr<GtkTopLevel>> m_retired;
  int m_callbackDepth = 0;
  std::set<unsigned> m_keysDown;
  ClickCounter m_clicks;
  std::map<int, std::unique_ptr<FileMonitor>> m_monitors;
  int m_lastMonitor = 0;
  HWND m_grabTop = nullptr;  // the window that wants the pointer
  bool m_grabbed = false;    // the seat grab is in effect
  MediaService m_media;
  std::function<void()> m_afterFirstFrame;
  bool m_framePainted = false;
  unsigned m_afterFirstFrameSource = 0;
};

}  // namespace host
