#include "platform/host/gtk/GtkTopLevel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Utf8.h"
#include "platform/host/gtk/GtkAccessible.h"
#include "platform/host/gtk/GtkHost.h"
#include "platform/host/gtk/KeyTranslation.h"
#include "platform/render/Renderer.h"
#include "platform/render/SanitizedText.h"

namespace host {

namespace {

GdkPixbuf* PixbufFromIcon(const base::IconImage& image) {
  cairo_surface_t* surface = render::CreateIconSurface(image);
  GdkPixbuf* pixbuf = nullptr;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && image.width > 0 && image.height > 0)
    pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, image.width, image.height);
  cairo_surface_destroy(surface);
  return pixbuf;
}

std::string Utf8FromUnicode(guint32 ch) {
  std::string text;
  if (ch != 0) base::AppendUtf8(text, ch);
  return text;
}

}  // namespace

GtkTopLevel::GtkTopLevel(GtkHost& host, const TopLevelInfo& info, GtkWindow* owner)
    : m_host(host),
      m_hwnd(info.hwnd),
      m_kind(info.kind),
      m_minimizeBox(info.minimizeBox),
      m_modal(info.modal),
      m_client(info.client) {
  const bool popup = info.kind == TopLevelKind::PopupMenu;
  m_window = NewAccessibleWindow(popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(m_window);
  if (owner) gtk_window_set_transient_for(window, owner);
  if (popup) {
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_POPUP_MENU);
  } else {
    SetCaption(info.caption);
    gtk_window_set_resizable(window, FALSE);
    // A normal window keeps its minimise button and taskbar entry under
    // every window manager; only owned boxes without either are dialogs.
    const bool normal = info.appWindow || info.minimizeBox || !owner;
    gtk_window_set_type_hint(window,
                             normal ? GDK_WINDOW_TYPE_HINT_NORMAL : GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_skip_taskbar_hint(window, !info.appWindow && owner != nullptr);
    // Positions name the client area, not the frame the window manager adds.
    gtk_window_set_gravity(window, GDK_GRAVITY_STATIC);
  }

  m_area = NewAccessibleArea();
  m_accessible = std::make_unique<AccessibleTree>(host, m_hwnd, m_area);
  gtk_container_add(GTK_CONTAINER(m_window), m_area);
  gtk_widget_add_events(m_area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK |
                                    GDK_SMOOTH_SCROLL_MASK);
  gtk_widget_add_events(m_window, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                      GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);

  m_im = gtk_im_multicontext_new();
  g_signal_connect(m_im, "commit", G_CALLBACK(OnCommit), this);
  g_signal_connect(m_im, "preedit-changed", G_CALLBACK(OnPreeditChanged), this);

  // Files dropped from other programs, as a list of URIs.
  static const GtkTargetEntry kUriList = {const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_dest_set(m_area, GTK_DEST_DEFAULT_ALL, &kUriList, 1, GDK_ACTION_COPY);
  g_signal_connect(m_area, "drag-data-received", G_CALLBACK(OnDragData), this);

  g_signal_connect(m_area, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(m_area, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(m_area, "button-release-event", G_CALLBACK(OnButton), this);
  g_signal_connect(m_area, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(m_area, "scroll-event", G_CALLBACK(OnScroll), this);
  g_signal_connect(m_area, "realize", G_CALLBACK(OnAreaRealize), this);
  g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(m_window, "key-release-event", G_CALLBACK(OnKey), this);
  g_signal_connect(m_window, "focus-in-event", G_CALLBACK(OnFocus), this);
  g_signal_connect(m_window, "focus-out-event", G_CALLBACK(OnFocus), this);
  g_signal_connect(m_window, "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(m_window, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(m_window, "map-event", G_CALLBACK(OnMap), this);
  g_signal_connect(m_window, "realize", G_CALLBACK(OnWindowRealize), this);

  Move(info.client);
}

GtkTopLevel::~GtkTopLevel() {
  Retire();
  g_object_unref(m_im);
}

GdkWindow* GtkTopLevel::ClientWindow() const {
  return m_area ? gtk_widget_get_window(m_area) : nullptr;
}

GdkWindow* GtkTopLevel::ShownWindow() const {
  if (!m_window || !gtk_widget_get_mapped(m_window)) return nullptr;
  return gtk_widget_get_window(m_window);
}

std::optional<RECT> GtkTopLevel::FrameMargins() const {
  GdkWindow* shown = ShownWindow();
  GdkWindow* client = ClientWindow();
  if (!shown || !client) return std::nullopt;
  GdkRectangle frame{};
  gdk_window_get_frame_extents(shown, &frame);
  int x = 0;
  int y = 0;
  gdk_window_get_origin(client, &x, &y);
  const int width = gdk_window_get_width(client);
  const int height = gdk_window_get_height(client);
  return RECT{std::max(x - frame.x, 0), std::max(y - frame.y, 0),
              std::max(frame.x + frame.width - x - width, 0),
              std::max(frame.y + frame.height - y - height, 0)};
}

void GtkTopLevel::Retire() {
  if (!m_window) return;
  g_signal_handlers_disconnect_by_data(m_im, this);
  g_signal_handlers_disconnect_by_data(m_area, this);
  g_signal_handlers_disconnect_by_data(m_window, this);
  gtk_im_context_set_client_window(m_im, nullptr);
  m_accessible.reset();
  gtk_widget_destroy(m_window);
  m_window = nullptr;
  m_area = nullptr;
}

void GtkTopLevel::Show(bool show) {
  if (!m_window) return;
  if (show) {
    gtk_window_move(Window(), m_client.left, m_client.top);
    gtk_widget_show_all(m_window);
  } else {
    gtk_widget_hide(m_window);
  }
}

void GtkTopLevel::Move(const RECT& client) {
  if (!m_window) return;
  m_client = client;
  const int width = std::max<int>(client.right - client.left, 1);
  const int height = std::max<int>(client.bottom - client.top, 1);
  // The window is not resizable, so its size follows the drawing area's.
  // The default size is what the window is created at when it is first
  // shown, so that it never appears at another size and is resized after.
  gtk_widget_set_size_request(m_area, width, height);
  gtk_window_set_default_size(Window(), width, height);
  gtk_window_resize(Window(), width, height);
  gtk_window_move(Window(), client.left, client.top);
}

void GtkTopLevel::SetCaption(std::string_view caption) {
  if (!m_window) return;
  const render::SanitizedText title(caption);
  gtk_window_set_title(Window(), title.Text().c_str());
}

void GtkTopLevel::SetIcons(const base::IconImage* big, const base::IconImage* small) {
  if (!m_window) return;
  GList* list = nullptr;
  for (const base::IconImage* image : {big, small}) {
    if (!image) continue;
    if (GdkPixbuf* pixbuf = PixbufFromIcon(*image)) list = g_list_append(list, pixbuf);
  }
  gtk_window_set_icon_list(Window(), list);
  g_list_free_full(list, g_object_unref);
}

void GtkTopLevel::SetMinimized(bool minimized) {
  if (!m_window) return;
  if (minimized)
    gtk_window_iconify(Window());
  else
    gtk_window_deiconify(Window());
}

void GtkTopLevel::Activate() {
  if (m_window) gtk_window_present(Window());
}

void GtkTopLevel::Invalidate() {
  if (m_area) gtk_widget_queue_draw(m_area);
}

void GtkTopLevel::SetTextCursor(const RECT& caret) {
  if (!m_im) return;
  // The input method's client window is the drawing area's, which covers
  // the whole client area, so client pixels serve as they are.
  GdkRectangle area{caret.left, caret.top, caret.right - caret.left, caret.bottom - caret.top};
  gtk_im_context_set_cursor_location(m_im, &area);
}

void GtkTopLevel::AccessibleChanged(const AccessibleEvent& event) {
  if (m_accessible) m_accessible->Changed(event);
}

template <typename Method, typename... Args>
bool GtkTopLevel::Tell(Method method, Args&&... args) {
  return m_window && m_host.CallSink(method, m_hwnd, std::forward<Args>(args)...);
}

PointerInput GtkTopLevel::PointerFrom(unsigned state, double xRoot, double yRoot) const {
  // Under a grab GDK reports an event against the grab window but may keep
  // the coordinates of the window the pointer was pressed in, so positions
  // are taken from the screen position and this window's known origin.
  PointerInput input;
  input.x = static_cast<int>(std::floor(xRoot - m_client.left));
  input.y = static_cast<int>(std::floor(yRoot - m_client.top));
  if (state & GDK_BUTTON1_MASK) input.buttons |= kButtonLeft;
  if (state & GDK_BUTTON3_MASK) input.buttons |= kButtonRight;
  input.modifiers = ModifiersOf(state, 0);  // no key of its own
  return input;
}

gboolean GtkTopLevel::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* top = static_cast<GtkTopLevel*>(self);
  if (!top->Tell(&HostSink::HostPaint, cr)) return TRUE;
  // The first frame counts once it shows the window at its own size; a
  // window manager that will not give that size has its second frame count.
  const int width = gtk_widget_get_allocated_width(top->m_area);
  const int height = gtk_widget_get_allocated_height(top->m_area);
  const bool ownSize = width == top->m_client.right - top->m_client.left &&
                       height == top->m_client.bottom - top->m_client.top;
  if (ownSize || ++top->m_paintsAtOtherSizes > 1) top->m_host.FramePainted(width, height);
  return TRUE;
}

gboolean GtkTopLevel::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* top = static_cast<GtkTopLevel*>(self);
  // GTK follows the second press of a double click with a GDK_2BUTTON_PRESS
  // (and a third with GDK_3BUTTON_PRESS); the click counter already made
  // the second press the double click, so these extra events are dropped.
  const bool press = event->type == GDK_BUTTON_PRESS;
  if ((!press && event->type != GDK_BUTTON_RELEASE) || (event->button != 1 && event->button != 3))
    return TRUE;
  const bool left = event->button == 1;
  const unsigned held = left ? kButtonLeft : kButtonRight;
  PointerInput input = top->PointerFrom(event->state, event->x_root, event->y_root);
  input.button = left ? PointerButton::Left : PointerButton::Right;
  if (press) {
    const bool isDouble =
        top->m_host.Clicks().Press(top, event->button, event->time, input.x, input.y);
    input.action = isDouble ? PointerAction::DoubleClick : PointerAction::Press;
    input.buttons |= held;
  } else {
    input.action = PointerAction::Release;
    input.buttons &= ~held;
  }
  top->Tell(&HostSink::HostPointer, input);
  return TRUE;
}

gboolean GtkTopLevel::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* top = static_cast<GtkTopLevel*>(self);
  top->Tell(&HostSink::HostPointer, top->PointerFrom(event->state, event->x_root, event->y_root));
  return TRUE;
}

gboolean GtkTopLevel::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
  auto* top = static_cast<GtkTopLevel*>(self);
  int notches = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP: notches = 1; break;
    case GDK_SCROLL_DOWN: notches = -1; break;
    case GDK_SCROLL_SMOOTH: {
      // Touchpads scroll in fractions of a notch; whole notches are sent as
      // they add up, and the rest waits for the next event.
      double dx = 0;
      double dy = 0;
      gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy);
      top->m_scroll -= dy;
      notches = static_cast<int>(std::trunc(top->m_scroll));
      top->m_scroll -= notches;
      break;
    }
    default: break;
  }
  if (notches == 0) return TRUE;
  PointerInput input = top->PointerFrom(event->state, event->x_root, event->y_root);
  input.action = PointerAction::Wheel;
  input.wheel = notches;
  top->Tell(&HostSink::HostPointer, input);
  return TRUE;
}

