// Dialogs from templates, dialog units, the dialog procedure's defaults and
// the dialog manager: Tab and Shift+Tab over tab stops in template order,
// arrow keys inside a group, Enter to the focused or default push button,
// Escape as the cancel command, Alt+letter mnemonics.

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

#include "platform/base/AsciiCase.h"
#include "platform/base/MnemonicText.h"
#include "platform/base/ScreenFallbacks.h"
#include "platform/win/Internals.h"
#include "platform/win/ModalLoop.h"

namespace win {

namespace {

int MulDiv(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  return static_cast<int>((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

bool Focusable(const Window* w) {
  return w && w->Visible() && w->Enabled();
}

bool IsTabStop(const Window* w) {
  return Focusable(w) && (w->style & WS_TABSTOP);
}

bool IsPushButton(const Window* w) {
  return w && w->cls == WindowClass::Button &&
         ((w->style & BS_TYPEMASK) == BS_PUSHBUTTON ||
          (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}

bool HandleMnemonic(Window* dialog, int ch) {
  ch = base::FoldAscii(ch);
  auto& kids = dialog->children;
  for (auto it = kids.begin(); it != kids.end(); ++it) {
    Window* c = *it;
    if (!c->Visible()) continue;
    const bool prefixed = c->cls == WindowClass::Button || IsPrefixedLabel(c);
    if (!prefixed || base::MnemonicKey(c->text) != ch) continue;
    if (c->cls == WindowClass::Static) {
      // A label hands the focus to the next control that can take it.
      auto next = std::find_if(it + 1, kids.end(), IsTabStop);
      if (next != kids.end()) SetFocus((*next)->handle);
      return true;
    }
    if (!c->Enabled()) return true;
    SetFocus(c->handle);
    SendMessageA(c->handle, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

// Enter, Escape and the close box: BN_CLICKED for button `id`, unless it is disabled.
void PressButton(Window* dialog, int id) {
  HWND control = GetDlgItem(dialog->handle, id);
  Window* c = FromHandle(control);
  if (c && !c->Enabled()) return;
  SendMessageA(dialog->handle, WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED),
               reinterpret_cast<LPARAM>(control));
}

// Dialog units to pixels: a quarter of the average character width
// across, an eighth of the character height down.
RECT DialogUnitsToPixels(RECT r, int baseUnitX, int baseUnitY) {
  return RECT{MulDiv(r.left, baseUnitX, 4), MulDiv(r.top, baseUnitY, 8),
              MulDiv(r.right, baseUnitX, 4), MulDiv(r.bottom, baseUnitY, 8)};
}

// The first control of kids[begin, end) after kids[index] (before it when
// `previous`) that `take` accepts, wrapping round; kids[index] itself last.
Window* NextInCycle(const std::vector<Window*>& kids, size_t begin, size_t end, size_t index,
                    bool previous, bool (*take)(const Window*)) {
  const size_t n = end - begin;
  for (size_t step = 1; step <= n; ++step) {
    Window* c = kids[begin + (index - begin + (previous ? n - step : step)) % n];
    if (take(c)) return c;
  }
  return nullptr;
}

void FocusControl(Window* control) {
  if (!control) return;
  SetFocus(control->handle);
  LRESULT code = SendMessageA(control->handle, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_HASSETSEL) SendMessageA(control->handle, EM_SETSEL, 0, -1);
}

}  // namespace

std::shared_ptr<const render::Font> OpenDialogFont(const char* face, int pointSize, int weight,
                                                   bool italic) {
  static std::map<std::tuple<std::string, int, int, bool, double>,
                  std::shared_ptr<const render::Font>>
      cache;
  double dpi = host::GetHost() ? host::GetHost()->Dpi() : base::kClassicDpi;
  auto key = std::make_tuple(std::string(face ? face : ""), pointSize, weight, italic, dpi);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  render::FontRequest request;
  request.face = std::get<0>(key);
  request.pointSize = pointSize;
  request.weight = weight;
  request.italic = italic;
  auto font = render::Font::Open(request, dpi);
  cache.emplace(key, font);
  return font;
}

std::shared_ptr<const render::Font> OpenSystemDialogFont() {
  return OpenDialogFont(kSystemDialogFace, kSystemDialogPointSize, 400, false);
}

const render::Font& FontOf(Window* window) {
  Window* top = TopLevelOf(window);
  if (!top->font) top->font = OpenSystemDialogFont();
  return *top->font;
}

bool IsPrefixedLabel(const Window* w) {
  return w->cls == WindowClass::Static && !(w->style & SS_NOPREFIX) &&
         (w->style & SS_TYPEMASK) != SS_ICON;
}

Window* CurrentDefaultButton(Window* dialog) {
  Window* focus = FromHandle(GetFocus());
  if (focus && IsPushButton(focus) && TopLevelOf(focus) == dialog) return focus;
  // Otherwise the default push button is the OK button.
  Window* ok = FromHandle(GetDlgItem(dialog->handle, IDOK));
  return IsPushButton(ok) ? ok : nullptr;
}

}  // namespace win

using win::FromHandle;
using win::Window;

HWND CreateDialogIndirectParamA(const base::DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                                LPARAM param) {
  if (!tmpl) return nullptr;
  auto font = win::OpenDialogFont(tmpl->fontFace, tmpl->pointSize, tmpl->weight, tmpl->italic);
  int bx = font->BaseUnitX();
  int by = font->BaseUnitY();
  const RECT work = win::WorkAreaOf(nullptr);
  int x = work.left + win::MulDiv(tmpl->x, bx, 4);
  int y = work.top + win::MulDiv(tmpl->y, by, 8);
  RECT client{x, y, x + win::MulDiv(tmpl->cx, bx, 4), y + win::MulDiv(tmpl->cy, by, 8)};
  Window* dlg = win::CreateTopLevelWindow(win::WindowClass::Dialog, tmpl->style, tmpl->exStyle,
                                          tmpl->caption, client, owner, proc ? proc : DefDlgProcA,
                                          param, host::TopLevelKind::Dialog);
  dlg->font = font;
  for (const auto& item : tmpl->items) {
    const RECT units{item.x, item.y, item.x + item.cx, item.y + item.cy};
    win::CreateControl(dlg, item, win::DialogUnitsToPixels(units, bx, by));
  }
  HWND first = GetNextDlgTabItem(dlg->handle, nullptr, FALSE);
  LRESULT setFocus =
      SendMessageA(dlg->handle, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!FromHandle(dlg->handle)) return nullptr;
  if (setFocus) win::FocusControl(FromHandle(first));
  if (tmpl->style & WS_VISIBLE) ShowWindow(dlg->handle, SW_SHOW);
  return dlg->handle;
}

LRESULT DefDlgProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* dlg = FromHandle(hwnd);
  if (!dlg) return 0;
  switch (message) {
    case WM_ACTIVATE:
      if (wParam == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) dlg->focusSaved = focus;
      } else if (Window* saved = FromHandle(dlg->focusSaved); saved && !saved->destroyed) {
        // A control disabled while the dialog was inactive hands the focus
        // on to the next tab stop.
        if (!win::Focusable(saved))
          saved = FromHandle(GetNextDlgTabItem(hwnd, saved->handle, FALSE));
        if (saved && win::Focusable(saved)) SetFocus(saved->handle);
      }
      return 0;
    case WM_SETFOCUS: {
      Window* saved = FromHandle(dlg->focusSaved);
      if (!saved || !win::Focusable(saved))
        saved = FromHandle(GetNextDlgTabItem(hwnd, nullptr, FALSE));
      if (saved) SetFocus(saved->handle);
      return 0;
    }
    case WM_CLOSE: win::PressButton(dlg, IDCANCEL); return 0;
    case WM_NEXTDLGCTL: {
      Window* target = lParam
                           ? FromHandle(reinterpret_cast<HWND>(wParam))
                           : FromHandle(GetNextDlgTabItem(hwnd, GetFocus(), wParam ? TRUE : FALSE));
      win::FocusControl(target);
      return 0;
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window* dlg = FromHandle(dialog);
  if (!dlg || dlg->children.empty()) return nullptr;
  // Tab order is template order. Without a current control the walk starts
  // at the end, so that it finds the first tab stop (or the last, going back).
  auto& kids = dlg->children;
  auto pos = std::find(kids.begin(), kids.end(), FromHandle(control));
  size_t index = pos != kids.end() ? static_cast<size_t>(pos - kids.begin())
                                   : (previous ? 0 : kids.size() - 1);
  Window* next = win::NextInCycle(kids, 0, kids.size(), index, previous, win::IsTabStop);
  return next ? next->handle : nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  Window* dlg = FromHandle(dialog);
  Window* current = FromHandle(control);
  if (!dlg || !current) return nullptr;
  auto& kids = dlg->children;
  auto pos = std::find(kids.begin(), kids.end(), current);
  if (pos == kids.end()) return nullptr;
  // The group runs from the control that starts it (or the first control)
  // up to the control before the next one that starts a group.
  size_t index = static_cast<size_t>(pos - kids.begin());
  size_t begin = index;
  while (begin > 0 && !(kids[begin]->style & WS_GROUP)) --begin;
  size_t end = index + 1;
  while (end < kids.size() && !(kids[end]->style & WS_GROUP)) ++end;
  Window* next = win::NextInCycle(kids, begin, end, index, previous, win::Focusable);
  return next ? next->handle : control;
}

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
  Window* dlg = FromHandle(dialog);
  if (!dlg || !msg || !msg->hwnd) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;

  LRESULT code = 0;
  bool isKey = msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (isKey && msg->hwnd != dialog)
    code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (code & DLGC_WANTMESSAGE) {
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
  }

  if (msg->message == WM_KEYDOWN) {
    bool shift = GetKeyState(VK_SHIFT) & KEY_DOWN_BIT;
    switch (msg->wParam) {
      case VK_TAB:
        if (code & DLGC_WANTTAB) break;
        win::FocusControl(FromHandle(GetNextDlgTabItem(dialog, GetFocus(), shift ? TRUE : FALSE)));
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (code & DLGC_WANTARROWS) break;
        bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus))
          win::FocusControl(FromHandle(GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE)));
        return TRUE;
      }
      case VK_RETURN: {
        Window* focus = FromHandle(GetFocus());
        if (focus && win::IsPushButton(focus) && IsChild(dialog, focus->handle))
          win::PressButton(dlg, focus->id);
        else
          win::PressButton(dlg, IDOK);
        return TRUE;
      }
      case VK_ESCAPE: win::PressButton(dlg, IDCANCEL); return TRUE;
      default: break;
    }
  } else if (msg->message == WM_CHAR) {
    if (msg->wParam == '\r' || msg->wParam == 0x1B ||
        (msg->wParam == '\t' && !(code & DLGC_WANTTAB)))
      return TRUE;
    if (!(code & DLGC_WANTCHARS) && msg->wParam < 0x80 &&
        std::isalnum(static_cast<int>(msg->wParam))) {
      if (win::HandleMnemonic(dlg, static_cast<int>(msg->wParam))) return TRUE;
    }
  } else if (msg->message == WM_SYSCHAR) {
    if (msg->wParam != ' ' && win::HandleMnemonic(dlg, static_cast<int>(msg->wParam))) return TRUE;
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

BOOL CenterWindowOver(HWND hwnd, HWND overHandle) {
  Window* window = FromHandle(hwnd);
  if (!window || window->IsChild()) return FALSE;
  Window* over = FromHandle(overHandle);
  const bool overShown = over && over->Visible() && !over->minimized;
  host::Host* h = host::GetHost();
  // The work area of the monitor the owner is on, and the frame the desktop
  // draws around a dialog there: the owner's own frame tells it best, the
  // classic caption and dialog frame stand in while nothing is known.
  const RECT work = win::WorkAreaOf(overShown ? over->handle : nullptr);
  const int edge = GetSystemMetrics(SM_CXDLGFRAME);
  RECT frame{edge, edge + GetSystemMetrics(SM_CYCAPTION), edge, edge};
  if (h) {
    if (auto margins = h->FrameMargins(window->handle))
      frame = *margins;
    else if (auto owners = overShown ? h->FrameMargins(over->handle) : std::nullopt)
      frame = *owners;
  }
  const RECT area = overShown ? over->rect : work;
  const int width = window->rect.right - window->rect.left;
  const int height = window->rect.bottom - window->rect.top;
  int x = area.left + ((area.right - area.left) - width) / 2;
  int y = area.top + ((area.bottom - area.top) - height) / 2;
  // Keep the whole window, frame and all, inside the work area; a window
  // too large for it keeps its top left corner (and its caption) inside.
  const int left = work.left + frame.left;
  const int top = work.top + frame.top;
  x = std::max(left, std::min(x, static_cast<int>(work.right - frame.right) - width));
  y = std::max(top, std::min(y, static_cast<int>(work.bottom - frame.bottom) - height));
  MoveWindow(window->handle, x, y, width, height, TRUE);
  return TRUE;
}
