#pragma once
// The desktop's view of the player, on the session bus: an MPRIS 2 player
// (org.mpris.MediaPlayer2 and its Player interface) that media keys, the
// shell's media controls and tools like playerctl drive, and, while a run
// plays, a request to the desktop portal's Inhibit that keeps the machine
// from suspending. It only translates: what plays comes from the window
// system (SetState), and every command goes back to it as a call.
//
// The bus name is org.mpris.MediaPlayer2.vusk, or, when another program of
// ours holds it, org.mpris.MediaPlayer2.vusk.instance<pid>. Without a
// session bus, or without a portal, the player works as it does anyway and
// nothing is said.

#include "platform/base/MediaState.h"

#include <functional>
#include <string>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GDBusNodeInfo GDBusNodeInfo;
typedef struct _GCancellable GCancellable;
typedef struct _GVariant GVariant;
typedef struct _GError GError;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;
typedef struct _GAsyncResult GAsyncResult;
typedef struct _GObject GObject;

namespace host {

class MediaService {
 public:
  // `command` is called with an APPCOMMAND_* command, `raise` when the
  // desktop asks for the window; both on the main context's thread.
  MediaService(std::function<void(int)> command, std::function<void()> raise);
  ~MediaService();
  MediaService(const MediaService&) = delete;
  MediaService& operator=(const MediaService&) = delete;

  // Asks for the bus name; the service appears once the bus has answered.
  void Start();
  void SetState(const base::MediaState& state);

 private:
  static void OnBus(GObject* source, GAsyncResult* result, void* self);
  static void OnNameRequested(GObject* source, GAsyncResult* result, void* self);
  // Asks the bus for `name`, without queueing for it.
  void RequestName(const std::string& name);
  static void OnMethodCall(GDBusConnection* connection, const char* sender, const char* path,
                           const char* interface, const char* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, void* self);
  static GVariant* OnGetProperty(GDBusConnection* connection, const char* sender, const char* path,
                                 const char* interface, const char* property, GError** error,
                                 void* self);
  static void OnInhibited(GObject* source, GAsyncResult* result, void* self);

  GVariant* Property(const std::string& interface, const std::string& property) const;
  GVariant* Metadata() const;
  void EmitChanged(const base::MediaState& before);
  void Inhibit();
  void Uninhibit();

  std::function<void(int)> m_command;
  std::function<void()> m_raise;
  base::MediaState m_state;
  GDBusNodeInfo* m_introspection = nullptr;
  GDBusConnection* m_connection = nullptr;
  bool m_triedInstanceName = false;
  unsigned m_rootObject = 0;
  unsigned m_playerObject = 0;
  // The portal's inhibit request: asked for, and its handle once granted.
  GCancellable* m_cancellable = nullptr;
  bool m_inhibitWanted = false;
  bool m_inhibitPending = false;
  std::string m_inhibitHandle;
};

}  // namespace host
