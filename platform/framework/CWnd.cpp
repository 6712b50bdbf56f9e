/*
 * Routes window messages to framework objects. AfxWndProc finds the CWnd stored in the window's
 * GWLP_USERDATA and calls WindowProc, which records the message so Default() can replay it.
 * WindowProc then lets OnWndMsg run a handler from the class's routing table, or lets OnCommand
 * take WM_COMMAND, and falls back to DefWindowProc. FromHandle returns a window's bound object or
 * a per-handle wrapper kept in a process-wide map. The remaining members pass their calls to the
 * window system for m_hWnd.
 */
#include "platform/framework/CWnd.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/framework/Afx.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/files/CFileException.h"

namespace {

// Wrappers for windows the framework did not create (controls reached
// through GetDlgItem). They live as long as the process; handles are never
// reused, so a wrapper never points at the wrong window.
std::map<HWND, std::unique_ptr<CWnd>>& TemporaryWrappers() {
  static std::map<HWND, std::unique_ptr<CWnd>> wrappers;
  return wrappers;
}

}  // namespace

const afx::MessageEntry CWnd::kMessageEntries[] = {
    afx::Message(WM_HELP, &CWnd::OnHelpMessage),
};

const afx::MessageMap CWnd::messageMap = {&CCmdTarget::messageMap, kMessageEntries};

const afx::MessageMap* CWnd::GetMessageMap() const {
  return &messageMap;
}

// The user data is cleared only while it still points at this object; AfxWndProc then sends the
// window's later messages to DefDlgProcA instead of a destroyed object.
CWnd::~CWnd() {
  if (m_hWnd && CWnd::FromHandlePermanent(m_hWnd) == this)
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  // A window whose procedure is not AfxWndProc is not a framework window, so its user data is
  // never read as a CWnd pointer.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)) != &AfxWndProc)
    return nullptr;
  return reinterpret_cast<CWnd*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  if (CWnd* permanent = FromHandlePermanent(hwnd)) return permanent;
  // operator[] inserts an empty pointer for a new handle, so the wrapper is made once and every
  // later call for that handle returns the same object.
  std::unique_ptr<CWnd>& wrapper = TemporaryWrappers()[hwnd];
  if (!wrapper) {
    wrapper = std::make_unique<CWnd>();
    wrapper->m_hWnd = hwnd;
  }
  return wrapper.get();
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  // Fails for a null handle (a missing control) or when already bound. Only m_hWnd is set: the
  // control's window procedure stays as it was.
  if (m_hWnd || !IsWindow(hwnd)) return FALSE;
  m_hWnd = hwnd;
  return TRUE;
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = reinterpret_cast<CWnd*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!wnd) return DefDlgProcA(hwnd, message, wParam, lParam);
  // An object whose pointer was stored before the window's first message gets its handle here.
  if (!wnd->m_hWnd) wnd->m_hWnd = hwnd;
  // The guard: a framework exception thrown while this message is handled
  // is reported to the user and the window goes on with the next message.
  try {
    return wnd->WindowProc(message, wParam, lParam);
  } catch (const CException& e) {
    AfxMessageBox(e.GetErrorMessage(), MB_ICONSTOP);
    return 0;
  }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message being handled, for Default(), until this one returns.
  struct Restore {
    CWnd* self;
    CurrentMessage saved;
    ~Restore() { self->m_current = saved; }
  } restore{this, std::exchange(m_current, {message, wParam, lParam})};
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  // WM_COMMAND skips the table lookup; its handlers are matched by id and notification code in
  // OnCommand.
  if (message == WM_COMMAND) return OnCommand(wParam, lParam);
  const afx::MessageEntry* entry = afx::FindEntry(GetMessageMap(), message, 0, 0);
  if (!entry) return FALSE;
  // The handler's stored signature decides which arguments it gets and whether its return value
  // becomes the result; the void kinds leave the result at 0.
  std::visit(
      [&](auto fn) {
        using Fn = decltype(fn);
        if constexpr (std::is_same_v<Fn, afx::PfnVoid>)
          (this->*fn)();
        else if constexpr (std::is_same_v<Fn, afx::PfnSysCommand>)
          (this->*fn)(static_cast<UINT>(wParam), lParam);
        else if constexpr (std::is_same_v<Fn, afx::PfnCursor>)
          *result = reinterpret_cast<LRESULT>((this->*fn)());
        else
          *result = (this->*fn)(wParam, lParam);
      },
      entry->handler);
  // TRUE means DefWindowProc is skipped; a handler that wants default processing calls Default()
  // itself.
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  if (OnCmdMsg(id, code)) return TRUE;
  // Commands no window handles go to the application (the help command).
  if (CWinApp* app = AfxGetApp(); app && code == 0) return app->OnCmdMsg(id, code);
  return FALSE;
}

LRESULT CWnd::Default() {
  // Only meaningful inside WindowProc; outside it m_current holds the message saved before it, the
  // zeroed one at first.
  return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
  return FALSE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  // TRUE whatever the exchange did.
  return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendMessageA(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::GetDlgItem(int id) const {
  return FromHandle(::GetDlgItem(m_hWnd, id));
}

BOOL CWnd::EnableWindow(BOOL enable) {
  return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const {
  return ::IsWindowEnabled(m_hWnd);
}

void CWnd::GetWindowText(CString& text) const {
  int length = GetWindowTextLengthA(m_hWnd);
  // One byte more for the terminator: length 5 gives a 6-byte buffer. n is what was really copied.
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  int n = GetWindowTextA(m_hWnd, buffer.data(), length + 1);
  text = CString(buffer.data(), n);
}

BOOL CWnd::ShowWindow(int command) {
  return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsIconic() const {
  return ::IsIconic(m_hWnd);
}

void CWnd::GetClientRect(RECT* rect) const {
  ::GetClientRect(m_hWnd, rect);
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const {
  HMENU menu = ::GetSystemMenu(m_hWnd, revert);
  if (!menu) return nullptr;
  // One CMenu per window, rebound on each call, so a pointer returned earlier now refers to the
  // latest menu.
  if (!m_systemMenu) m_systemMenu = std::make_unique<CMenu>();
  m_systemMenu->m_hMenu = menu;
  return m_systemMenu.get();
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  // With no alternate, the window is centred over its owner.
  CenterWindowOver(m_hWnd, alternateOwner ? alternateOwner->m_hWnd : GetWindow(m_hWnd, GW_OWNER));
}

void CWnd::Invalidate(BOOL erase) {
  InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::OnSysCommand(UINT, LPARAM) {
  // These defaults ignore their arguments and replay the message being handled.
  Default();
}

void CWnd::OnPaint() {
  Default();
}

HCURSOR CWnd::OnQueryDragIcon() {
  return reinterpret_cast<HCURSOR>(Default());
}

LRESULT CWnd::OnHelpMessage(WPARAM, LPARAM) {
  // The help key asks the application for help on the active dialog.
  if (CWinApp* app = AfxGetApp()) {
    CWnd* main = app->m_pMainWnd;
    // Sent to a live main window, ID_HELP passes through that window's routing and then
    // OnCommand's fallback to the application; without one, the application's table is asked
    // directly.
    if (main && IsWindow(main->m_hWnd))
      main->SendMessage(WM_COMMAND, ID_HELP, 0);
    else
      app->OnCmdMsg(ID_HELP, 0);
  }
  return TRUE;
}
