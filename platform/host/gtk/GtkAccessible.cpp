/*
 * Serves one top-level window's description to ATK as a tree of accessible objects. Subclasses of
 * GtkWindow and GtkDrawingArea install accessible types of ours; the area's accessible stands for
 * the window, and each control, list line or menu line gets a VuskNode that is made on first
 * request and cached by AccessibleTree under its key. Every query fetches the node from
 * AccessibleTree, which asks the sink's HostDescribe and keeps the answer until Changed drops it;
 * actions go back to the sink through Act. Changes wait for the next idle moment, when Flush
 * compares the old and new descriptions and emits the ATK signals.
 */
#include "platform/host/gtk/GtkAccessible.h"

#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/gtk/GtkHost.h"
#include "platform/render/SanitizedText.h"

namespace host {

// Every action names the sink method and its arguments; the tree adds its own top-level window
// before the node's key.
template <typename Method, typename... Args>
bool AccessibleTree::Act(Method method, const AccessibleKey& key, const Args&... args) {
  return m_host.CallSink(method, m_top, key, args...);
}

}  // namespace host

// The GObject types live outside the namespace, as GObject's macros expect.

namespace {

using host::AccessibleKey;
using host::AccessibleNode;
using host::AccessibleRole;
using host::AccessibleTree;
using host::HostSink;

// Strings go over D-Bus, which takes valid UTF-8 only; a file name with
// other bytes is shown with U+FFFD in their place, as it is drawn.
std::string Valid(const std::string& text) {
  return render::SanitizedText(text).Text();
}

AtkRole RoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Dialog: return ATK_ROLE_DIALOG;
    case AccessibleRole::Alert: return ATK_ROLE_ALERT;
    case AccessibleRole::Menu: return ATK_ROLE_MENU;
    case AccessibleRole::MenuItem: return ATK_ROLE_MENU_ITEM;
    case AccessibleRole::Separator: return ATK_ROLE_SEPARATOR;
    case AccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::Label: return ATK_ROLE_LABEL;
    case AccessibleRole::Icon: return ATK_ROLE_ICON;
    case AccessibleRole::List: return ATK_ROLE_LIST;
    case AccessibleRole::ListItem: return ATK_ROLE_LIST_ITEM;
    case AccessibleRole::Text: return ATK_ROLE_TEXT;
  }
  // A value outside the enum reaches this final ATK_ROLE_UNKNOWN.
  return ATK_ROLE_UNKNOWN;
}

struct StateBit {
  unsigned bit;
  AtkStateType state;
};
// Pairs each kAcc* bit with its ATK state; StateSetOf and Emit both walk this table, so a new bit
// needs an entry here to be reported.
constexpr StateBit kStates[] = {
    {host::kAccEnabled, ATK_STATE_ENABLED},        {host::kAccSensitive, ATK_STATE_SENSITIVE},
    {host::kAccFocusable, ATK_STATE_FOCUSABLE},    {host::kAccFocused, ATK_STATE_FOCUSED},
    {host::kAccDefault, ATK_STATE_DEFAULT},        {host::kAccSelectable, ATK_STATE_SELECTABLE},
    {host::kAccSelected, ATK_STATE_SELECTED},      {host::kAccModal, ATK_STATE_MODAL},
    {host::kAccEditable, ATK_STATE_EDITABLE},      {host::kAccActive, ATK_STATE_ACTIVE},
    {host::kAccVisible, ATK_STATE_VISIBLE},        {host::kAccShowing, ATK_STATE_SHOWING},
    {host::kAccSingleLine, ATK_STATE_SINGLE_LINE}, {host::kAccPressed, ATK_STATE_PRESSED},
};

AtkStateSet* StateSetOf(const AccessibleNode* node) {
  AtkStateSet* set = atk_state_set_new();
  // A node no longer in the description, or a defunct object, reports only DEFUNCT.
  if (!node) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  for (const StateBit& s : kStates)
    if (node->states & s.bit) atk_state_set_add_state(set, s.state);
  return set;
}

}  // namespace

// The drawing area and its accessible: the window itself. Only the nodes
// carry data of their own; the other types are their parents' structs.

