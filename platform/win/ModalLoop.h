#pragma once
// The modal loop of the window system and the framework, whoever runs it:
// the framework's dialogs and main loop, message boxes, the file dialog and
// the window menu. (The program's playback pump, which runs while a song
// plays, takes its messages itself; see CPlayerDlg::PumpOneMessage.) A loop
// disables its owner for as long as it runs and enables it again (unless the
// owner was disabled before), hands every message to its filter before it is
// translated and dispatched, and ends when its done flag is set or the
// window it serves is destroyed. A quit message ends it too; running loops
// form a stack, and a loop with another around it posts the quit again, so
// that each ends in turn and the outermost keeps it.

#include <functional>

#include "platform/base/WinTypes.h"

namespace win {

class ModalLoop {
 public:
  // Returns true when it has handled the message itself.
  using Filter = std::function<bool(MSG& msg)>;

  // Disables `owner` (a top-level window, or null for none) at once.
  explicit ModalLoop(HWND owner, Filter filter = {});
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;

  // Takes, filters, translates and dispatches messages until `*done` is
  // true (never, for a null flag), `window` (when given) is destroyed, or a
  // quit message arrives. Returns false when a quit ended the loop.
  bool Run(const bool* done, HWND window = nullptr);

  // Enables the owner again before the loop object goes, so that activation
  // returns to it before the loop's own window is destroyed.
  void ReleaseOwner();

 private:
  HWND m_owner = nullptr;
  bool m_reenable = false;
  Filter m_filter;
  ModalLoop* m_outer = nullptr;
};

// The filter of a dialog's loop: keys for `dialog` go through the dialog
// manager.
ModalLoop::Filter DialogKeys(HWND dialog);

}  // namespace win
