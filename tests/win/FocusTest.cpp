// Where the keyboard focus goes when the control that has it is disabled:
// on to the next tab stop that can take it, chosen once the handler that
// disabled it is done (so a control it enabled afterwards counts), back to
// the control if it was enabled again, and nowhere new if the focus was
// put somewhere meanwhile; the same when the dialog was inactive at the
// time and is activated again.

#include <gtest/gtest.h>

#include <functional>

#include "platform/win/Internals.h"
#include "res/resource.h"
#include "tests/win/DialogFixture.h"

namespace {

class FocusTest : public DialogFixture {
 protected:
  FocusTest() : DialogFixture(IDD_PLAYER_DIALOG) {}
};

TEST_F(FocusTest, ADisabledFocusedControlHandsTheFocusOn) {
  struct Case {
    const char* name;
    int focused;
    std::function<void(FocusTest&)> act;  // runs as one handler would
    int expected;                         // 0: no control has the focus
  };
  const Case cases[] = {
      {"Play gives way to the Stop it enabled", IDC_PLAY,
       [](FocusTest& t) {
         EnableWindow(t.Item(IDC_STOP), FALSE);
         EnableWindow(t.Item(IDC_PLAY), FALSE);
         EnableWindow(t.Item(IDC_STOP), TRUE);
       },
       IDC_STOP},
      {"a disabled next control is passed over", IDC_PLAY,
       [](FocusTest& t) {
         EnableWindow(t.Item(IDC_STOP), FALSE);
         EnableWindow(t.Item(IDC_PLAY), FALSE);
       },
       IDC_SELECT_FILE},
      {"the last tab stop wraps to the first", IDC_DELETE,
       [](FocusTest& t) { EnableWindow(t.Item(IDC_DELETE), FALSE); }, IDOK},
      {"enabled again, the control keeps it", IDC_PLAY,
       [](FocusTest& t) {
         EnableWindow(t.Item(IDC_PLAY), FALSE);
         EnableWindow(t.Item(IDC_PLAY), TRUE);
       },
       IDC_PLAY},
      {"a focus set meanwhile stays", IDC_PLAY,
       [](FocusTest& t) {
         EnableWindow(t.Item(IDC_PLAY), FALSE);
         SetFocus(t.Item(IDCANCEL));
       },
       IDCANCEL},
      {"with nothing left to take it, nowhere", IDC_PLAY,
       [](FocusTest& t) {
         for (HWND c = GetWindow(t.dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
           if (c != t.Item(IDC_PLAY)) EnableWindow(c, FALSE);
         EnableWindow(t.Item(IDC_PLAY), FALSE);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      EnableWindow(w, TRUE);
    SetFocus(Item(c.focused));
    Drain();
    c.act(*this);
    Drain();
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.expected);
  }
}

TEST_F(FocusTest, AControlDisabledWhileItsDialogIsInactiveHandsTheFocusOnWhenItIsActivated) {
  ShowWindow(dialog, SW_SHOW);
  SetFocus(Item(IDC_PLAY));
  other = CreateDialogIndirectParamA(base::FindDialogTemplate(IDD_ABOUTBOX), nullptr, nullptr, 0);
  ASSERT_NE(other, nullptr);
  ShowWindow(other, SW_SHOW);
  SetActiveWindow(other);
  SetFocus(GetDlgItem(other, IDOK));
  Drain();
  ASSERT_NE(GetTopLevel(GetFocus()), dialog);
  EnableWindow(Item(IDC_PLAY), FALSE);
  Drain();
  SetActiveWindow(dialog);
  Drain();
  EXPECT_EQ(GetFocus(), Item(IDC_STOP));
}

}  // namespace