extern "C" {

// The widget subclasses add no data, so their instance and class structs are GTK's own, named as
// G_DEFINE_TYPE expects.
typedef GtkDrawingArea VuskArea;
typedef GtkDrawingAreaClass VuskAreaClass;
typedef GtkWidgetAccessible VuskAreaAccessible;
typedef GtkWidgetAccessibleClass VuskAreaAccessibleClass;

// One control, list line or menu line.
typedef struct {
  AtkObject parent;
  // Cleared when the tree goes away or the node leaves the description; every callback then
  // answers as if nothing were there.
  AccessibleTree* tree;
  // With item, the key under which the tree looks up this node's description each time it is
  // asked.
  HWND window;
  int item;
} VuskNode;
typedef struct {
  AtkObjectClass parent_class;
} VuskNodeClass;

// Labels and edits: the node with its text.
typedef VuskNode VuskTextNode;
typedef VuskNodeClass VuskTextNodeClass;

// Lists and menus: the node with its selection.
typedef VuskNode VuskListNode;
typedef VuskNodeClass VuskListNodeClass;

// The top-level window: a GtkWindow whose accessible takes the role, name,
// description and modality of the window it shows.
typedef GtkWindow VuskWindow;
typedef GtkWindowClass VuskWindowClass;
typedef GtkWindowAccessible VuskWindowAccessible;
typedef GtkWindowAccessibleClass VuskWindowAccessibleClass;

GType vusk_area_get_type();
GType vusk_area_accessible_get_type();
GType vusk_window_get_type();
GType vusk_window_accessible_get_type();
GType vusk_node_get_type();
GType vusk_text_node_get_type();
GType vusk_list_node_get_type();

}  // extern "C"

namespace {

constexpr const char* kTreeKey = "vusk-accessible-tree";

// The tree of the area behind an area accessible; null once the widget is gone or when no tree is
// attached.
AccessibleTree* TreeOfArea(AtkObject* object) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(object));
  return widget ? AccessibleTree::Of(widget) : nullptr;
}

// Null for objects that are not VuskNodes, such as the area's accessible, which the shared
// callbacks also receive.
VuskNode* AsNode(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_TYPE(object, vusk_node_get_type()) ? static_cast<VuskNode*>(object)
                                                                  : nullptr;
}

AccessibleKey KeyOf(VuskNode* node) {
  return AccessibleKey{node->window, node->item};
}

// Looks the node up afresh on each call, so the answer follows the latest description; null for a
// defunct object.
const AccessibleNode* NodeOf(gpointer object) {
  VuskNode* node = AsNode(object);
  return node && node->tree ? node->tree->Node(KeyOf(node)) : nullptr;
}

// Child `index` of `node`, or nullptr.
const AccessibleNode* ChildOf(const AccessibleNode* node, gint index) {
  if (!node || index < 0 || index >= static_cast<gint>(node->children.size())) return nullptr;
  return &node->children[static_cast<size_t>(index)];
}

// A new reference to `object` for the caller, or nullptr.
AtkObject* Ref(AtkObject* object) {
  // ATK's ref_child and ref_selection hand a reference to the caller, while the tree keeps its own
  // in its map.
  return object ? ATK_OBJECT(g_object_ref(object)) : nullptr;
}

// The action `method` (see AccessibleTree::Act) on the node `object`.
template <typename Method, typename... Args>
gboolean ActOn(gpointer object, Method method, const Args&... args) {
  // False without calling the sink when the object is defunct.
  VuskNode* self = AsNode(object);
  return self && self->tree && self->tree->Act(method, KeyOf(self), args...);
}

// Each call frees the string the slot held before, so a returned pointer lasts until the next call
// for that slot on that object.
const gchar* KeepString(AtkObject* object, const char* slot, const std::string& value) {
  // The string lives as long as the object keeps it.
  g_object_set_data_full(G_OBJECT(object), slot, g_strdup(value.c_str()), g_free);
  return static_cast<const gchar*>(g_object_get_data(G_OBJECT(object), slot));
}

// What stands behind one of our ATK objects: the drawing area's accessible
// is the window itself, a node one of its controls or lines.
struct Described {
  AccessibleTree* tree = nullptr;
  const AccessibleNode* node = nullptr;
};

// For the area's accessible, the window's own node is the one keyed by its top-level and item -1.
Described DescribedOf(AtkObject* object) {
  if (VuskNode* node = AsNode(object)) return {node->tree, NodeOf(node)};
  AccessibleTree* tree = TreeOfArea(object);
  return {tree, tree ? tree->Node(AccessibleKey{tree->Top(), -1}) : nullptr};
}

// AtkObject, for the window and its nodes alike.

const gchar* GetName(AtkObject* object) {
  const AccessibleNode* node = DescribedOf(object).node;
  return node ? KeepString(object, "vusk-name", Valid(node->name)) : nullptr;
}

AtkRole GetRole(AtkObject* object) {
  const AccessibleNode* node = DescribedOf(object).node;
  if (node) return RoleOf(node->role);
  // With no description, a node object reports UNKNOWN, and the area before its window is
  // described reports a plain panel.
  return AsNode(object) ? ATK_ROLE_UNKNOWN : ATK_ROLE_PANEL;
}

gint GetNChildren(AtkObject* object) {
  const AccessibleNode* node = DescribedOf(object).node;
  return node ? static_cast<gint>(node->children.size()) : 0;
}

