#pragma once
// CListBox: the list-box control's messages as members.

#include "platform/framework/CWnd.h"

class CListBox : public CWnd {
 public:
  int AddString(const char* text) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  // Turns the showing of changes off while many are made, and on again.
  void SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, static_cast<WPARAM>(redraw)); }
  // Makes room for `items` more lines of `bytes` bytes in all, ahead of
  // adding them.
  int InitStorage(int items, UINT bytes) {
    return static_cast<int>(
        SendMessage(LB_INITSTORAGE, static_cast<WPARAM>(items), static_cast<LPARAM>(bytes)));
  }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int index) {
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index)));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
  void GetText(int index, CString& text) const;
};
