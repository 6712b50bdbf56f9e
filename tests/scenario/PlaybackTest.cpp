// Continuous repeat playback through the whole program on the sequencer's
// virtual clock: the order of songs and the wrap to the top, the
// now-playing line, Stop and Play, Exit, notifications that arrive under
// other loops, and the failures with the buttons they leave.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/CPlayerApp.h"
#include "platform/framework/Afx.h"
#include "platform/framework/CWinApp.h"
#include "platform/mci/Mci.h"
#include "platform/mci/MciSystem.h"
#include "tests/mci/FifoGuard.h"
#include "tests/mci/MidiBytes.h"
#include "tests/scenario/ProgramHarness.h"
#include "ui/CPlayerDlg.h"

namespace {

using namespace miditest;

bool Sounding() {
  return static_cast<CPlayerApp*>(AfxGetApp())->m_bSounding != FALSE;
}

TEST(Playback, OneEntryRepeatsWithItsPositionLine) {
  ProgramHarness p;
  std::string song = p.WriteSong("one.mid");
  p.UseList({song});
  p.Then([&] { p.Click(IDC_PLAY, p.Main()); });
  for (int round = 0; round < 3; ++round) {
    p.Then([&] {
      EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/1  " + song);
      EXPECT_FALSE(p.Enabled(IDC_PLAY));
      EXPECT_TRUE(p.Enabled(IDC_STOP));
      EXPECT_TRUE(Sounding());
      EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
      p.Advance(0.6);
    });
  }
  p.Then([&] { p.Click(IDOK, p.Main()); });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

TEST(Playback, EntriesPlayInOrderAndWrapToTheTop) {
  ProgramHarness p;
  std::vector<std::string> songs = {p.WriteSong("a.mid"), p.WriteSong("b b.mid"),
                                    p.WriteSong("曲.mid")};
  p.UseList(songs);
  p.Then([&] { p.Click(IDC_PLAY, p.Main()); });
  const char* expected[] = {"1/3  ", "2/3  ", "3/3  ", "1/3  ", "2/3  "};
  const int index[] = {0, 1, 2, 0, 1};
  for (int i = 0; i < 5; ++i) {
    p.Then([&, i] {
      EXPECT_EQ(p.Text(IDC_NOW_PLAYING), expected[i] + songs[static_cast<size_t>(index[i])]);
      p.Advance(0.6);
    });
  }
  p.Then([&] { p.Click(IDC_STOP, p.Main()); });
  p.Then([&] {
    EXPECT_TRUE(p.Enabled(IDC_PLAY));
    EXPECT_FALSE(p.Enabled(IDC_STOP));
    // The notification of the stopped song closed the alias.
    EXPECT_EQ(ProgramHarness::SequencerMode(), "closed");
    // Play starts again at the top, whatever played before.
    p.Click(IDC_PLAY, p.Main());
  });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/3  " + songs[0]);
    EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

TEST(Playback, StopClearsTheChosenFileAndDisablesAdd) {
  ProgramHarness p;
  p.UseList({p.WriteSong("a.mid")});
  p.Then([&] {
    p.Dialog()->m_strSelectedFile = p.dir + "a.mid";
    p.Dialog()->UpdateData(FALSE);
    EnableWindow(GetDlgItem(p.Main(), IDC_ADD), TRUE);
    p.Click(IDC_PLAY, p.Main());
  });
  p.Then([&] { p.Click(IDC_STOP, p.Main()); });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_SELECTED_FILE), "");
    EXPECT_FALSE(p.Enabled(IDC_ADD));
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/1  " + p.dir + "a.mid");
    p.Click(IDOK, p.Main());
  });
  p.Run();
}

TEST(Playback, ExitDuringPlaybackEndsTheProgramWithoutASequencerCommand) {
  ProgramHarness p;
  p.UseList({p.WriteSong("a.mid")});
  p.Then([&] { p.Click(IDC_PLAY, p.Main()); });
  p.Then([&] { p.Click(IDOK, p.Main()); });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
  // Neither stop nor close reached the sequencer: the song still plays.
  EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
}

