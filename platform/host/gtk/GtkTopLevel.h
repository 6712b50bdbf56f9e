#pragma once
// One top-level window of the window system shown by GTK: a GtkWindow with a
// single drawing area that covers the client area. It turns the window's
// GTK signals into HostSink calls for its HWND and does what GtkHost asks of
// that one window. It owns no rule of dialogs, focus or keys.

#include "platform/host/Host.h"

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class AccessibleTree;
class GtkHost;

class GtkTopLevel {
 public:
  GtkTopLevel(GtkHost& host, const TopLevelInfo& info, GtkWindow* owner);
  ~GtkTopLevel();
  GtkTopLevel(const GtkTopLevel&) = delete;
  GtkTopLevel& operator=(const GtkTopLevel&) = delete;

  TopLevelKind Kind() const { return m_kind; }
  GtkWindow* Window() const { return GTK_WINDOW(m_window); }
  // The GDK window of the client area, once realised.
  GdkWindow* ClientWindow() const;
  // The GDK window of the whole window while it is on screen, else nullptr.
  GdkWindow* ShownWindow() const;
  // The client rectangle in screen pixels, as last placed or reported (the
  // origin that pointer positions are measured from).
  RECT Client() const { return m_client; }
  // How far the window manager's frame reaches beyond the client area on
  // each side, once the window is on screen.
  std::optional<RECT> FrameMargins() const;

  // Stops all signals and destroys the GTK window; the object itself may
  // still be on the stack of a signal handler, so GtkHost frees it later.
  void Retire();

  void Show(bool show);
  void Move(const RECT& client);
  void SetCaption(std::string_view caption);
  void SetIcons(const base::IconImage* big, const base::IconImage* small);
  void SetMinimized(bool minimized);
  void Activate();
  void Invalidate();
  // Where the input method should show its candidates (client pixels).
  void SetTextCursor(const RECT& caret);
  // Something in the window's accessibility description changed.
  void AccessibleChanged(const AccessibleEvent& event);

 private:
  // OnButton, OnKey and OnFocus serve both directions: press and release,
  // focus in and out.
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
  static gboolean OnScroll(GtkWidget* widget, GdkEventScroll* event, gpointer self);
  static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean OnFocus(GtkWidget* widget, GdkEventFocus* event, gpointer self);
  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean OnMap(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void OnWindowRealize(GtkWidget* widget, gpointer self);
  static void OnAreaRealize(GtkWidget* widget, gpointer self);
  static void OnCommit(GtkIMContext* context, gchar* text, gpointer self);
  static void OnPreeditChanged(GtkIMContext* context, gpointer self);
  static void OnDragData(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                         GtkSelectionData* data, guint info, guint time, gpointer self);

  void HandleKey(GdkEventKey* event, bool press);
  void SendText(const std::string& text);
  void SendPreedit(const std::string& text);
  void ReportOrigin();
  void ReportActive(bool active);
  // A pointer event at a screen position, in client pixels, with the held
  // buttons and modifiers of GDK's state (the state before the event).
  PointerInput PointerFrom(unsigned state, double xRoot, double yRoot) const;
  // Calls the sink's `method` for this window while it is up; false when
  // nothing was called (see GtkHost::CallSink).
  template <typename Method, typename... Args>
  bool Tell(Method method, Args&&... args);

  GtkHost& m_host;
  HWND m_hwnd;
  TopLevelKind m_kind;
  bool m_minimizeBox;
  bool m_modal;
  RECT m_client;
  // Frames painted before the window had its own size.
  int m_paintsAtOtherSizes = 0;
  GtkWidget* m_window = nullptr;
  GtkWidget* m_area = nullptr;
  GtkIMContext* m_im = nullptr;
  std::unique_ptr<AccessibleTree> m_accessible;
  bool m_minimized = false;
  bool m_active = false;
  double m_scroll = 0;  // smooth scrolling not yet sent, in notches
  std::string m_preedit;
  // While a key is offered to the input method, what it commits is held
  // back so the key message can go first.
  bool m_filtering = false;
  std::string m_held;
};

}  // namespace host