gboolean GtkTopLevel::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  static_cast<GtkTopLevel*>(self)->HandleKey(event, event->type == GDK_KEY_PRESS);
  // Always handled here: GTK's own key bindings (F10, mnemonics) must not act.
  return TRUE;
}

void GtkTopLevel::OnDragData(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData* data,
                             guint, guint, gpointer self) {
  auto* top = static_cast<GtkTopLevel*>(self);
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    // Only files of this machine; anything else is no path to play.
    if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
      paths.emplace_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  if (!paths.empty()) top->Tell(&HostSink::HostDropFiles, x, y, paths);
}

void GtkTopLevel::HandleKey(GdkEventKey* event, bool press) {
  if (!m_window) return;
  const GtkHost::CallbackScope scope(m_host);

  // The keyboard's media keys, where no desktop service takes them first,
  // are commands of the media controls, as they are from the session bus.
  if (const int command = MediaCommandOfKeyval(event->keyval); command != 0) {
    if (press && m_host.Sink()) m_host.Sink()->HostMediaCommand(command);
    return;
  }

  UINT vk = VirtualKeyFromKeyval(event->keyval);
  if (vk == 0) {
    // A letter of another script: name the key by what it carries in the
    // first keyboard layout, so Alt+letter mnemonics still work.
    guint base = 0;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gtk_widget_get_display(m_window));
    if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                            static_cast<GdkModifierType>(0), 0, &base, nullptr,
                                            nullptr, nullptr))
      vk = VirtualKeyFromKeyval(base);
  }
  // The keys held with this one; a modifier key counts as held in its own
  // press and release.
  const unsigned modifiers = ModifiersOf(event->state, event->keyval);

  // The input method sees every key first. What it commits while doing so
  // is held back: when it is just the key's own character, the key message
  // goes first and the text after it, as a keyboard without an input method
  // would give them; keys it swallows for composition send no key message.
  m_filtering = true;
  m_held.clear();
  const bool consumed = gtk_im_context_filter_keypress(m_im, event);
  m_filtering = false;
  const std::string held = std::exchange(m_held, {});

  std::set<unsigned>& down = m_host.KeysDown();
  if (press) {
    const bool plainKey =
        !consumed ||
        (!held.empty() && held == Utf8FromUnicode(gdk_keyval_to_unicode(event->keyval)));
    if (plainKey && vk != 0 && m_window && m_host.Sink()) {
      down.insert(vk);
      Tell(&HostSink::HostKey, vk, true, modifiers);
    }
  } else if (vk != 0 && down.erase(vk)) {
    Tell(&HostSink::HostKey, vk, false, modifiers);
  }
  if (!held.empty()) SendText(held);
}

