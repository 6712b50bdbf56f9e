// The accessibility description of a top-level window, built from the same
// description the renderer draws (so every bound is where the control is
// seen), the screen reader's actions on it, and the change events told to
// the host. An action never runs a window procedure from inside the host:
// a click is the input a mouse click makes, a focus move and an edit are
// posted messages, so the program meets them in its own loop as it would
// meet a person's keys and clicks.

#include <algorithm>
#include <string>
#include <utility>

#include "platform/base/MnemonicText.h"
#include "platform/base/Utf8.h"
#include "platform/render/ControlGeometry.h"
#include "platform/win/Internals.h"

namespace win {

namespace {

using host::AccessibleNode;
using host::AccessibleRole;

// A caption without its mnemonic marker: "&x" shows x, "&&" one ampersand.
std::string WithoutMarker(const std::string& text) {
  return base::MnemonicText(text, true).Display();
}

// A menu line's label, without the accelerator text after a tab.
std::string MenuLabel(const std::string& text) {
  return WithoutMarker(text.substr(0, text.find('\t')));
}

unsigned BaseStates(const Window* w, bool topEnabled) {
  unsigned states = 0;
  if (w->Enabled()) states |= host::kAccEnabled;
  if (w->Enabled() && topEnabled) states |= host::kAccSensitive;
  if (w->Visible()) states |= host::kAccVisible | host::kAccShowing;
  return states;
}

bool IsModal(const Window* top) {
  return top->cls != WindowClass::PopupMenu &&
         ((top->style & DS_MODALFRAME) != 0 || (top->exStyle & WS_EX_DLGMODALFRAME) != 0);
}

// Characters before byte offset `bytes` of UTF-8 `text`.
int CharacterCount(const std::string& text, int bytes) {
  const auto end = text.begin() + std::clamp(bytes, 0, static_cast<int>(text.size()));
  return static_cast<int>(std::count_if(text.begin(), end, [](char c) {
    return !base::IsUtf8Continuation(static_cast<unsigned char>(c));
  }));
}

// A list of up to this many lines is described whole. A longer one (a
// playlist can hold a million entries) is described around what is in
// view: the lines shown, kListMargin lines either side, and the caret and
// selected lines wherever they are. A screen reader moving through the
// list moves the view, and the described lines with it.
constexpr int kListDescribedWhole = 1000;
constexpr int kListMargin = 250;

std::vector<int> DescribedLines(const Window* list, int page) {
  const auto count = static_cast<int>(list->items.size());
  std::vector<int> lines;
  if (count <= kListDescribedWhole) {
    for (int i = 0; i < count; ++i) lines.push_back(i);
    return lines;
  }
  const int first = std::clamp(list->topIndex - kListMargin, 0, count);
  const int last = std::clamp(list->topIndex + page + kListMargin, first, count);
  for (const int extra : {list->caretIndex, list->selected}) {
    if (extra >= 0 && extra < count && (extra < first || extra >= last)) lines.push_back(extra);
  }
  for (int i = first; i < last; ++i) lines.push_back(i);
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

AccessibleNode DescribeChild(Window* c, const Window* top, const std::string& labelName) {
  const render::ItemView view = DescribeControl(c);
  AccessibleNode node;
  node.key = host::AccessibleKey{c->handle, -1};
  node.bounds = view.rect;
  node.states = BaseStates(c, top->Enabled());
  const bool focusable = c->Enabled() && c->Visible() && top->Enabled();
  if (view.focused) node.states |= host::kAccFocused;
  switch (c->cls) {
    case WindowClass::Button:
      node.role = AccessibleRole::PushButton;
      node.name = WithoutMarker(c->text);
      node.clickable = true;
      if (focusable) node.states |= host::kAccFocusable;
      if (view.defaultButton) node.states |= host::kAccDefault;
      if (view.pressed) node.states |= host::kAccPressed;
      break;
    case WindowClass::Static:
      if ((c->style & SS_TYPEMASK) == SS_ICON) {
        node.role = AccessibleRole::Icon;
      } else {
        node.role = AccessibleRole::Label;
        node.text = view.prefix ? WithoutMarker(c->text) : c->text;
        node.name = node.text;
      }
      break;
    case WindowClass::ListBox: {
      node.role = AccessibleRole::List;
      node.name = labelName;
      node.clickable = false;
      if (focusable) node.states |= host::kAccFocusable;
      const RECT lines = render::ListLinesRect(view);
      const int page = ListBoxPage(c);
      for (const int index : DescribedLines(c, page)) {
        const auto i = static_cast<size_t>(index);
        AccessibleNode item;
        item.key = host::AccessibleKey{c->handle, index};
        item.role = AccessibleRole::ListItem;
        item.name = std::string(c->items[i]);
        item.clickable = true;
        const int y = lines.top + (index - c->topIndex) * view.itemHeight;
        item.bounds = RECT{lines.left, y, lines.right, y + view.itemHeight};
        item.states =
            host::kAccSelectable | (node.states & (host::kAccEnabled | host::kAccSensitive));
        if (c->Visible()) item.states |= host::kAccVisible;
        if (c->Visible() && index >= c->topIndex && index < c->topIndex + page)
          item.states |= host::kAccShowing;
        if (index == c->selected) item.states |= host::kAccSelected;
        if (focusable) item.states |= host::kAccFocusable;
        if (view.focused && index == c->caretIndex) item.states |= host::kAccFocused;
        node.children.push_back(std::move(item));
      }
      break;
    }
    case WindowClass::Edit:
      node.role = AccessibleRole::Text;
      node.name = labelName;
      node.text = c->text;
      node.states |= host::kAccEditable | host::kAccSingleLine;
      if (focusable) node.states |= host::kAccFocusable;
      node.caret = CharacterCount(c->text, c->caret);
      node.selectionStart = CharacterCount(c->text, std::min(c->caret, c->anchor));
      node.selectionEnd = CharacterCount(c->text, std::max(c->caret, c->anchor));
      break;
    default:
      node.role = AccessibleRole::Label;
      node.name = c->text;
      break;
  }
  return node;
}

void DescribeMenuLines(Window* popup, AccessibleNode& root) {
  render::SceneView scene;
  DescribeMenu(popup, scene);
  for (size_t i = 0; i < scene.menu.size(); ++i) {
    const render::MenuLineView& line = scene.menu[i];
    AccessibleNode item;
    item.key = host::AccessibleKey{popup->handle, static_cast<int>(i)};
    item.role = line.separator ? AccessibleRole::Separator : AccessibleRole::MenuItem;
    item.name = line.separator ? "" : MenuLabel(line.text);
    item.bounds = line.rect;
    item.states = host::kAccVisible | host::kAccShowing;
    if (!line.separator) {
      item.states |= host::kAccSelectable | host::kAccFocusable;
      if (line.enabled) item.states |= host::kAccEnabled | host::kAccSensitive;
      if (line.highlighted) item.states |= host::kAccSelected | host::kAccFocused;
      item.clickable = line.enabled;
    }
    root.children.push_back(std::move(item));
  }
}

}  // namespace

bool DescribeAccessible(Window* top, AccessibleNode* root) {
  if (!top || top->destroyed || top->IsChild() || !root) return false;
  *root = AccessibleNode{};
  root->key = host::AccessibleKey{top->handle, -1};
  root->bounds = RectInTopLevel(top);
  root->states = BaseStates(top, true);
  if (GetActiveWindow() == top->handle) root->states |= host::kAccActive;
  switch (top->cls) {
    case WindowClass::PopupMenu:
      root->role = AccessibleRole::Menu;
      DescribeMenuLines(top, *root);
      return true;
    case WindowClass::MessageBox: root->role = AccessibleRole::Alert; break;
    default: root->role = AccessibleRole::Dialog; break;
  }
  root->name = top->text;
  if (IsModal(top)) root->states |= host::kAccModal;
  if (top->minimized) root->states &= ~host::kAccShowing;
  // A label names the control its mnemonic gives the focus to: the next
  // tab stop after it (a list or an edit; a button has its own caption).
  std::string pendingLabel;
  for (Window* c : top->children) {
    if (c->destroyed) continue;
    const bool labelled = (c->style & WS_TABSTOP) && c->cls != WindowClass::Static;
    const std::string name = labelled ? std::exchange(pendingLabel, {}) : std::string();
    root->children.push_back(DescribeChild(c, top, name));
    if (IsPrefixedLabel(c) && c->Visible()) pendingLabel = WithoutMarker(c->text);
  }
  // A message box reads as its text.
  if (top->cls == WindowClass::MessageBox) {
    for (const AccessibleNode& child : root->children)
      if (child.role == AccessibleRole::Label && !child.text.empty()) root->text = child.text;
  }
  return true;
}

void NotifyAccessible(Window* w, host::AccessibleEventKind kind, int item, unsigned state,
                      bool value) {
  host::Host* h = host::GetHost();
  if (!h || !w || w->destroyed) return;
  Window* top = TopLevelOf(w);
  if (!top || top->destroyed) return;
  h->AccessibleChanged(top->handle,
                       host::AccessibleEvent{
                           .kind = kind, .key = {w->handle, item}, .state = state, .value = value});
}

bool AccessibleClickPoint(Window* top, const host::AccessibleKey& key, POINT* point) {
  Window* w = FromHandle(key.window);
  if (!top || !w || w->destroyed || TopLevelOf(w) != top) return false;
  AccessibleNode root;
  if (key.item >= 0 && w->cls == WindowClass::ListBox) {
    // A line out of view is scrolled in first, as a person would.
    if (key.item >= static_cast<int>(w->items.size())) return false;
    const int page = ListBoxPage(w);
    if (key.item < w->topIndex || key.item >= w->topIndex + page) {
      w->topIndex = std::clamp(key.item, 0, std::max(0, static_cast<int>(w->items.size()) - page));
      InvalidateTopLevel(w);
    }
  }
  if (!DescribeAccessible(top, &root)) return false;
  const AccessibleNode* node = root.Find(key);
  if (!node || !node->clickable) return false;
  *point = POINT{(node->bounds.left + node->bounds.right) / 2,
                 (node->bounds.top + node->bounds.bottom) / 2};
  return true;
}

bool AccessibleFocus(Window* top, const host::AccessibleKey& key) {
  Window* w = FromHandle(key.window);
  if (!top || !w || w->destroyed || !w->IsChild() || TopLevelOf(w) != top) return false;
  if (!w->Enabled() || !w->Visible() || !top->Enabled()) return false;
  if (w->cls == WindowClass::Static) return false;
  // The dialog moves its own focus, as a mnemonic key would.
  PostMessageA(top->handle, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w->handle), TRUE);
  return true;
}

bool AccessibleEdit(Window* top, const host::AccessibleKey& key, int start, int end,
                    std::string_view text, bool select) {
  Window* w = FromHandle(key.window);
  if (!top || !w || w->destroyed || w->cls != WindowClass::Edit || TopLevelOf(w) != top)
    return false;
  if (!w->Enabled() || !top->Enabled()) return false;
  w->pendingEdits.push_back(
      PendingEdit{std::min(start, end), std::max(start, end), std::string(text), select});
  PostMessageA(w->handle, kAccessibleEditMessage, 0, 0);
  return true;
}

}  // namespace win