AtkObject* RefChild(AtkObject* object, gint index) {
  const Described d = DescribedOf(object);
  const AccessibleNode* child = ChildOf(d.node, index);
  // The child object is made on first request, so a reader walking the tree creates objects only
  // for what it visits.
  return child ? Ref(d.tree->Object(child->key)) : nullptr;
}

AtkStateSet* RefStateSet(AtkObject* object) {
  return StateSetOf(DescribedOf(object).node);
}

// Shared by the area's accessible and every node class; subclasses then replace single entries, as
// the area does for its role.
void SetObjectFunctions(AtkObjectClass* atk) {
  atk->get_name = GetName;
  atk->get_role = GetRole;
  atk->get_n_children = GetNChildren;
  atk->ref_child = RefChild;
  atk->ref_state_set = RefStateSet;
}

// A message box's description is its text, read out with its name.
const gchar* DescriptionOf(AtkObject* object, const AccessibleNode* root) {
  if (!root || root->text.empty()) return nullptr;
  return KeepString(object, "vusk-description", Valid(root->text));
}

// The drawing area is the window's content; the window itself carries its
// role, so the area is only a filler between them.
AtkRole AreaGetRole(AtkObject* object) {
  return DescribedOf(object).node ? ATK_ROLE_FILLER : ATK_ROLE_PANEL;
}

// The description of the window a top-level GtkWindow shows, through the
// drawing area that is its one child.
const AccessibleNode* WindowRoot(AtkObject* object) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(object));
  // A widget without the one-child bin layout gives no description.
  GtkWidget* area = widget && GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
  AccessibleTree* tree = area ? AccessibleTree::Of(area) : nullptr;
  return tree ? tree->Node(AccessibleKey{tree->Top(), -1}) : nullptr;
}

// GtkWindowAccessible's class, saved in class_init, for the calls that fall back to GTK when the
// window has no description of ours.
gpointer g_windowAccessibleParent = nullptr;

AtkRole WindowGetRole(AtkObject* object) {
  if (const AccessibleNode* root = WindowRoot(object)) return RoleOf(root->role);
  return ATK_OBJECT_CLASS(g_windowAccessibleParent)->get_role(object);
}

const gchar* WindowGetName(AtkObject* object) {
  if (const AccessibleNode* root = WindowRoot(object)) {
    return KeepString(object, "vusk-name", Valid(root->name));
  }
  return ATK_OBJECT_CLASS(g_windowAccessibleParent)->get_name(object);
}

const gchar* WindowGetDescription(AtkObject* object) {
  return DescriptionOf(object, WindowRoot(object));
}

AtkStateSet* WindowRefStateSet(AtkObject* object) {
  // GTK's own states of the window (active, showing, ...), with the modal
  // state of the window it shows.
  AtkStateSet* states = ATK_OBJECT_CLASS(g_windowAccessibleParent)->ref_state_set(object);
  const AccessibleNode* root = WindowRoot(object);
  // The modal state is added only when the parent returned a set.
  if (states && root && (root->states & host::kAccModal)) {
    atk_state_set_add_state(states, ATK_STATE_MODAL);
  }
  return states;
}

}  // namespace

extern "C" {

// The area's accessible derives from GTK's widget accessible, keeping its widget link, so that
// TreeOfArea can reach the drawing area.
G_DEFINE_TYPE(VuskAreaAccessible, vusk_area_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)

static void vusk_area_accessible_init(VuskAreaAccessible*) {}

static void vusk_area_accessible_class_init(VuskAreaAccessibleClass* klass) {
  SetObjectFunctions(ATK_OBJECT_CLASS(klass));
  // Set after the shared functions, so that the area reports a filler rather than the window's
  // role, which its GtkWindow's accessible already reports.
  ATK_OBJECT_CLASS(klass)->get_role = AreaGetRole;
}

G_DEFINE_TYPE(VuskArea, vusk_area, GTK_TYPE_DRAWING_AREA)

static void vusk_area_init(VuskArea*) {}

static void vusk_area_class_init(VuskAreaClass* klass) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), vusk_area_accessible_get_type());
}

G_DEFINE_TYPE(VuskWindowAccessible, vusk_window_accessible, GTK_TYPE_WINDOW_ACCESSIBLE)

static void vusk_window_accessible_init(VuskWindowAccessible*) {}

static void vusk_window_accessible_class_init(VuskWindowAccessibleClass* klass) {
  g_windowAccessibleParent = vusk_window_accessible_parent_class;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_role = WindowGetRole;
  atk->get_name = WindowGetName;
  atk->get_description = WindowGetDescription;
  atk->ref_state_set = WindowRefStateSet;
}

G_DEFINE_TYPE(VuskWindow, vusk_window, GTK_TYPE_WINDOW)

