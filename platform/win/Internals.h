#pragma once
// What the parts of the window system share among themselves: the control
// classes, the window system's state (focus, activation, capture) and the
// connection to the host. The program and the framework use WinApi.h; only
// the window system and the tests that look inside it include this.

#include <string>
#include <string_view>

#include "platform/host/Host.h"
#include "platform/render/Scene.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowRecord.h"

namespace win {

LRESULT ButtonWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditWindowProc(HWND, UINT, WPARAM, LPARAM);

// The deepest visible child of `parent` at x, y of its client area (the
// topmost where children overlap), or nullptr.
Window* ChildAt(Window* parent, int x, int y);

// Creates the control that `item` describes (its place aside) at `rect`, in
// `dialog`'s client pixels; nullptr for a class we do not have.
HWND CreateControl(Window* dialog, const base::DialogItemTemplate& item, RECT rect);

// Creates a top-level window of ours and its host window (hidden).
Window* CreateTopLevelWindow(WindowClass cls, DWORD style, DWORD exStyle, const char* caption,
                             RECT client, HWND owner, WNDPROC proc, LPARAM userData,
                             host::TopLevelKind kind);

// The font of the top-level window that contains `window`.
const render::Font& FontOf(Window* window);
std::shared_ptr<const render::Font> OpenDialogFont(const char* face, int pointSize, int weight,
                                                   bool italic);
// The font of the window system's own dialogs (message boxes, the file
// dialog) and of a dialog whose template names none: the classic Japanese
// dialog font, which the program's own templates name too.
constexpr const char* kSystemDialogFace = "ＭＳ Ｐゴシック";
constexpr int kSystemDialogPointSize = 9;
std::shared_ptr<const render::Font> OpenSystemDialogFont();

// Describes `top`'s client area for the renderer.
render::SceneView BuildScene(Window* top);
// Describes one control, in its top-level's client pixels; the list box
// hit-tests against the same description the renderer draws.
render::ItemView DescribeControl(Window* control);
// Describes the lines of a popup menu window.
void DescribeMenu(Window* popup, render::SceneView& scene);
// Lines that fit in a list box.
int ListBoxPage(Window* list);

// The picture of `icon` nearest to `size` pixels.
render::IconRef IconRefOf(HICON icon, int size);

// Copies as much of `text` as fits into `buffer` of `size` bytes, with the
// terminating NUL; returns the bytes copied without it.
int CopyText(const std::string& text, char* buffer, int size);

// A static control that shows text with an "&" mnemonic.
bool IsPrefixedLabel(const Window* w);
// The push button that Enter would press in `dialog`, drawn with the dark frame.
Window* CurrentDefaultButton(Window* dialog);

// The key message for a press or release of `vk` with the kMod* keys
// `modifiers` held.
struct KeyMessage {
  UINT message = 0;  // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP
  LPARAM lParam = 0;
};
KeyMessage KeyMessageFor(UINT vk, bool pressed, unsigned modifiers);

// The kMod* bit that modifier key `vk` stands for, or 0.
unsigned ModifierOfKey(UINT vk);

// Posts a message carrying the modifier keys `modifiers`: for an input
// message, the keys held when it was made. Any thread may call it.
void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, unsigned modifiers);
// The modifier keys of the input message being handled.
unsigned CurrentModifiers();

// Moves the focus on from a control that lost it by being disabled, to the
// control itself if it is enabled again or else to the next tab stop of its
// dialog; nothing when the focus went elsewhere meanwhile. The message queue
// calls it before it hands out a message.
void RestoreLostFocus();

// Accessibility. Describes `top` and its controls for a screen reader;
// false when it is not a top-level window of ours.
bool DescribeAccessible(Window* top, host::AccessibleNode* root);
// Tells the host that something in the description of `w` (line `item` of
// it, for lists and menus) changed.
void NotifyAccessible(Window* w, host::AccessibleEventKind kind, int item = -1, unsigned state = 0,
                      bool value = false);
// Where a screen reader's click on `key` lands, in client pixels of `top`;
// false when the node offers no click.
bool AccessibleClickPoint(Window* top, const host::AccessibleKey& key, POINT* point);
// Posts the focus move to `key` to its dialog; false when it cannot take it.
bool AccessibleFocus(Window* top, const host::AccessibleKey& key);
// Queues an edit of characters [start, end) of an edit control (replaced by
// `text`, or selected) and posts kAccessibleEditMessage to carry it out.
bool AccessibleEdit(Window* top, const host::AccessibleKey& key, int start, int end,
                    std::string_view text, bool select);
constexpr UINT kAccessibleEditMessage = 0x03F1;

// Activation without echoing it back to the host (the host told us).
void ActivateFromHost(Window* top);
// Minimises or restores top-level `top`; `tellHost` false when the host
// told us.
void SetMinimized(Window* top, bool minimized, bool tellHost);

// The work area of the monitor that shows most of top-level `top`, or of
// the main monitor for null.
RECT WorkAreaOf(HWND top);

}  // namespace win
