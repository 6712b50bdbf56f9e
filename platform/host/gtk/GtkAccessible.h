#pragma once
// Hands the window system's accessibility description of one top-level
// window to the desktop's screen readers through ATK (which GTK's AT-SPI
// bridge serves): the top-level window's accessible is the window (a dialog,
// an alert or a menu), the drawing area's a filler in it, and every control,
// list line and menu line under that is an ATK object of its own. Every answer is read from the
// description, every action goes back to the window system as the input it stands for, and every
// change the window system reports is compared with the description as it was to send the ATK
// signals. It owns no rule of its own.

#include <gtk/gtk.h>

#include <map>
#include <optional>
#include <vector>

#include "platform/host/Host.h"

namespace host {

class GtkHost;

// The drawing area of a top-level window: a GtkDrawingArea whose
// accessible is the window's accessible tree.
GtkWidget* NewAccessibleArea();
// A top-level GtkWindow whose accessible carries the role, name,
// description and modality of the window its drawing area shows, as a
// screen reader expects of a dialog or an alert.
GtkWidget* NewAccessibleWindow(GtkWindowType type);

class AccessibleTree {
 public:
  AccessibleTree(GtkHost& host, HWND top, GtkWidget* area);
  ~AccessibleTree();
  AccessibleTree(const AccessibleTree&) = delete;
  AccessibleTree& operator=(const AccessibleTree&) = delete;

  // The tree of the drawing area, or nullptr.
  static AccessibleTree* Of(GtkWidget* area);

  // Something in the description changed; the ATK signals follow.
  void Changed(const AccessibleEvent& event);

  // For the ATK objects.
  const AccessibleNode* Node(const AccessibleKey& key);
  // The parent's key of `key` and `key`'s place among its children.
  bool Parent(const AccessibleKey& key, AccessibleKey* parent, int* index);
  // The ATK object for `key`, made on first use; the tree keeps a reference.
  AtkObject* Object(const AccessibleKey& key);
  HWND Top() const { return m_top; }
  // The client area's top-left corner on the screen and in its window.
  bool Origin(AtkCoordType type, int* x, int* y) const;

  // A screen reader's action on `key`, handed to the window system as the
  // sink's `method` (HostAccessibleClick, ...); false when it was not done.
  template <typename Method, typename... Args>
  bool Act(Method method, const AccessibleKey& key, const Args&... args);

 private:
  bool Refresh();
  static gboolean OnFlush(gpointer self);
  void Flush();
  void Compare(const AccessibleNode& before);
  void Emit(AtkObject* object, const AccessibleNode& before, const AccessibleNode& after);

  GtkHost& m_host;
  HWND m_top;
  GtkWidget* m_area;
  AccessibleNode m_current;
  bool m_valid = false;
  bool m_asked = false;  // a screen reader has asked about the window
  // Changes not yet told, and the description from before them.
  std::vector<AccessibleEvent> m_pending;
  std::optional<AccessibleNode> m_before;
  guint m_flush = 0;
  std::map<AccessibleKey, AtkObject*> m_objects;  // every object but the root, one reference each
};

}  // namespace host
