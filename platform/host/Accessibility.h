#pragma once
// What a screen reader is told about a top-level window: a tree of nodes,
// one for the window and one for each control, list line and menu line,
// each with its role, name, states, bounds, text and the one action it
// offers. The window system builds the description and says when something
// in it changes; a host hands it on to the desktop's accessibility
// interface as it is, adding no rule of its own.

#include <compare>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace host {

enum class AccessibleRole {
  Dialog,     // a dialog window; its name is the title
  Alert,      // a message box
  Menu,       // a popup menu
  MenuItem,   // one line of a popup menu
  Separator,  // a separator line of a popup menu
  PushButton,
  Label,  // a static text; its text is the text shown
  Icon,   // a static picture
  List,   // a list box; its children are its lines
  ListItem,
  Text,  // an edit field
};

// State bits of a node.
constexpr unsigned kAccEnabled = 1u << 0;
constexpr unsigned kAccSensitive = 1u << 1;
constexpr unsigned kAccFocusable = 1u << 2;
constexpr unsigned kAccFocused = 1u << 3;
constexpr unsigned kAccDefault = 1u << 4;
constexpr unsigned kAccSelectable = 1u << 5;
constexpr unsigned kAccSelected = 1u << 6;
constexpr unsigned kAccModal = 1u << 7;
constexpr unsigned kAccEditable = 1u << 8;
constexpr unsigned kAccActive = 1u << 9;
constexpr unsigned kAccVisible = 1u << 10;
constexpr unsigned kAccShowing = 1u << 11;
constexpr unsigned kAccSingleLine = 1u << 12;
constexpr unsigned kAccPressed = 1u << 13;

// Which node: a window, or line `item` of a list box or popup menu window.
struct AccessibleKey {
  HWND window = nullptr;
  int item = -1;
  friend auto operator<=>(const AccessibleKey&, const AccessibleKey&) = default;
};

struct AccessibleNode {
  AccessibleKey key;
  AccessibleRole role = AccessibleRole::Label;
  std::string name;  // captions without the "&" marker
  std::string text;  // labels and edits: the text shown
  unsigned states = 0;
  RECT bounds;             // client pixels of the top-level window, as drawn
  bool clickable = false;  // offers the "click" action
  // Edits: caret and selection, in characters (not bytes) of `text`.
  int caret = 0;
  int selectionStart = 0;
  int selectionEnd = 0;
  std::vector<AccessibleNode> children;

  // The node with `key` in this tree, or nullptr.
  const AccessibleNode* Find(const AccessibleKey& wanted) const {
    if (key == wanted) return this;
    for (const AccessibleNode& child : children)
      if (const AccessibleNode* found = child.Find(wanted)) return found;
    return nullptr;
  }
};

enum class AccessibleEventKind {
  FocusChanged,      // `key` has the keyboard focus now
  NameChanged,       // a caption or a title
  TextChanged,       // the text of a label or an edit
  CaretMoved,        // an edit's caret or selection
  SelectionChanged,  // the selected line of a list box or menu
  StateChanged,      // `state` became `value`
  ChildrenChanged,   // lines were added or removed
  Activated,         // the window became the active one
  Deactivated,
};

struct AccessibleEvent {
  AccessibleEventKind kind = AccessibleEventKind::StateChanged;
  AccessibleKey key;
  unsigned state = 0;
  bool value = false;
};

}  // namespace host
