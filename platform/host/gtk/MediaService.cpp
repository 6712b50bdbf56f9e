/*
 * Publishes the player on the session bus as an MPRIS 2 player and holds a desktop-portal suspend
 * inhibit while playback runs. Start parses the introspection XML and asks for the bus
 * asynchronously. OnBus then registers both interfaces on one object path with a shared vtable and
 * requests the bus name, retrying once with a per-process suffix if the name is taken. Incoming
 * method calls become m_command or m_raise calls, and property reads are answered from m_state.
 * SetState compares the new state with the old one to emit PropertiesChanged and to start or end
 * the inhibit. Every asynchronous call that has a callback shares m_cancellable, which the
 * destructor cancels first.
 */
#include "platform/host/gtk/MediaService.h"

// The window system's types come before GLib's, which defines TRUE and FALSE.
#include "platform/base/WinTypes.h"

#include <gio/gio.h>
#include <unistd.h>

#include <utility>

namespace host {
namespace {

constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRoot = "org.mpris.MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
constexpr const char* kBusName = "org.mpris.MediaPlayer2.vusk";
constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
// The portal's Inhibit flag for suspending the machine.
constexpr guint32 kInhibitSuspend = 4;

// OnBus indexes interfaces[0] and interfaces[1], so the root interface must stay first and Player
// second. Every property is read-only, which is why the vtable has no set handler.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition">
      <arg direction="in" name="TrackId" type="o"/>
      <arg direction="in" name="Position" type="x"/>
    </method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="LoopStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Shuffle" type="b" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="read"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

// The Player properties that follow the state; the rest never change.
constexpr const char* kChanging[] = {"PlaybackStatus", "Metadata", "CanGoNext", "CanGoPrevious",
                                     "CanPlay"};

}  // namespace

// Nothing is contacted until Start; the callbacks are only stored here.
MediaService::MediaService(std::function<void(int)> command, std::function<void()> raise)
    : m_command(std::move(command)), m_raise(std::move(raise)) {}

// Cancelling first makes every pending call's finish function fail. The callbacks therefore return
// before they dereference `data`, which is about to dangle.
MediaService::~MediaService() {
  if (m_cancellable) {
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
  }
  if (m_connection) {
    // A registration id is 0 when registration never happened, so only real ids are unregistered.
    if (m_rootObject) g_dbus_connection_unregister_object(m_connection, m_rootObject);
    if (m_playerObject) g_dbus_connection_unregister_object(m_connection, m_playerObject);
    g_object_unref(m_connection);
  }
  if (m_introspection) g_dbus_node_info_unref(m_introspection);
}

void MediaService::Start() {
  // No error is collected: if parsing fails, m_introspection stays null and the service never
  // appears. The cancellable is still created, and the destructor releases it.
  m_introspection = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  m_cancellable = g_cancellable_new();
  if (!m_introspection) return;
  // The answer arrives later on the main context through OnBus, with `this` as its data.
  g_bus_get(G_BUS_TYPE_SESSION, m_cancellable, &MediaService::OnBus, this);
}

void MediaService::OnBus(GObject*, GAsyncResult* result, void* data) {
  GDBusConnection* connection = g_bus_get_finish(result, nullptr);
  // No session bus (or the service is going away): the program goes on
  // without one, and says nothing.
  if (!connection) return;
  auto* self = static_cast<MediaService*>(data);
  self->m_connection = connection;
  // Static, so one table serves both registrations and every instance. Each instance is reached
  // through the user-data pointer. The trailing {} zeroes the padding.
  static const GDBusInterfaceVTable vtable = {
      &MediaService::OnMethodCall, &MediaService::OnGetProperty, nullptr, {}};
  // Both interfaces share one object path; the ids are kept so the destructor can unregister them.
  self->m_rootObject = g_dbus_connection_register_object(connection, kObjectPath,
                                                         self->m_introspection->interfaces[0],
                                                         &vtable, self, nullptr, nullptr);
  self->m_playerObject = g_dbus_connection_register_object(connection, kObjectPath,
                                                           self->m_introspection->interfaces[1],
                                                           &vtable, self, nullptr, nullptr);
  self->RequestName(kBusName);
  // SetState may have started playback before the bus answered. Inhibit returned early then for
  // lack of a connection, so the wish recorded in m_inhibitWanted is acted on now.
  if (self->m_inhibitWanted) self->Inhibit();
}

void MediaService::RequestName(const std::string& name) {
  // The name is never released by hand: the bus lets go of it when the
  // program's connection ends.
  constexpr guint32 kDoNotQueue = 4;
  g_dbus_connection_call(
      m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, m_cancellable, &MediaService::OnNameRequested, this);
}

void MediaService::OnNameRequested(GObject* source, GAsyncResult* result, void* data) {
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  // Refused, or cancelled because the service is going away.
  if (!reply) return;
  guint32 answer = 0;
  g_variant_get(reply, "(u)", &answer);
  g_variant_unref(reply);
  auto* self = static_cast<MediaService*>(data);
  // 3: another program of ours has the name; this one takes its own.
  constexpr guint32 kExists = 3;
  // m_triedInstanceName allows a single retry: if the pid-suffixed name is also taken, no further
  // name is tried. For example, pid 4242 asks for kBusName + ".instance4242".
  if (answer == kExists && !self->m_triedInstanceName) {
    self->m_triedInstanceName = true;
    self->RequestName(std::string(kBusName) + ".instance" + std::to_string(getpid()));
  }
}

void MediaService::OnMethodCall(GDBusConnection*, const char*, const char*, const char* interface,
                                const char* method, GVariant*, GDBusMethodInvocation* invocation,
                                void* data) {
  auto* self = static_cast<MediaService*>(data);
  const std::string name = method;
  // The commands are asked for and the answer given at once: what they do
  // shows in the properties when the program has done it.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // Only the root and Player interfaces are registered, so anything that is not the root interface
  // is Player.
  if (std::string(interface) == kRoot) {
    if (name == "Raise") self->m_raise();
    if (name == "Quit") self->m_command(APPCOMMAND_CLOSE);
    return;
  }
  if (name == "Play") self->m_command(APPCOMMAND_MEDIA_PLAY);
  if (name == "Stop") self->m_command(APPCOMMAND_MEDIA_STOP);
  if (name == "PlayPause") self->m_command(APPCOMMAND_MEDIA_PLAY_PAUSE);
  if (name == "Next") self->m_command(APPCOMMAND_MEDIA_NEXTTRACK);
  if (name == "Previous") self->m_command(APPCOMMAND_MEDIA_PREVIOUSTRACK);
  // Pause: there is no pause, and the player says so (CanPause is false).
  // Seek, SetPosition and OpenUri: not offered (CanSeek is false, and no
  // URI scheme is supported), so they do nothing.
}

GVariant* MediaService::OnGetProperty(GDBusConnection*, const char*, const char*,
                                      const char* interface, const char* property, GError**,
                                      void* data) {
  // GDBus takes the returned variant; most properties are rebuilt from m_state on each read.
  return static_cast<MediaService*>(data)->Property(interface, property);
}

GVariant* MediaService::Metadata() const {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  // A track is reported only when it has both a positive number and a path. Otherwise only the
  // NoTrack id is given, because MPRIS requires a track id.
  if (m_state.track > 0 && !m_state.path.empty()) {
    // Track 7 gives an id ending in /track/7; decimal digits keep it a valid object path.
    const std::string id = "/io/github/vusk/Vusk/track/" + std::to_string(m_state.track);
    g_variant_builder_add(&builder, "{sv}", "mpris:trackid", g_variant_new_object_path(id.c_str()));
    // g_filename_to_uri fails on a relative path, and then xesam:url is left out.
    if (gchar* uri = g_filename_to_uri(m_state.path.c_str(), nullptr, nullptr)) {
      g_variant_builder_add(&builder, "{sv}", "xesam:url", g_variant_new_string(uri));
      g_free(uri);
    }
    std::string title = m_state.title;
    // D-Bus strings must be valid UTF-8, so an empty or invalid title falls back to the file's
    // base name, converted for display.
    if (title.empty() || !g_utf8_validate(title.c_str(), -1, nullptr)) {
      gchar* base = g_path_get_basename(m_state.path.c_str());
      gchar* display = g_filename_display_name(base);
      title = display;
      g_free(display);
      g_free(base);
    }
    g_variant_builder_add(&builder, "{sv}", "xesam:title", g_variant_new_string(title.c_str()));
    // The length is in microseconds; a zero or negative length is left out.
    if (m_state.lengthUs > 0) {
      g_variant_builder_add(&builder, "{sv}", "mpris:length",
                            g_variant_new_int64(m_state.lengthUs));
    }
  } else {
    g_variant_builder_add(&builder, "{sv}", "mpris:trackid", g_variant_new_object_path(kNoTrack));
  }
  return g_variant_builder_end(&builder);
}

GVariant* MediaService::Property(const std::string& interface, const std::string& p) const {
  if (interface == kRoot) {
    if (p == "CanQuit" || p == "CanRaise") return g_variant_new_boolean(TRUE);
    if (p == "HasTrackList") return g_variant_new_boolean(FALSE);
    if (p == "Identity") return g_variant_new_string("Vusk");
    if (p == "DesktopEntry") return g_variant_new_string("vusk");
    if (p == "SupportedUriSchemes" || p == "SupportedMimeTypes") {
      return g_variant_new_strv(nullptr, 0);
    }
    return nullptr;
  }
  // Status is never "Paused", since the player offers no pause.
  if (p == "PlaybackStatus") return g_variant_new_string(m_state.playing ? "Playing" : "Stopped");
  if (p == "LoopStatus") return g_variant_new_string("Playlist");
  if (p == "Rate" || p == "MinimumRate" || p == "MaximumRate" || p == "Volume") {
    return g_variant_new_double(1.0);
  }
  if (p == "Shuffle" || p == "CanPause" || p == "CanSeek") return g_variant_new_boolean(FALSE);
  if (p == "CanControl") return g_variant_new_boolean(TRUE);
  if (p == "Metadata") return Metadata();
  if (p == "Position") {
    // positionUs is a callable, queried only when the property is read and only while playing; a
    // stopped player, or one without the callable, reports 0.
    return g_variant_new_int64(m_state.playing && m_state.positionUs ? m_state.positionUs() : 0);
  }
  // Next and previous are offered only during playback.
  if (p == "CanGoNext" || p == "CanGoPrevious") return g_variant_new_boolean(m_state.playing);
  if (p == "CanPlay") return g_variant_new_boolean(m_state.canPlay);
  return nullptr;
}

void MediaService::SetState(const base::MediaState& state) {
  // Uses MediaState's operator==: an identical state emits nothing and leaves the inhibit alone.
  if (state == m_state) return;
  // The old state is kept so that EmitChanged can compare it after m_state is replaced.
  const base::MediaState before = m_state;
  m_state = state;
  EmitChanged(before);
  if (state.playing != before.playing) {
    // The intent is recorded even while no bus exists or the portal has not yet answered, because
    // OnBus and OnInhibited consult it later.
    m_inhibitWanted = state.playing;
    if (state.playing) {
      Inhibit();
    } else {
      Uninhibit();
    }
  }
}

void MediaService::EmitChanged(const base::MediaState& before) {
  // Nothing is emitted before the bus has answered; later reads already reflect m_state.
  if (!m_connection || !m_playerObject) return;
  // Only what the change touched, so that a listener hears no more than
  // happened.
  const auto differs = [&](const std::string& property) {
    if (property == "PlaybackStatus") return before.playing != m_state.playing;
    if (property == "CanGoNext" || property == "CanGoPrevious") {
      return before.playing != m_state.playing;
    }
    if (property == "CanPlay") return before.canPlay != m_state.canPlay;
    // Metadata is the only entry of kChanging that reaches this line. It changes when any field
    // that Metadata() reads changes.
    return before.track != m_state.track || before.path != m_state.path ||
           before.title != m_state.title || before.lengthUs != m_state.lengthUs;
  };
  GVariantBuilder changed;
  g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
  bool any = false;
  for (const char* property : kChanging) {
    if (!differs(property)) continue;
    // Property returns a floating variant, and the builder takes it.
    g_variant_builder_add(&changed, "{sv}", property, Property(kPlayer, property));
    any = true;
  }
  if (!any) {
    // The unused builder must be cleared to free it.
    g_variant_builder_clear(&changed);
    return;
  }
  g_dbus_connection_emit_signal(m_connection, nullptr, kObjectPath,
                                "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                g_variant_new("(sa{sv}as)", kPlayer, &changed, nullptr), nullptr);
}

void MediaService::Inhibit() {
  // These guards allow at most one inhibit at a time: none without a bus, none while a request is
  // in flight, none while a handle is held.
  if (!m_connection || m_inhibitPending || !m_inhibitHandle.empty()) return;
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "reason",
                        g_variant_new_string("MIDIファイルを連続再生しています"));
  // Set before the call, so a second start of playback during the round trip does not send a
  // second request.
  m_inhibitPending = true;
  // The empty first argument means no parent window. NO_AUTO_START keeps the portal from being
  // launched just for this call.
  g_dbus_connection_call(m_connection, kPortal, kPortalPath, "org.freedesktop.portal.Inhibit",
                         "Inhibit", g_variant_new("(sua{sv})", "", kInhibitSuspend, &options),
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, m_cancellable,
                         &MediaService::OnInhibited, this);
}

void MediaService::OnInhibited(GObject* source, GAsyncResult* result, void* data) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {
    // Cancelled because the service is going away (then `data` is gone
    // too), or no portal: either way nothing more is done.
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_error_free(error);
    // `data` is dereferenced only when the call was not cancelled. A missing portal leaves no
    // handle, so a later Inhibit may try again.
    if (!cancelled) static_cast<MediaService*>(data)->m_inhibitPending = false;
    return;
  }
  auto* self = static_cast<MediaService*>(data);
  self->m_inhibitPending = false;
  const gchar* handle = nullptr;
  // "&o" borrows the string from the reply, so it is copied into m_inhibitHandle before the reply
  // is released.
  g_variant_get(reply, "(&o)", &handle);
  self->m_inhibitHandle = handle;
  g_variant_unref(reply);
  // The run ended while the portal was answering.
  if (!self->m_inhibitWanted) self->Uninhibit();
}

void MediaService::Uninhibit() {
  if (!m_connection || m_inhibitHandle.empty()) return;
  // Closing the Request object at the handle's path ends the inhibit. There is no callback, so no
  // reply is awaited and `this` is not needed afterwards.
  g_dbus_connection_call(m_connection, kPortal, m_inhibitHandle.c_str(),
                         "org.freedesktop.portal.Request", "Close", nullptr, nullptr,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
  // Cleared at once, so the next Inhibit can ask again.
  m_inhibitHandle.clear();
}

}  // namespace host
