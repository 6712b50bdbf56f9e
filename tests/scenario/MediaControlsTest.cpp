// The desktop's media controls through the whole program: what the host is
// told plays, and the commands that come back from it (as the session bus
// or the media keys give them), under the buttons' own rules.

#include <gtest/gtest.h>

#include "tests/mci/MidiBytes.h"
#include "tests/scenario/ProgramHarness.h"
#include "ui/CPlayerDlg.h"

namespace {

class MediaControls : public ::testing::Test {
 protected:
  void Command(int command) { p.host.Sink()->HostMediaCommand(command); }
  const base::MediaState& Shown() const { return p.host.MediaStates().back(); }

  ProgramHarness p;
};

TEST_F(MediaControls, PlayNextPreviousAndStopMoveTheRunAsTheButtonsDo) {
  const std::vector<std::string> songs = {p.WriteSong("a.mid"), p.WriteSong("b.mid"),
                                          p.WriteSong("c.mid")};
  p.UseList(songs);
  p.Then([&] {
    EXPECT_TRUE(Shown().canPlay);
    EXPECT_FALSE(Shown().playing);
    EXPECT_EQ(Shown().track, 0);
    Command(APPCOMMAND_MEDIA_PLAY);
  });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/3  " + songs[0]);
    EXPECT_TRUE(Shown().playing);
    EXPECT_TRUE(Shown().canPlay);
    EXPECT_EQ(Shown().track, 1);
    EXPECT_EQ(Shown().path, songs[0]);
    EXPECT_EQ(Shown().lengthUs, 500000);
    ASSERT_NE(Shown().positionUs, nullptr);
    p.Advance(0.25);
    EXPECT_NEAR(static_cast<double>(Shown().positionUs()), 250000, 20000);
    // Play again is a press of a disabled button: nothing.
    Command(APPCOMMAND_MEDIA_PLAY);
    Command(APPCOMMAND_MEDIA_NEXTTRACK);
  });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "2/3  " + songs[1]);
    EXPECT_EQ(Shown().track, 2);
    Command(APPCOMMAND_MEDIA_PREVIOUSTRACK);
  });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/3  " + songs[0]);
    Command(APPCOMMAND_MEDIA_PREVIOUSTRACK);
  });
  p.Then([&] {
    // Before the first entry comes the last.
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "3/3  " + songs[2]);
    // Pause is no command of ours; PlayPause while a run plays stops it.
    Command(APPCOMMAND_MEDIA_PAUSE);
    Command(APPCOMMAND_MEDIA_PLAY_PAUSE);
  });
  p.Then([&] {
    EXPECT_TRUE(p.Enabled(IDC_PLAY));
    EXPECT_FALSE(p.Enabled(IDC_STOP));
    EXPECT_FALSE(Shown().playing);
    EXPECT_TRUE(Shown().canPlay);
    EXPECT_EQ(Shown().track, 0);
    // Next while nothing plays does nothing.
    Command(APPCOMMAND_MEDIA_NEXTTRACK);
  });
  p.Then([&] {
    EXPECT_EQ(ProgramHarness::SequencerMode(), "closed");
    Command(APPCOMMAND_MEDIA_PLAY_PAUSE);
  });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/3  " + songs[0]);
    Command(APPCOMMAND_MEDIA_STOP);
  });
  p.Then([&] {
    EXPECT_FALSE(Shown().playing);
    Command(APPCOMMAND_CLOSE);
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

TEST_F(MediaControls, TheSongsNameComesFromItsFileInShiftJis) {
  using namespace miditest;
  // 曲名 in Shift_JIS as the song's track name, then a second of one note.
  const Bytes named =
      Cat({Header(0, 1, 480),
           Track(Cat({Ev(0, {0xFF, 0x03, 0x04, 0x8B, 0xC8, 0x96, 0xBC}), Ev(0, {0x90, 60, 100}),
                      Ev(960, {0x80, 60, 0}), EndOfTrack()}))});
  p.UseList({p.WriteSong("named.mid", named), p.WriteSong("plain.mid")});
  p.Then([&] { Command(APPCOMMAND_MEDIA_PLAY); });
  p.Then([&] {
    EXPECT_EQ(Shown().title, "曲名");
    EXPECT_EQ(Shown().lengthUs, 1000000);
    Command(APPCOMMAND_MEDIA_NEXTTRACK);
  });
  p.Then([&] {
    // No name in the file: the host shows the file's name instead.
    EXPECT_EQ(Shown().track, 2);
    EXPECT_EQ(Shown().title, "");
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

TEST_F(MediaControls, NothingNestsUnderAModalBox) {
  p.UseList({p.WriteSong("a.mid")});
  p.Then([&] { p.Click(IDCANCEL, p.Main()); });
  p.Then([&] {
    ASSERT_TRUE(p.IsAboutBox(p.Active()));
    // While the About box is up, Play cannot be taken and is not offered.
    EXPECT_FALSE(Shown().canPlay);
    Command(APPCOMMAND_MEDIA_PLAY);
    Command(APPCOMMAND_CLOSE);
  });
  p.Then([&] {
    ASSERT_TRUE(p.IsAboutBox(p.Active()));
    EXPECT_EQ(ProgramHarness::SequencerMode(), "closed");
    p.Key(VK_RETURN);
  });
  p.Then([&] {
    EXPECT_EQ(p.Active(), p.Main());
    EXPECT_TRUE(Shown().canPlay);
    EXPECT_FALSE(Shown().playing);
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

TEST_F(MediaControls, AnEmptyListOffersNoPlayAndTheStateIsToldOncePerChange) {
  p.Then([&] {
    EXPECT_FALSE(Shown().canPlay);
    const std::size_t told = p.host.MediaStates().size();
    Command(APPCOMMAND_MEDIA_PLAY);
    p.Then([&, told] {
      EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "");
      // Nothing changed, so the host heard nothing more.
      EXPECT_EQ(p.host.MediaStates().size(), told);
      p.Click(IDOK, p.Main());
    });
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

}  // namespace