static void vusk_window_init(VuskWindow*) {}

static void vusk_window_class_init(VuskWindowClass* klass) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), vusk_window_accessible_get_type());
}

}  // extern "C"

namespace {

// Node accessible: its place in its parent.

gint NodeGetIndexInParent(AtkObject* object) {
  VuskNode* self = AsNode(object);
  AccessibleKey parent;
  int index = -1;
  // -1 when the object is defunct or its key is no longer in the description.
  if (!self || !self->tree || !self->tree->Parent(KeyOf(self), &parent, &index)) return -1;
  return index;
}

// AtkComponent.

void NodeGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType type) {
  *x = *y = *width = *height = -1;
  VuskNode* self = AsNode(component);
  const AccessibleNode* node = NodeOf(component);
  if (!self || !node) return;
  int ox = 0;
  int oy = 0;
  // Parent-relative positions start from screen ones, and the parent's screen position is
  // subtracted below. Example: bounds.left 10 with a client origin at screen x 100 gives 110, and
  // a parent at screen x 90 leaves 20.
  AtkCoordType base = type == ATK_XY_PARENT ? ATK_XY_SCREEN : type;
  // Fails, leaving every extent at -1, when the drawing area has no GdkWindow yet.
  if (!self->tree->Origin(base, &ox, &oy)) return;
  *x = ox + node->bounds.left;
  *y = oy + node->bounds.top;
  *width = node->bounds.right - node->bounds.left;
  *height = node->bounds.bottom - node->bounds.top;
  if (type == ATK_XY_PARENT) {
    AtkObject* parent = atk_object_get_parent(ATK_OBJECT(component));
    if (parent && ATK_IS_COMPONENT(parent)) {
      gint px = 0;
      gint py = 0;
      atk_component_get_extents(ATK_COMPONENT(parent), &px, &py, nullptr, nullptr, ATK_XY_SCREEN);
      *x -= px;
      *y -= py;
    }
  }
}

gboolean NodeGrabFocus(AtkComponent* component) {
  return ActOn(component, &HostSink::HostAccessibleFocus);
}

void NodeComponentInit(AtkComponentIface* iface) {
  iface->get_extents = NodeGetExtents;
  iface->grab_focus = NodeGrabFocus;
}

// AtkAction: the one "click".

gint ActionCount(AtkAction* action) {
  const AccessibleNode* node = NodeOf(action);
  // One action when the node offers a click, none otherwise; ActionName and ActionDescription
  // follow this count.
  return node && node->clickable ? 1 : 0;
}

gboolean ActionDo(AtkAction* action, gint index) {
  return index == 0 && ActOn(action, &HostSink::HostAccessibleClick);
}

const gchar* ActionName(AtkAction* action, gint index) {
  return index == 0 && ActionCount(action) ? "click" : nullptr;
}

const gchar* ActionDescription(AtkAction* action, gint index) {
  return index == 0 && ActionCount(action) ? "Clicks it as the mouse would" : nullptr;
}

void NodeActionInit(AtkActionIface* iface) {
  iface->get_n_actions = ActionCount;
  iface->do_action = ActionDo;
  iface->get_name = ActionName;
  iface->get_localized_name = ActionName;
  iface->get_description = ActionDescription;
}

// AtkText and AtkEditableText, in characters.

std::string TextOf(gpointer object) {
  // Sanitised as Valid does, so lengths and offsets count the characters the reader is given.
  const AccessibleNode* node = NodeOf(object);
  return node ? Valid(node->text) : std::string();
}

gint Length(const std::string& text) {
  return static_cast<gint>(g_utf8_strlen(text.c_str(), -1));
}

// Clamps before slicing: an end that is negative or past the text means the end, and the start is
// held within [0, end]. Example: on "héllo", 5 characters, Slice(1, -1) gives "éllo" and Slice(4,
// 2) gives "".
gchar* Slice(const std::string& text, gint start, gint end) {
  const gint length = Length(text);
  if (end < 0 || end > length) end = length;
  start = std::clamp(start, 0, end);
  const gchar* first = g_utf8_offset_to_pointer(text.c_str(), start);
  const gchar* last = g_utf8_offset_to_pointer(text.c_str(), end);
  return g_strndup(first, static_cast<gsize>(last - first));
}

gchar* TextGetText(AtkText* text, gint start, gint end) {
  return Slice(TextOf(text), start, end);
}

gunichar TextCharacterAt(AtkText* text, gint offset) {
  const std::string s = TextOf(text);
  if (offset < 0 || offset >= Length(s)) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(s.c_str(), offset));
}

gint TextCharacterCount(AtkText* text) {
  return Length(TextOf(text));
}

gint TextCaret(AtkText* text) {
  const AccessibleNode* node = NodeOf(text);
  // Labels have no caret of their own and report 0.
  return node && node->role == AccessibleRole::Text ? node->caret : 0;
}