TEST(Playback, DuringPlaybackEscapeAndTheCloseBoxOpenAbout) {
  ProgramHarness p;
  p.UseList({p.WriteSong("a.mid")});
  p.Then([&] { p.Click(IDC_PLAY, p.Main()); });
  p.Then([&] { p.Key(VK_ESCAPE); });
  p.Then([&] {
    ASSERT_TRUE(p.IsAboutBox(p.Active()));
    EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
    p.Key(VK_RETURN);
  });
  p.Then([&] {
    EXPECT_EQ(p.Active(), p.Main());
    p.CloseBox(p.Main());
  });
  p.Then([&] {
    ASSERT_TRUE(p.IsAboutBox(p.Active()));
    EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
    p.Key(VK_RETURN);
  });
  p.Then([&] { p.Click(IDOK, p.Main()); });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

// A song that ends while another loop runs on top of the playback wait: the
// next song follows as soon as that loop ends.
TEST(Playback, ASongEndingUnderAnotherLoopIsFollowedWhenItCloses) {
  struct Loop {
    const char* name;
    std::function<void(ProgramHarness&)> open;
    std::function<void(ProgramHarness&)> close;
  };
  const Loop loops[] = {
      {"About box", [](ProgramHarness& p) { p.Click(IDCANCEL, p.Main()); },
       [](ProgramHarness& p) { p.Key(VK_RETURN); }},
      {"message box", [](ProgramHarness& p) { p.Key(VK_F1); },
       [](ProgramHarness& p) { p.Key(VK_RETURN); }},
      {"window menu", [](ProgramHarness& p) { p.host.RightClick(p.Main(), 3, 3); },
       [](ProgramHarness& p) { p.Key(VK_ESCAPE); }},
  };
  for (const auto& loop : loops) {
    SCOPED_TRACE(loop.name);
    ProgramHarness p;
    std::vector<std::string> songs = {p.WriteSong("a.mid"), p.WriteSong("b.mid")};
    p.UseList(songs);
    p.Then([&] { p.Click(IDC_PLAY, p.Main()); });
    p.Then([&] { loop.open(p); });
    p.Then([&] {
      EXPECT_TRUE(p.Active() != p.Main() || p.host.PointerGrab() != nullptr);
      p.Advance(0.6);
    });
    p.Then([&] {
      // The notification was seen under the loop: the alias is closed and
      // the wait is over, but nothing new starts until the loop ends.
      EXPECT_EQ(ProgramHarness::SequencerMode(), "closed");
      EXPECT_FALSE(Sounding());
      EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/2  " + songs[0]);
      loop.close(p);
    });
    p.Then([&] {
      EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "2/2  " + songs[1]);
      EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
      p.Click(IDOK, p.Main());
    });
    p.Run();
    EXPECT_EQ(p.host.StepsLeft(), 0u);
  }
}

// What a song that cannot be played does, as the first song of a run and
// as a later one: the box, and then the run is over. The buttons are idle
// again whichever song it was, so nothing is left asking for Stop.
TEST(Playback, ASongThatCannotBePlayedEndsTheRunWithIdleButtons) {
  struct Bad {
    const char* name;
    std::function<std::string(ProgramHarness&)> make;
  };
  const Bad bads[] = {
      {"missing file", [](ProgramHarness& p) { return p.dir + "gone.mid"; }},
      {"damaged file",
       [](ProgramHarness& p) {
         return p.WriteSong("bad.mid", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0});
       }},
      {"empty file", [](ProgramHarness& p) { return p.WriteSong("empty.mid", Bytes{}); }},
  };
  for (const auto& bad : bads) {
    for (bool first : {true, false}) {
      SCOPED_TRACE(std::string(bad.name) + (first ? ", first song" : ", later song"));
      ProgramHarness p;
      std::string good = p.WriteSong("good.mid");
      std::string broken = bad.make(p);
      p.UseList(first ? std::vector<std::string>{broken, good}
                      : std::vector<std::string>{good, broken});
      p.Then([&] { p.Click(IDC_PLAY, p.Main()); });
      if (!first) {
        p.Then([&] {
          EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/2  " + good);
          p.Advance(0.6);
        });
      }
      p.Then([&] {
        EXPECT_EQ(p.MessageBoxText(), "Midiファイルがオープンできません.");
        EXPECT_EQ(p.Caption(p.Active()), "vusk");
        p.Key(VK_RETURN);
      });
      p.Then([&] {
        EXPECT_EQ(p.Active(), p.Main());
        EXPECT_EQ(p.Text(IDC_NOW_PLAYING), (first ? "1/2  " : "2/2  ") + broken);
        EXPECT_TRUE(p.Enabled(IDC_PLAY));
        EXPECT_FALSE(p.Enabled(IDC_STOP));
        EXPECT_FALSE(Sounding());
        EXPECT_EQ(ProgramHarness::SequencerMode(), "closed");
        // Stop is disabled and does nothing; no second box comes.
        p.Click(IDC_STOP, p.Main());
      });
      p.Then([&] {
        EXPECT_EQ(p.Active(), p.Main());
        // Play starts a new run at the top.
        p.Click(IDC_PLAY, p.Main());
      });
      p.Then([&] {
        if (first) {
          EXPECT_EQ(p.MessageBoxText(), "Midiファイルがオープンできません.");
          p.Key(VK_RETURN);
        } else {
          EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/2  " + good);
          EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
        }
      });
      p.Then([&] { p.Click(IDOK, p.Main()); });
      p.Run();
      EXPECT_EQ(p.host.StepsLeft(), 0u);
    }
  }
}

