// The windows the main dialog owns, as the desktop is told of them: each
// names its owner, the modal ones say so, and each opens centred over its
// owner and wholly inside the work area of the owner's monitor.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/Afx.h"
#include "res/Resources.h"
#include "tests/scenario/ProgramHarness.h"

namespace {

// The frame the window system allows for when the host knows none: the
// classic caption and dialog frame.
constexpr int kFrame = 3;
constexpr int kCaption = 18;

TEST(OwnedWindows, EachNamesItsOwnerAndTheModalOnesSaySo) {
  struct Case {
    const char* what;
    std::function<void(ProgramHarness&)> open;
    bool modal;
  };
  const Case cases[] = {
      {"About box", [](ProgramHarness& p) { p.Click(IDCANCEL, p.Main()); }, true},
      {"file dialog", [](ProgramHarness& p) { p.Click(IDC_SELECT_FILE, p.Main()); }, true},
      {"message box", [](ProgramHarness&) { AfxMessageBox("停止コマンドエラー", MB_ICONSTOP); },
       true},
      {"window menu", [](ProgramHarness& p) { p.Key(VK_F10, host::kModShift); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramHarness p;
    p.Then([&] {
      const auto* main = p.host.Find(p.Main());
      ASSERT_NE(main, nullptr);
      EXPECT_EQ(main->info.owner, nullptr);
      EXPECT_FALSE(main->info.modal);
      c.open(p);
    });
    p.Then([&] {
      const std::vector<HWND> shown = p.host.ShownWindows();
      ASSERT_GE(shown.size(), 2u);
      const auto* owned = p.host.Find(shown.back());
      ASSERT_NE(owned, nullptr);
      EXPECT_EQ(owned->info.owner, p.Main());
      EXPECT_EQ(owned->info.modal, c.modal);
      p.Key(VK_ESCAPE);
    });
    p.Then([&] { p.Click(IDOK, p.Main()); });
    p.Run();
    EXPECT_EQ(p.host.StepsLeft(), 0u);
  }
}

TEST(OwnedWindows, TheAboutBoxOpensOverItsOwnerInsideTheOwnersMonitor) {
  constexpr RECT kPrimary{0, 0, 1024, 738};
  constexpr RECT kSecond{1024, 100, 2304, 1060};
  struct Case {
    const char* where;
    int x, y;      // where the main dialog's client area is moved
    RECT work;     // the work area the About box must stay in
    bool centred;  // there is room to centre it over the main dialog
  };
  const Case cases[] = {
      {"in the middle", 200, 150, kPrimary, true},
      {"near the bottom edge", 200, 700, kPrimary, false},
      {"past the bottom edge", 200, 900, kPrimary, false},
      {"past the left edge", -400, 150, kPrimary, false},
      {"over the top edge", 300, -300, kPrimary, false},
      {"on the second monitor", 1400, 300, kSecond, true},
      {"low on the second monitor", 1900, 1000, kSecond, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ProgramHarness p;
    p.host.AddMonitor(kSecond);
    RECT main{};
    p.Then([&] {
      GetWindowRect(p.Main(), &main);
      const int width = main.right - main.left;
      const int height = main.bottom - main.top;
      MoveWindow(p.Main(), c.x, c.y, width, height, TRUE);
      GetWindowRect(p.Main(), &main);
      p.Click(IDCANCEL, p.Main());
    });
    p.Then([&] {
      HWND about = p.Active();
      ASSERT_TRUE(p.IsAboutBox(about));
      RECT a;
      GetWindowRect(about, &a);
      EXPECT_GE(a.left - kFrame, c.work.left);
      EXPECT_GE(a.top - kFrame - kCaption, c.work.top);
      EXPECT_LE(a.right + kFrame, c.work.right);
      EXPECT_LE(a.bottom + kFrame, c.work.bottom);
      if (c.centred) {
        EXPECT_NEAR((a.left + a.right) / 2.0, (main.left + main.right) / 2.0, 1.0);
        EXPECT_NEAR((a.top + a.bottom) / 2.0, (main.top + main.bottom) / 2.0, 1.0);
      }
      p.Click(IDOK, about);
    });
    p.Then([&] { p.Click(IDOK, p.Main()); });
    p.Run();
    EXPECT_EQ(p.host.StepsLeft(), 0u);
  }
}

}  // namespace