// A single line: a character is a character, any larger unit is the line.
gchar* TextStringAt(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                    gint* end) {
  const std::string s = TextOf(text);
  const gint length = Length(s);
  // Example: on a 5-character text, offset 7 clamps to start 5 and end 5, an empty string; offset
  // 2 gives [2, 3).
  if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
    *start = std::clamp(offset, 0, length);
    *end = std::min(*start + 1, length);
  } else {
    *start = 0;
    *end = length;
  }
  return Slice(s, *start, *end);
}

gchar* TextAt(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  // Every boundary but a character maps to the whole line, which in single-line text is the whole
  // text.
  return TextStringAt(
      text, offset,
      boundary == ATK_TEXT_BOUNDARY_CHAR ? ATK_TEXT_GRANULARITY_CHAR : ATK_TEXT_GRANULARITY_LINE,
      start, end);
}

gint TextSelectionCount(AtkText* text) {
  const AccessibleNode* node = NodeOf(text);
  // An empty selection, with start equal to end, is only a caret and counts as none.
  return node && node->selectionStart != node->selectionEnd ? 1 : 0;
}

gchar* TextSelection(AtkText* text, gint index, gint* start, gint* end) {
  const AccessibleNode* node = NodeOf(text);
  *start = *end = 0;
  if (!node || index != 0 || node->selectionStart == node->selectionEnd) return nullptr;
  *start = node->selectionStart;
  *end = node->selectionEnd;
  // The offsets come straight from the node; Slice clamps them against the sanitised text.
  return Slice(Valid(node->text), *start, *end);
}

gboolean Select(gpointer object, gint start, gint end) {
  // Selecting is an edit with no text and the select flag set, so the sink moves the caret and
  // selection rather than changing characters.
  return ActOn(object, &HostSink::HostAccessibleEdit, start, end, std::string_view(), true);
}

gboolean TextAddSelection(AtkText* text, gint start, gint end) {
  return Select(text, start, end);
}
gboolean TextSetSelection(AtkText* text, gint index, gint start, gint end) {
  return index == 0 && Select(text, start, end);
}
gboolean TextRemoveSelection(AtkText* text, gint index) {
  // Collapses the selection at the caret, which removes it without moving the caret.
  return index == 0 && Select(text, TextCaret(text), TextCaret(text));
}
gboolean TextSetCaret(AtkText* text, gint offset) {
  return Select(text, offset, offset);
}

void NodeTextInit(AtkTextIface* iface) {
  iface->get_text = TextGetText;
  iface->get_character_at_offset = TextCharacterAt;
  iface->get_character_count = TextCharacterCount;
  iface->get_caret_offset = TextCaret;
  iface->set_caret_offset = TextSetCaret;
  iface->get_string_at_offset = TextStringAt;
  iface->get_text_at_offset = TextAt;
  iface->get_n_selections = TextSelectionCount;
  iface->get_selection = TextSelection;
  iface->add_selection = TextAddSelection;
  iface->remove_selection = TextRemoveSelection;
  iface->set_selection = TextSetSelection;
}

gboolean Replace(gpointer object, gint start, gint end, const std::string& with) {
  return ActOn(object, &HostSink::HostAccessibleEdit, start, end, with, false);
}

void EditSetContents(AtkEditableText* text, const gchar* contents) {
  // Replaces every character, from 0 to the current count; a null string clears the text.
  Replace(text, 0, TextCharacterCount(ATK_TEXT(text)), contents ? contents : "");
}

void EditInsert(AtkEditableText* text, const gchar* string, gint length, gint* position) {
  if (!string || !position) return;
  // A negative length means a NUL-terminated string. The inserted text is sanitised, so the
  // position advances by the characters actually sent, and only when the sink took the edit.
  const std::string inserted =
      Valid(length < 0 ? std::string(string) : std::string(string, static_cast<size_t>(length)));
  if (Replace(text, *position, *position, inserted)) *position += Length(inserted);
}

void EditDelete(AtkEditableText* text, gint start, gint end) {
  // A negative end deletes to the end of the text.
  if (end < 0) end = TextCharacterCount(ATK_TEXT(text));
  Replace(text, start, end, {});
}

void NodeEditableInit(AtkEditableTextIface* iface) {
  iface->set_text_contents = EditSetContents;
  iface->insert_text = EditInsert;
  iface->delete_text = EditDelete;
}

// AtkSelection: the selected line of a list or a menu.

gboolean SelectionAdd(AtkSelection* selection, gint index) {
  // Refuses an index with no line, and a defunct list.
  VuskNode* self = AsNode(selection);
  const AccessibleNode* child = ChildOf(NodeOf(selection), index);
  // Choosing a line is clicking it.
  return self && child && self->tree->Act(&HostSink::HostAccessibleClick, child->key);
}