TEST(Playback, PathsWithQuotesAndVeryLongPathsPlay) {
  ProgramHarness p;
  std::string quoted = p.WriteSong("say \"hi\".mid");
  // A path of about 4080 bytes, longer than the old command limit allowed.
  std::string deep = p.dir;
  while (deep.size() < 3800) {
    deep += std::string(200, 'd') + "/";
    mkdir(deep.c_str(), 0700);
  }
  std::string longPath = deep + std::string(4080 - deep.size() - 4, 'n') + ".mid";
  ProgramHarness::WriteFile(longPath, ProgramHarness::ReadFile(quoted));
  p.UseList({quoted, longPath});
  p.Then([&] { p.Click(IDC_PLAY, p.Main()); });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/2  " + quoted);
    EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
    p.Advance(0.6);
  });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "2/2  " + longPath);
    EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
    EXPECT_TRUE(p.Enabled(IDC_STOP));
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

// Songs with no events end the moment they start. A list of nothing else
// must not be opened and played over and over: after one round the run
// rests, waiting for input, with Stop at hand; a song added to the list is
// taken up.
int g_notices = 0;
BOOL CountingPost(HWND window, UINT message, WPARAM flag, LPARAM device) {
  if (message == MM_MCINOTIFY && ++g_notices > 1000) {
    // Spinning: end the run so that the test fails instead of hanging.
    ADD_FAILURE() << "the run keeps replaying songs that end at once";
    if (auto* dlg = dynamic_cast<CPlayerDlg*>(AfxGetMainWnd())) dlg->m_bContinue = FALSE;
  }
  return PostMessageA(window, message, flag, device);
}

Bytes EmptySong() {
  return Cat({Header(0, 1, 480), Track(EndOfTrack())});
}

TEST(Playback, AListOfSongsThatEndAtOnceRestsUntilStopOrAChange) {
  for (bool stopWhileResting : {true, false}) {
    SCOPED_TRACE(stopWhileResting ? "stop" : "a song is added");
    ProgramHarness p;
    mci::SetNotificationPoster(&CountingPost);
    g_notices = 0;
    std::vector<std::string> songs = {p.WriteSong("e1.mid", EmptySong()),
                                      p.WriteSong("e2.mid", EmptySong())};
    p.UseList(songs);
    p.Then([&] { p.Click(IDC_PLAY, p.Main()); });
    p.Then([&] {
      // One round went by, then the program waited for input.
      EXPECT_EQ(g_notices, 2);
      EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "2/2  " + songs[1]);
      EXPECT_FALSE(p.Enabled(IDC_PLAY));
      EXPECT_TRUE(p.Enabled(IDC_STOP));
      p.Advance(2.0);
    });
    p.Then([&] {
      EXPECT_EQ(g_notices, 2);
      if (stopWhileResting) {
        p.Click(IDC_STOP, p.Main());
      } else {
        p.Dialog()->m_strSelectedFile = p.WriteSong("real.mid").c_str();
        p.Dialog()->UpdateData(FALSE);
        EnableWindow(GetDlgItem(p.Main(), IDC_ADD), TRUE);
        p.Click(IDC_ADD, p.Main());
      }
    });
    p.Then([&] {
      if (stopWhileResting) {
        // Nothing was open to stop: no box, and the buttons are idle.
        EXPECT_EQ(p.Active(), p.Main());
        EXPECT_TRUE(p.Enabled(IDC_PLAY));
        EXPECT_FALSE(p.Enabled(IDC_STOP));
        EXPECT_EQ(g_notices, 2);
      } else {
        // The run goes on from the entry after the last one played: the
        // top of the list, round to the new song, which sounds.
        EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "3/3  " + p.dir + "real.mid");
        EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
        EXPECT_EQ(g_notices, 4);
      }
      p.Click(IDOK, p.Main());
    });
    p.Run();
    EXPECT_EQ(p.host.StepsLeft(), 0u);
  }
}

TEST(Playback, ASoundFontThatIsAPipeFailsThePlayAtOnceAndExitStillEndsTheProgram) {
  ProgramHarness p;
  miditest::FifoGuard fifo(p.dir + "pipe.sf2");
  mci::MciSystem::Instance().UseSoundFont(fifo.Path());
  p.UseList({p.WriteSong("a.mid")});
  const std::string list = ProgramHarness::ReadFile(p.listFile);
  p.Then([&] { p.Click(IDC_PLAY, p.Main()); });
  p.Then([&] {
    EXPECT_EQ(p.MessageBoxText(), "Midiファイルがオープンできません.");
    p.Key(VK_RETURN);
  });
  p.Then([&] { p.Click(IDOK, p.Main()); });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
  EXPECT_EQ(ProgramHarness::ReadFile(p.listFile), list);
  EXPECT_FALSE(fifo.Rescued()) << "the pipe was waited on";
}

}  // namespace
