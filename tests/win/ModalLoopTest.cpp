// The one modal loop: its owner is disabled while it runs and enabled again
// afterwards, a quit ends every running loop from the innermost out (the
// window menu's loop included), and the loops form a stack.

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/ModalLoop.h"
#include "platform/win/WinApi.h"
#include "tests/win/DialogFixture.h"

namespace {

// The About box stands for the owner of the loops under test.
class ModalLoopTest : public DialogFixture {
 protected:
  ModalLoopTest() : DialogFixture(IDD_ABOUTBOX) {}
};

TEST_F(ModalLoopTest, DisablesItsOwnerWhileItRunsAndSeesEveryMessageFirst) {
  std::vector<UINT> filtered;
  bool done = false;
  bool ownerEnabledInside = true;
  {
    win::ModalLoop loop(dialog, [&](MSG& msg) {
      filtered.push_back(msg.message);
      if (msg.message == WM_USER + 1) {
        ownerEnabledInside = IsWindowEnabled(dialog);
        done = true;
      }
      return msg.message == WM_USER;  // taken by the filter, never dispatched
    });
    PostMessageA(dialog, WM_USER, 0, 0);
    PostMessageA(dialog, WM_USER + 1, 0, 0);
    EXPECT_TRUE(loop.Run(&done));
    EXPECT_FALSE(IsWindowEnabled(dialog));
  }
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(IsWindowEnabled(dialog));
  ASSERT_GE(filtered.size(), 2u);
  EXPECT_EQ(filtered[filtered.size() - 2], WM_USER);
  EXPECT_EQ(filtered.back(), WM_USER + 1u);
}

TEST_F(ModalLoopTest, AnOwnerDisabledBeforeStaysDisabled) {
  EnableWindow(dialog, FALSE);
  {
    win::ModalLoop loop(dialog);
    bool done = true;
    loop.Run(&done);
  }
  EXPECT_FALSE(IsWindowEnabled(dialog));
}

TEST_F(ModalLoopTest, AQuitEndsEveryLoopFromTheInnermostOut) {
  std::vector<int> ended;
  win::ModalLoop outer(nullptr, [&](MSG& msg) {
    if (msg.message != WM_USER) return false;
    win::ModalLoop inner(dialog);
    PostQuitMessage(7);
    EXPECT_FALSE(inner.Run(nullptr));
    ended.push_back(1);
    return true;
  });
  PostMessageA(dialog, WM_USER, 0, 0);
  EXPECT_FALSE(outer.Run(nullptr));
  ended.push_back(2);
  EXPECT_EQ(ended, (std::vector<int>{1, 2}));
  // The outermost loop keeps the quit: nothing is left in the queue.
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(ModalLoopTest, TheWindowMenuEndsOnAQuitAndPassesItOn) {
  bool quitSeenOutside = false;
  win::ModalLoop outer(nullptr, [&](MSG& msg) {
    if (msg.message != WM_USER) return false;
    // The menu's loop runs until a choice, Escape or a quit.
    host.Then([] { PostQuitMessage(3); });
    TrackSystemMenu(dialog, 10, 10, TRUE);
    quitSeenOutside = true;
    return true;
  });
  PostMessageA(dialog, WM_USER, 0, 0);
  EXPECT_FALSE(outer.Run(nullptr));
  EXPECT_TRUE(quitSeenOutside);
}

TEST_F(ModalLoopTest, EndsWhenTheWindowItServesIsDestroyed) {
  win::ModalLoop loop(nullptr);
  // A window goes while a message is handled; the loop looks before it
  // takes the next one.
  host.Then([this] {
    DestroyWindow(dialog);
    PostMessageA(nullptr, WM_NULL, 0, 0);
  });
  EXPECT_TRUE(loop.Run(nullptr, dialog));
}

}  // namespace