gboolean SelectionClear(AtkSelection*) {
  return FALSE;
}

const AccessibleNode* SelectedChild(AtkSelection* selection) {
  const AccessibleNode* node = NodeOf(selection);
  if (!node) return nullptr;
  for (const AccessibleNode& child : node->children)
    if (child.states & host::kAccSelected) return &child;
  return nullptr;
}

AtkObject* SelectionRef(AtkSelection* selection, gint index) {
  VuskNode* self = AsNode(selection);
  const AccessibleNode* child = SelectedChild(selection);
  // Only index 0 can name the selected line; its object is made if the reader has not asked for it
  // yet.
  return self && child && index == 0 ? Ref(self->tree->Object(child->key)) : nullptr;
}

gint SelectionCount(AtkSelection* selection) {
  return SelectedChild(selection) ? 1 : 0;
}

gboolean SelectionIsSelected(AtkSelection* selection, gint index) {
  const AccessibleNode* child = ChildOf(NodeOf(selection), index);
  return child && (child->states & host::kAccSelected);
}

void NodeSelectionInit(AtkSelectionIface* iface) {
  iface->add_selection = SelectionAdd;
  iface->clear_selection = SelectionClear;
  iface->ref_selection = SelectionRef;
  iface->get_selection_count = SelectionCount;
  iface->is_child_selected = SelectionIsSelected;
}

}  // namespace

extern "C" {

// Every node object is a component and offers the action interface; the subtypes below add text or
// selection, as AccessibleTree::Object chooses by role.
G_DEFINE_TYPE_WITH_CODE(VuskNode, vusk_node, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, NodeComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, NodeActionInit))

static void vusk_node_init(VuskNode*) {}

static void vusk_node_class_init(VuskNodeClass* klass) {
  SetObjectFunctions(ATK_OBJECT_CLASS(klass));
  // Overrides only the index; the parent link is set by atk_object_set_parent when the tree makes
  // the object.
  ATK_OBJECT_CLASS(klass)->get_index_in_parent = NodeGetIndexInParent;
}

G_DEFINE_TYPE_WITH_CODE(VuskTextNode, vusk_text_node, vusk_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, NodeTextInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, NodeEditableInit))

static void vusk_text_node_init(VuskTextNode*) {}
static void vusk_text_node_class_init(VuskTextNodeClass*) {}

G_DEFINE_TYPE_WITH_CODE(VuskListNode, vusk_list_node, vusk_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, NodeSelectionInit))

static void vusk_list_node_init(VuskListNode*) {}
static void vusk_list_node_class_init(VuskListNodeClass*) {}

}  // extern "C"