void GtkTopLevel::SendText(const std::string& text) {
  if (m_filtering) {
    m_held += text;
    return;
  }
  if (!text.empty()) Tell(&HostSink::HostText, render::SanitizedText(text).Text());
}

void GtkTopLevel::SendPreedit(const std::string& text) {
  if (text == m_preedit) return;
  m_preedit = text;
  Tell(&HostSink::HostPreedit, render::SanitizedText(text).Text());
}

void GtkTopLevel::OnCommit(GtkIMContext*, gchar* text, gpointer self) {
  if (text) static_cast<GtkTopLevel*>(self)->SendText(text);
}

void GtkTopLevel::OnPreeditChanged(GtkIMContext* context, gpointer self) {
  gchar* text = nullptr;
  gtk_im_context_get_preedit_string(context, &text, nullptr, nullptr);
  const std::string preedit = text ? text : "";
  g_free(text);
  static_cast<GtkTopLevel*>(self)->SendPreedit(preedit);
}

gboolean GtkTopLevel::OnFocus(GtkWidget*, GdkEventFocus* event, gpointer self) {
  auto* top = static_cast<GtkTopLevel*>(self);
  if (event->in) {
    gtk_im_context_focus_in(top->m_im);
  } else {
    gtk_im_context_focus_out(top->m_im);
    // Keys held while the focus leaves never send their release here.
    top->m_host.KeysDown().clear();
  }
  top->ReportActive(event->in != 0);
  return FALSE;
}

