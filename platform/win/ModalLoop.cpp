/*
 * Runs a nested message loop that disables an owner window for as long as the object lives and
 * passes each message to an optional filter before translating and dispatching it. Running loops
 * are chained per thread through a thread-local innermost pointer, so a quit can be handed
 * outward.
 */
#include "platform/win/ModalLoop.h"

#include <utility>

#include "platform/win/WinApi.h"

namespace win {

namespace {
thread_local ModalLoop* t_innermost = nullptr;
}

ModalLoop::ModalLoop(HWND owner, Filter filter) : m_owner(owner), m_filter(std::move(filter)) {
  // Remembers whether the owner was enabled, so an owner that was disabled beforehand stays
  // disabled afterwards.
  m_reenable = owner && IsWindowEnabled(owner);
  if (m_reenable) EnableWindow(owner, FALSE);
}

ModalLoop::~ModalLoop() {
  ReleaseOwner();
}

void ModalLoop::ReleaseOwner() {
  if (m_reenable && IsWindow(m_owner)) EnableWindow(m_owner, TRUE);
  m_reenable = false;
}

bool ModalLoop::Run(const bool* done, HWND window) {
  // Pushes this loop on the thread's stack. Pop puts the outer loop back on every return, the quit
  // path included.
  m_outer = t_innermost;
  t_innermost = this;
  struct Pop {
    ModalLoop* loop;
    ~Pop() { t_innermost = loop->m_outer; }
  } pop{this};
  while ((!done || !*done) && (!window || IsWindow(window))) {
    MSG msg;
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // The loops around this one end too, each as it gets the quit.
      if (m_outer) PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (m_filter && m_filter(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

ModalLoop::Filter DialogKeys(HWND dialog) {
  return
      [dialog](MSG& msg) { return dialog && IsWindow(dialog) && IsDialogMessageA(dialog, &msg); };
}

}  // namespace win