namespace host {

// Windows made here get our accessible, which reports the role, name and modality of the window
// shown in their drawing area.
GtkWidget* NewAccessibleWindow(GtkWindowType type) {
  return GTK_WIDGET(g_object_new(vusk_window_get_type(), "type", type, nullptr));
}

// The drawing area whose accessible speaks for the window once an AccessibleTree is attached to
// it.
GtkWidget* NewAccessibleArea() {
  return GTK_WIDGET(g_object_new(vusk_area_get_type(), nullptr));
}

AccessibleTree::AccessibleTree(GtkHost& host, HWND top, GtkWidget* area)
    : m_host(host), m_top(top), m_area(area) {
  // Links the area to this tree, so that its accessible and the window's accessible can find the
  // description.
  g_object_set_data(G_OBJECT(area), kTreeKey, this);
}

AccessibleTree::~AccessibleTree() {
  // A pending flush would otherwise run on a destroyed tree, so its idle source is removed first.
  if (m_flush) g_source_remove(m_flush);
  // Unlinks the area, so that its accessible reports no description from now on.
  if (m_area) g_object_set_data(G_OBJECT(m_area), kTreeKey, nullptr);
  // Objects a screen reader still holds answer as defunct from now on.
  for (auto& [key, object] : m_objects) {
    // Cleared before the notification, so questions from then on see a defunct object; the unref
    // then drops the map's reference.
    AsNode(object)->tree = nullptr;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(object);
  }
}

AccessibleTree* AccessibleTree::Of(GtkWidget* area) {
  return static_cast<AccessibleTree*>(g_object_get_data(G_OBJECT(area), kTreeKey));
}

bool AccessibleTree::Refresh() {
  // The description is asked for once and kept; a false answer from HostDescribe leaves it
  // invalid, so the next call asks again.
  if (!m_valid) m_valid = m_host.CallSink(&HostSink::HostDescribe, m_top, &m_current);
  return m_valid;
}

const AccessibleNode* AccessibleTree::Node(const AccessibleKey& key) {
  // The first question from a screen reader turns on change tracking in Changed.
  m_asked = true;
  return Refresh() ? m_current.Find(key) : nullptr;
}

// Finds the parent key and the index of `key` among its parent's children. Example: the third of
// the window's controls gives the window's key and index 2.
bool AccessibleTree::Parent(const AccessibleKey& key, AccessibleKey* parent, int* index) {
  m_asked = true;
  if (!Refresh()) return false;
  const auto placeIn = [&](const AccessibleNode& node) {
    for (size_t i = 0; i < node.children.size(); ++i) {
      if (node.children[i].key != key) continue;
      *parent = node.key;
      *index = static_cast<int>(i);
      return true;
    }
    return false;
  };
  // Two levels at most: the window's controls, and the lines of a list.
  return placeIn(m_current) ||
         std::any_of(m_current.children.begin(), m_current.children.end(), placeIn);
}

AtkObject* AccessibleTree::Object(const AccessibleKey& key) {
  // The window itself is the area's accessible, which GTK owns; it is never put in the map.
  if (key == AccessibleKey{m_top, -1}) return m_area ? gtk_widget_get_accessible(m_area) : nullptr;
  // Each node gets one object, kept with the reference g_object_new gave until the node leaves or
  // the tree is destroyed.
  if (auto it = m_objects.find(key); it != m_objects.end()) return it->second;
  const AccessibleNode* node = Node(key);
  AccessibleKey parentKey;
  int index = 0;
  if (!node || !Parent(key, &parentKey, &index)) return nullptr;
  GType type = vusk_node_get_type();
  // Labels and edits get the text interfaces, lists and menus the selection one, and other roles
  // the plain node.
  if (node->role == AccessibleRole::Label || node->role == AccessibleRole::Text)
    type = vusk_text_node_get_type();
  if (node->role == AccessibleRole::List || node->role == AccessibleRole::Menu)
    type = vusk_list_node_get_type();
  auto* object = static_cast<VuskNode*>(g_object_new(type, nullptr));
  object->tree = this;
  object->window = key.window;
  object->item = key.item;
  AtkObject* atk = ATK_OBJECT(object);
  atk_object_initialize(atk, nullptr);
  // Stored before the parent is made, which may recurse up through Object for the list or window
  // above.
  m_objects[key] = atk;
  atk_object_set_parent(atk, Object(parentKey));
  return atk;
}

bool AccessibleTree::Origin(AtkCoordType type, int* x, int* y) const {
  GdkWindow* client = m_area ? gtk_widget_get_window(m_area) : nullptr;
  if (!client) return false;
  // Screen coordinates of the client area; window coordinates are then taken relative to its
  // top-level GdkWindow.
  gdk_window_get_origin(client, x, y);
  if (type == ATK_XY_WINDOW) {
    int wx = 0;
    int wy = 0;
    gdk_window_get_origin(gdk_window_get_toplevel(client), &wx, &wy);
    *x -= wx;
    *y -= wy;
  }
  return true;
}

void AccessibleTree::Changed(const AccessibleEvent& event) {
  // Until a screen reader has asked about the window there is nothing to
  // tell, and nothing is described.
  if (!m_asked || !m_area) return;
  // A burst of changes (a folder of a thousand files filling the list) is
  // told once, when the program next waits: the description as it was is
  // kept for the comparison, and questions meanwhile get the new one.
  if (m_pending.empty()) {
    // Only the description from before the first event of a burst is kept, and only if there was a
    // valid one; otherwise Flush has nothing to compare.
    if (m_valid) m_before = m_current;
    // One idle source per burst; m_flush lets the destructor cancel it.
    m_flush = g_idle_add(&AccessibleTree::OnFlush, this);
  }
  m_valid = false;
  m_pending.push_back(event);
}

gboolean AccessibleTree::OnFlush(gpointer self) {
  auto* tree = static_cast<AccessibleTree*>(self);
  // Cleared first: the source ends by returning G_SOURCE_REMOVE, and the destructor must not
  // remove it again.
  tree->m_flush = 0;
  tree->Flush();
  return G_SOURCE_REMOVE;
}

void AccessibleTree::Flush() {
  // Taking the queue and the snapshot empties them, so a Changed during this flush starts a new
  // burst with its own idle source.
  const std::vector<AccessibleEvent> events = std::exchange(m_pending, {});
  const std::optional<AccessibleNode> before = std::exchange(m_before, std::nullopt);
  // If the window cannot be described now, the burst is dropped.
  if (!Refresh()) return;
  if (before) Compare(*before);
  AccessibleKey lastFocus;
  for (const AccessibleEvent& event : events) {
    // The focus goes to an object that may not have been asked for yet; an
    // activated window brings back the focus of the control it had.
    if (event.kind == AccessibleEventKind::FocusChanged) lastFocus = event.key;
    if (event.kind == AccessibleEventKind::Activated) {
      for (const AccessibleNode& child : m_current.children)
        if (child.states & kAccFocused) lastFocus = child.key;
    }
  }
  // Only the last focus of the burst is told, and only if the node still holds the focus in the
  // new description.
  if (const AccessibleNode* node = lastFocus.window ? m_current.Find(lastFocus) : nullptr) {
    if (node->states & kAccFocused) {
      if (AtkObject* object = Object(lastFocus))
        atk_object_notify_state_change(object, ATK_STATE_FOCUSED, TRUE);
    }
  }
  // One selection-changed per window, however many events the burst held for it.
  std::set<HWND> told;
  for (const AccessibleEvent& event : events) {
    if (event.kind != AccessibleEventKind::SelectionChanged) continue;
    if (!told.insert(event.key.window).second) continue;
    // The signal goes to the object keyed by the event's window with item -1: the area's
    // accessible for the top-level, or the list's own node.
    if (AtkObject* object = Object(AccessibleKey{event.key.window, -1}))
      g_signal_emit_by_name(object, "selection-changed");
  }
}

void AccessibleTree::Compare(const AccessibleNode& before) {
  // Lines that are gone leave their list; new lines join it.
  std::vector<AccessibleKey> gone;
  // Keys are collected first, since erasing from m_objects inside the loop over it would break the
  // iteration.
  for (auto& [key, object] : m_objects)
    if (!m_current.Find(key)) gone.push_back(key);
  for (const AccessibleKey& key : gone) {
    AtkObject* object = m_objects[key];
    m_objects.erase(key);
    // The parent is read before the unref may free the object.
    AtkObject* parent = atk_object_get_parent(object);
    AsNode(object)->tree = nullptr;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    if (parent) g_signal_emit_by_name(parent, "children-changed::remove", key.item, object);
    g_object_unref(object);
  }
  // Only the window's direct children, such as list controls, are checked for new lines, and only
  // those that already have an object; lost lines are handled as gone keys above. Example: a list
  // grown from 3 to 5 lines emits add for indices 3 and 4, making their objects.
  for (const AccessibleNode& after : m_current.children) {
    const AccessibleNode* old = before.Find(after.key);
    if (!old || old->children.size() >= after.children.size()) continue;
    auto it = m_objects.find(after.key);
    if (it == m_objects.end()) continue;
    for (size_t i = old->children.size(); i < after.children.size(); ++i)
      g_signal_emit_by_name(it->second, "children-changed::add", static_cast<gint>(i),
                            Object(after.children[i].key));
  }
  // Names, texts, carets and states of the objects a screen reader knows.
  if (const AccessibleNode* old = before.Find(m_current.key))
    Emit(gtk_widget_get_accessible(m_area), *old, m_current);
  // Only objects whose node is in both descriptions are compared; objects made since the snapshot
  // have no old node and stay silent.
  for (auto& [key, object] : m_objects) {
    const AccessibleNode* old = before.Find(key);
    const AccessibleNode* now = m_current.Find(key);
    if (old && now) Emit(object, *old, *now);
  }
}

void AccessibleTree::Emit(AtkObject* object, const AccessibleNode& before,
                          const AccessibleNode& after) {
  if (before.name != after.name) g_object_notify(G_OBJECT(object), "accessible-name");
  // A text change is told as the whole old text deleted and the whole new text inserted, both from
  // 0, in characters. Example: "ab" to "abc" sends delete 0, 2 and then insert 0, 3.
  if (before.text != after.text && ATK_IS_TEXT(object)) {
    const std::string oldText = Valid(before.text);
    const std::string newText = Valid(after.text);
    g_signal_emit_by_name(object, "text-changed::delete", 0, Length(oldText));
    g_signal_emit_by_name(object, "text-changed::insert", 0, Length(newText));
  }
  // Caret and selection are told only for edits, the one role that keeps them.
  if (after.role == AccessibleRole::Text && before.caret != after.caret)
    g_signal_emit_by_name(object, "text-caret-moved", after.caret);
  if (after.role == AccessibleRole::Text &&
      (before.selectionStart != after.selectionStart || before.selectionEnd != after.selectionEnd))
    g_signal_emit_by_name(object, "text-selection-changed");
  const unsigned changed = before.states ^ after.states;
  for (const StateBit& s : kStates) {
    if (!(changed & s.bit)) continue;
    // The focus gained is told once the focus event arrives; the bridge has
    // no name for a change of the default state (its state set has it).
    if (s.bit == kAccFocused && (after.states & s.bit)) continue;
    if (s.bit == kAccDefault) continue;
    atk_object_notify_state_change(object, s.state, (after.states & s.bit) != 0);
  }
}

}  // namespace host
