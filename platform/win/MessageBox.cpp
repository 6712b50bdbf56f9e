// Message boxes: a caption, an optional system icon, the text and an OK
// button, sized to the text and centred over the owner. They run a modal
// loop of the window system's own; the owner is disabled while one is up.

#include <algorithm>

#include "platform/win/Internals.h"
#include "platform/win/ModalLoop.h"

namespace win {

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;

LRESULT MessageBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Both OK and Cancel end the modal loop by setting endRequested. Everything else goes to the
      // dialog default.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
        FromHandle(hwnd)->endRequested = true;
      return 0;
    default: return DefDlgProcA(hwnd, message, wParam, lParam);
  }
}

UINT IconFor(UINT type) {
  // Only these four icon types are recognised. Any other value gives 0, meaning no icon, and the
  // text starts at the left margin.
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return 0;
  }
}

}  // namespace

}  // namespace win

using win::FromHandle;
using win::kIconSize;
using win::kMargin;
using win::Window;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  // The owner is narrowed to its top-level window, which is disabled while the box is up and which
  // the box is centred over.
  if (owner) owner = GetTopLevel(owner);
  std::string body = text ? text : "";
  auto font = win::OpenSystemDialogFont();
  const RECT work = win::WorkAreaOf(nullptr);

  UINT iconId = win::IconFor(type);
  // Converts dialog units to pixels with rounding: the button is 50 units wide and 14 high. For
  // example, with BaseUnitX 8, (400+2)/4 gives 100.
  int buttonW = (50 * font->BaseUnitX() + 2) / 4;
  int buttonH = (14 * font->BaseUnitY() + 4) / 8;
  // Text wraps at 5/8 of the work area width, but never below 200 pixels. On a work area 1920 wide
  // this gives 1200.
  int maxTextW = std::max(200, static_cast<int>(work.right - work.left) * 5 / 8);
  SIZE line = font->MeasureLine(body, false);
  // Short text takes only its one-line width plus 2.
  int textW = std::min(static_cast<int>(line.cx) + 2, maxTextW);
  // The text area is at least one line high, even for empty text.
  int textH = std::max(font->MeasureWrappedHeight(body, textW, false), font->Height());
  int textX = kMargin + (iconId ? kIconSize + kMargin : 0);
  // Text shorter than the icon is centred against it. For example, textH 16 gives textY
  // 12+(32-16)/2=20.
  int textY = kMargin + (iconId && textH < kIconSize ? (kIconSize - textH) / 2 : 0);
  int contentH = std::max(iconId ? kIconSize : 0, textY - kMargin + textH);
  // The box is wide enough for either the text with its margins or the button with its margins.
  int width = std::max(textX + textW + kMargin, buttonW + 2 * kMargin);
  int height = kMargin + contentH + kMargin + buttonH + kMargin;

  RECT client{0, 0, width, height};
  Window* box = win::CreateTopLevelWindow(
      win::WindowClass::MessageBox, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME,
      caption ? caption : "", client, owner, win::MessageBoxProc, 0, host::TopLevelKind::Dialog);
  box->font = font;
  HWND hbox = box->handle;
  // The controls are placed in pixels here, so their templates carry no place.
  if (iconId) {
    win::CreateControl(box, {"STATIC", IDC_STATIC, WS_VISIBLE | SS_ICON, 0, 0, 0, 0, 0, "", iconId},
                       RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize});
  }
  win::CreateControl(
      box, {"STATIC", 0xFFFF, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, 0, body.c_str()},
      RECT{textX, textY, textX + textW, textY + textH});
  const int buttonX = (width - buttonW) / 2;
  const int buttonY = height - kMargin - buttonH;
  HWND ok = win::CreateControl(
      box, {"BUTTON", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0, 0, "OK"},
      RECT{buttonX, buttonY, buttonX + buttonW, buttonY + buttonH});
  CenterWindowOver(hbox, owner);
  ShowWindow(hbox, SW_SHOW);
  SetFocus(ok);
  win::ModalLoop loop(owner, win::DialogKeys(hbox));
  loop.Run(&box->endRequested, hbox);
  loop.ReleaseOwner();
  DestroyWindow(hbox);
  // The result is IDOK whatever the type flags ask for, and whichever way the box was closed.
  return IDOK;
}
