// The program used with the keyboard alone: playback started and stopped
// with Tab and Space, the dialog keys while a song plays, the focus moving
// on from a button that its own press disabled, and the help key in every
// window the program shows.

#include <gtest/gtest.h>

#include <functional>

#include "app/CPlayerApp.h"
#include "platform/framework/Afx.h"
#include "platform/mci/Mci.h"
#include "tests/mci/MidiBytes.h"
#include "tests/scenario/ProgramHarness.h"
#include "ui/CPlayerDlg.h"

namespace {

using namespace miditest;

int FocusId() {
  return GetDlgCtrlID(GetFocus());
}

TEST(Keyboard, TabAndSpaceStartPlaybackAndReachStopWhileASongPlays) {
  ProgramHarness p;
  std::string song = p.WriteSong("a.mid");
  p.UseList({song});
  p.Then([&] {
    ASSERT_EQ(FocusId(), IDOK);
    p.Key(VK_TAB);
  });
  p.Then([&] { p.Key(VK_TAB); });
  p.Then([&] {
    ASSERT_EQ(FocusId(), IDC_PLAY);
    p.Key(VK_SPACE);
  });
  p.Then([&] {
    // Play disabled itself: the focus went on to Stop, which it enabled.
    EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
    EXPECT_FALSE(p.Enabled(IDC_PLAY));
    EXPECT_EQ(FocusId(), IDC_STOP);
    // The dialog keys work during playback: Tab goes on, Shift+Tab back.
    p.Key(VK_TAB);
  });
  p.Then([&] {
    EXPECT_EQ(FocusId(), IDC_SELECT_FILE);
    p.Key(VK_TAB, host::kModShift);
  });
  p.Then([&] {
    EXPECT_EQ(FocusId(), IDC_STOP);
    p.Key(VK_SPACE);
  });
  p.Then([&] {
    EXPECT_EQ(ProgramHarness::SequencerMode(), "closed");
    EXPECT_TRUE(p.Enabled(IDC_PLAY));
    EXPECT_FALSE(p.Enabled(IDC_STOP));
    // Stop disabled itself in turn; the focus is on the next tab stop.
    EXPECT_EQ(FocusId(), IDC_SELECT_FILE);
    p.Key(VK_TAB, host::kModShift);
  });
  p.Then([&] {
    // Shift+Tab passes over the disabled Stop to Play.
    EXPECT_EQ(FocusId(), IDC_PLAY);
    p.Key(VK_RETURN);
  });
  p.Then([&] {
    // Enter on the focused Play starts it again.
    EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
    EXPECT_EQ(FocusId(), IDC_STOP);
    p.Key(VK_RETURN);
  });
  p.Then([&] {
    EXPECT_EQ(ProgramHarness::SequencerMode(), "closed");
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

TEST(Keyboard, EscapeOpensTheAboutBoxDuringPlaybackAsItDoesWhenIdle) {
  for (bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "playing" : "idle");
    ProgramHarness p;
    p.UseList({p.WriteSong("a.mid")});
    if (playing) p.Then([&] { p.Click(IDC_PLAY, p.Main()); });
    p.Then([&] { p.Key(VK_ESCAPE); });
    p.Then([&] {
      ASSERT_TRUE(p.IsAboutBox(p.Active()));
      EXPECT_EQ(ProgramHarness::SequencerMode(), playing ? "playing" : "closed");
      p.Key(VK_ESCAPE);
    });
    p.Then([&] {
      EXPECT_EQ(p.Active(), p.Main());
      EXPECT_EQ(ProgramHarness::SequencerMode(), playing ? "playing" : "closed");
      p.Click(IDOK, p.Main());
    });
    p.Run();
    EXPECT_EQ(p.host.StepsLeft(), 0u);
  }
}

// F1 asks the application for help from whichever window has the keyboard;
// the report of the help that cannot start comes up over that window, and
// the window is back once it is closed.
TEST(Keyboard, TheHelpKeyReachesTheHelpHandlerInEveryWindow) {
  struct Window {
    const char* name;
    std::function<void(ProgramHarness&)> open;
    std::function<bool(ProgramHarness&)> isUp;
    std::function<void(ProgramHarness&)> close;
  };
  const Window windows[] = {
      {"About box", [](ProgramHarness& p) { p.Click(IDCANCEL, p.Main()); },
       [](ProgramHarness& p) { return p.IsAboutBox(p.Active()); },
       [](ProgramHarness& p) { p.Key(VK_ESCAPE); }},
      {"file dialog", [](ProgramHarness& p) { p.Click(IDC_SELECT_FILE, p.Main()); },
       [](ProgramHarness& p) { return p.Caption(p.Active()) == "ファイルを開く"; },
       [](ProgramHarness& p) { p.Key(VK_ESCAPE); }},
      {"message box", [](ProgramHarness&) { AfxMessageBox("箱", MB_OK); },
       [](ProgramHarness& p) { return p.MessageBoxText() == "箱"; },
       [](ProgramHarness& p) { p.Key(VK_RETURN); }},
      {"window menu", [](ProgramHarness& p) { p.Key(VK_SPACE, host::kModAlt); },
       [](ProgramHarness& p) { return p.host.PointerGrab() != nullptr; }, nullptr},
  };
  for (const auto& window : windows) {
    SCOPED_TRACE(window.name);
    ProgramHarness p;
    HWND opened = nullptr;
    p.Then([&] { window.open(p); });
    p.Then([&] {
      ASSERT_TRUE(window.isUp(p));
      opened = p.Active();
      p.Key(VK_F1);
    });
    p.Then([&] {
      EXPECT_EQ(p.MessageBoxText(), "ﾍﾙﾌﾟの起動に失敗しました。");
      p.Key(VK_RETURN);
    });
    if (window.close) {
      p.Then([&] {
        EXPECT_EQ(p.Active(), opened);
        EXPECT_TRUE(window.isUp(p));
        window.close(p);
      });
    }
    p.Then([&] {
      EXPECT_EQ(p.Active(), p.Main());
      p.Click(IDOK, p.Main());
    });
    p.Run();
    EXPECT_EQ(p.host.StepsLeft(), 0u);
  }
}

}  // namespace