void GtkTopLevel::ReportActive(bool active) {
  // A popup menu is never the active window, and the keyboard grab of an
  // open menu moves the focus without deactivating the menu's owner.
  if (m_kind == TopLevelKind::PopupMenu || m_host.PopupGrabHeld() || active == m_active) return;
  m_active = active;
  Tell(&HostSink::HostActivated, active);
}

gboolean GtkTopLevel::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* top = static_cast<GtkTopLevel*>(self);
  if (!(event->changed_mask & GDK_WINDOW_STATE_ICONIFIED)) return FALSE;
  const bool minimized = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  if (minimized == top->m_minimized) return FALSE;
  top->m_minimized = minimized;
  top->Tell(&HostSink::HostMinimized, minimized);
  return FALSE;
}

gboolean GtkTopLevel::OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  static_cast<GtkTopLevel*>(self)->ReportOrigin();
  return FALSE;
}

void GtkTopLevel::ReportOrigin() {
  GdkWindow* client = ClientWindow();
  if (!client) return;
  int x = 0;
  int y = 0;
  gdk_window_get_origin(client, &x, &y);
  if (x == m_client.left && y == m_client.top) return;
  m_client = RECT{x, y, x + (m_client.right - m_client.left), y + (m_client.bottom - m_client.top)};
  if (m_kind != TopLevelKind::PopupMenu) Tell(&HostSink::HostMoved, x, y);
}

gboolean GtkTopLevel::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkTopLevel*>(self)->Tell(&HostSink::HostCloseRequest);
  // The window system decides what closing means; GTK never destroys it.
  return TRUE;
}

gboolean GtkTopLevel::OnMap(GtkWidget*, GdkEvent*, gpointer self) {
  auto* top = static_cast<GtkTopLevel*>(self);
  top->m_host.WindowMapped(top->m_hwnd);
  return FALSE;
}

void GtkTopLevel::OnWindowRealize(GtkWidget* widget, gpointer self) {
  auto* top = static_cast<GtkTopLevel*>(self);
  if (top->m_kind != TopLevelKind::Dialog) return;
  GdkWindow* window = gtk_widget_get_window(widget);
  // The hint alone, not GTK's modality: GTK would also take the owner's
  // input away, and the window system wants that input so that it can
  // bring the modal window forward.
  if (top->m_modal) gdk_window_set_modal_hint(window, TRUE);
  // Ask the window manager for exactly the frame the window has: a title,
  // a window menu and a close box, minimising only with a minimise box.
  const bool minimize = top->m_minimizeBox;
  gdk_window_set_functions(window, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE |
                                                              (minimize ? GDK_FUNC_MINIMIZE : 0)));
  gdk_window_set_decorations(
      window, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU |
                                           (minimize ? GDK_DECOR_MINIMIZE : 0)));
}

void GtkTopLevel::OnAreaRealize(GtkWidget* widget, gpointer self) {
  gtk_im_context_set_client_window(static_cast<GtkTopLevel*>(self)->m_im,
                                   gtk_widget_get_window(widget));
}

}  // namespace host
