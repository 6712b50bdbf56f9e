// The message queue: posting from other threads, peeking with and without
// removal, repaints that wait for an empty queue, translation of keys into
// characters, stale handles, and file watches.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/WinApi.h"
#include "tests/win/DialogFixture.h"

namespace {

// The About box only supplies a window to post to.
class QueueTest : public DialogFixture {
 protected:
  QueueTest() : DialogFixture(IDD_ABOUTBOX) {}
};

TEST_F(QueueTest, PostsFromManyThreadsArriveWholeAndInEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kEach = 2000;
  std::vector<std::thread> threads;
  // Each thread posts its own index as wParam and a running count as lParam, so the order within
  // each thread can be checked afterwards.
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) PostMessageA(dialog, WM_USER + 7, static_cast<WPARAM>(t), i);
    });
  }
  // All the threads are joined before anything is read, so every post is already queued when the
  // loop starts.
  for (auto& thread : threads) thread.join();
  // next[t] is the lParam expected next from thread t. The ASSERT stops at the first message out
  // of order instead of reporting thousands.
  std::vector<int> next(kThreads, 0);
  MSG msg;
  int count = 0;
  // The range is limited to WM_USER + 7 so other messages queued for the dialog stay untouched.
  while (PeekMessageA(&msg, nullptr, WM_USER + 7, WM_USER + 7, PM_REMOVE)) {
    ASSERT_EQ(msg.lParam, next[msg.wParam]) << "thread " << msg.wParam;
    ++next[msg.wParam];
    ++count;
  }
  // 4 × 2000 = 8000 messages shows that none was lost or duplicated.
  EXPECT_EQ(count, kThreads * kEach);
}

TEST_F(QueueTest, APostFromAnotherThreadEndsABlockingGet) {
  // The step queued on host runs while the UI thread is blocked in GetMessageA. StepsLeft being 0
  // afterwards shows the wait really lasted until it ran.
  host.Then([this] {
    // While the UI thread waits, another thread posts: the wait ends and
    // the message is there.
    std::thread poster([this] { PostMessageA(dialog, WM_USER + 1, 42, 0); });
    poster.join();
  });
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_EQ(msg.wParam, 42u);
  EXPECT_EQ(host.StepsLeft(), 0u);
}

TEST_F(QueueTest, PeekingWithoutRemovalLeavesTheMessageAndFiltersApply) {
  PostMessageA(dialog, WM_USER + 1, 1, 0);
  PostMessageA(dialog, WM_USER + 2, 2, 0);
  MSG msg;
  // Peeking without removal returns the oldest message. Removing with a filter can then take the
  // later WM_USER + 2 first, and WM_USER + 1 is still there after it.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, ARepaintComesOnlyWhenNothingElseIsQueuedAndOnlyOnce) {
  ShowWindow(dialog, SW_SHOW);
  // Drain consumes the paint caused by showing the window, so only the invalidation below can
  // produce one.
  Drain();
  InvalidateRect(dialog, nullptr, TRUE);
  PostMessageA(dialog, WM_USER + 3, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // WM_PAINT comes after the posted message even though the invalidation happened first.
  // Dispatching it validates the window, so a second peek finds nothing.
  EXPECT_EQ(msg.message, WM_PAINT);
  EXPECT_EQ(msg.hwnd, dialog);
  DispatchMessageA(&msg);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, KeysAreTranslatedIntoTheCharactersDialogsUse) {
  struct Case {
    UINT message;
    WPARAM vk;
    LPARAM lParam;
    UINT produced;  // 0: nothing
    WPARAM ch;
  };
  const Case cases[] = {
      {WM_KEYDOWN, VK_RETURN, 0, WM_CHAR, '\r'},
      {WM_KEYDOWN, VK_ESCAPE, 0, WM_CHAR, 0x1B},
      {WM_KEYDOWN, VK_TAB, 0, WM_CHAR, '\t'},
      {WM_KEYDOWN, VK_BACK, 0, WM_CHAR, 0x08},
      {WM_SYSKEYDOWN, 'A', KF_ALTDOWN_LPARAM, WM_SYSCHAR, 'a'},
      {WM_SYSKEYDOWN, VK_SPACE, KF_ALTDOWN_LPARAM, WM_SYSCHAR, ' '},
      {WM_KEYDOWN, 'A', 0, 0, 0},  // letters arrive as committed text instead
      {WM_KEYDOWN, VK_F1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vk);
    MSG key;
    key.hwnd = dialog;
    key.message = c.message;
    key.wParam = c.vk;
    key.lParam = c.lParam;
    // TranslateMessage posts the character message to the queue rather than returning it, so each
    // case looks for it with a removing peek.
    TranslateMessage(&key);
    MSG msg;
    bool got = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    if (c.produced == 0) {
      EXPECT_FALSE(got);
    } else {
      ASSERT_TRUE(got);
      EXPECT_EQ(msg.message, c.produced);
      EXPECT_EQ(msg.wParam, c.ch);
    }
  }
}

TEST_F(QueueTest, AStaleHandleIsRefusedNeverFollowed) {
  HWND ok = GetDlgItem(dialog, IDOK);
  ASSERT_NE(ok, nullptr);
  // Destroying the dialog also ends its children, so the button handle goes stale too. Calls on
  // either handle return failure values.
  DestroyWindow(dialog);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(ok));
  EXPECT_EQ(SendMessageA(ok, BM_CLICK, 0, 0), 0);
  EXPECT_FALSE(SetWindowTextA(ok, "x"));
  EXPECT_EQ(GetDlgItem(dialog, IDOK), nullptr);
  MSG msg;
  msg.hwnd = dialog;
  msg.message = WM_CLOSE;
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  // An arbitrary number that was never returned as a window is not a window either.
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(0x1234)));
}

}  // namespace

namespace {

// A change to a watched file arrives as the window's message, carrying the
// watch; an ended watch, or one whose window is gone, posts nothing.
TEST_F(QueueTest, AWatchedFileThatChangesPostsItsMessageUntilTheWatchEnds) {
  // mkdtemp rewrites the XXXXXX in place, so pattern then holds the folder's path, which rmdir
  // uses at the end.
  char pattern[] = "/tmp/vusk-watch-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/MidiList.txt";
  auto write = [&](const char* text) {
    FILE* out = fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    fputs(text, out);
    fclose(out);
  };
  // Returns whether a WM_USER + 9 message is queued, and stores its wParam (the watch id) through
  // watch.
  auto posted = [&](UINT* watch) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, WM_USER + 9, WM_USER + 9, PM_REMOVE)) return false;
    EXPECT_EQ(msg.hwnd, dialog);
    *watch = static_cast<UINT>(msg.wParam);
    return true;
  };
  // The file does not exist yet, and its later creation counts as the first change.
  UINT id = SetFileWatch(dialog, file.c_str(), WM_USER + 9);
  ASSERT_NE(id, 0u);
  UINT seen = 0;
  EXPECT_FALSE(posted(&seen)) << "nothing has changed yet";
  write("a\r\n");  // created
  EXPECT_TRUE(posted(&seen));
  EXPECT_EQ(seen, id);
  EXPECT_FALSE(posted(&seen)) << "one change, one message";
  write("a\r\nb\r\n");  // written again
  EXPECT_TRUE(posted(&seen));
  EXPECT_TRUE(KillFileWatch(id));
  // An id that has already ended cannot be killed a second time.
  EXPECT_FALSE(KillFileWatch(id));
  write("c\r\n");
  EXPECT_FALSE(posted(&seen));

  // Once the window is destroyed, removing the file posts nothing even though this watch was never
  // killed.
  SetFileWatch(dialog, file.c_str(), WM_USER + 9);
  DestroyWindow(dialog);
  std::remove(file.c_str());
  EXPECT_FALSE(posted(&seen));
  rmdir(pattern);
}

}  // namespace
