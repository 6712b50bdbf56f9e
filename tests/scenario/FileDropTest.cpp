// Files and folders dropped on the main window from another program, as the
// host reports a drop: on the list, on the chosen-file field, elsewhere,
// while a song plays and while a modal box is up.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenario/ProgramHarness.h"
#include "ui/CPlayerDlg.h"

namespace {

namespace fs = std::filesystem;

class FileDrop : public ::testing::Test {
 protected:
  // Drops `paths` at the middle of control `id` of the main window; what
  // the window system answered.
  bool DropOn(int id, const std::vector<std::string>& paths) {
    const POINT centre = p.driver.CentreOf(GetDlgItem(p.Main(), id));
    return p.host.Sink()->HostDropFiles(p.Main(), centre.x, centre.y, paths);
  }
  std::string Song(const std::string& relative) {
    fs::create_directories(fs::path(p.dir + relative).parent_path());
    ProgramHarness::WriteFile(p.dir + relative,
                              std::string(HalfSecond().begin(), HalfSecond().end()));
    return p.dir + relative;
  }
  static const std::vector<std::uint8_t>& HalfSecond() {
    static const std::vector<std::uint8_t> bytes = ProgramHarness::HalfSecondSong();
    return bytes;
  }

  ProgramHarness p;
};

TEST_F(FileDrop, FilesAndFoldersOnTheListAddTheirMidiFilesInOrder) {
  const std::string first = Song("first.mid");
  p.UseList({first});
  // A folder: songs in name order, a sub-folder's after its place, an RMID
  // file, and files that are no MIDI whatever their names.
  const std::string b = Song("drop/b.mid");
  const std::string a = Song("drop/a.mid");
  const std::string c = Song("drop/sub/c.mid");
  const std::string riff = p.dir + "drop/d.rmi";
  std::string smf(HalfSecond().begin(), HalfSecond().end());
  std::string rmid = "RIFF" + std::string("\x00\x00\x00\x00", 4) + "RMIDdata";
  rmid += std::string(1, static_cast<char>(smf.size())) + std::string(3, '\0') + smf;
  ProgramHarness::WriteFile(riff, rmid);
  ProgramHarness::WriteFile(p.dir + "drop/notes.txt", "not a song");
  ProgramHarness::WriteFile(p.dir + "drop/fake.mid", "not a song either");
  const std::string single = Song("single.mid");
  p.Then([&] {
    EXPECT_TRUE(DropOn(IDC_PLAYLIST, {p.dir + "drop", single, p.dir + "missing.mid"}));
  });
  p.Then([&] {
    const std::vector<std::string> want = {first, a, b, riff, c, single};
    EXPECT_EQ(p.Rows(), want);
    std::string file;
    for (const std::string& line : want) file += line + "\r\n";
    EXPECT_EQ(ProgramHarness::ReadFile(p.listFile), file);
    // A drop that adds nothing changes nothing and says nothing.
    EXPECT_TRUE(DropOn(IDC_PLAYLIST, {p.dir + "drop/notes.txt"}));
  });
  p.Then([&] {
    EXPECT_EQ(p.Rows().size(), 6u);
    EXPECT_EQ(p.MessageBoxText(), "");
    // Elsewhere on the window a drop is taken and does nothing.
    EXPECT_TRUE(DropOn(IDC_PLAY, {single}));
  });
  p.Then([&] {
    EXPECT_EQ(p.Rows().size(), 6u);
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

TEST_F(FileDrop, OneFileOnTheChosenFileFieldBecomesTheChosenFile) {
  const std::string a = Song("a.mid");
  const std::string b = Song("b.mid");
  p.Then([&] {
    EXPECT_FALSE(p.Enabled(IDC_ADD));
    DropOn(IDC_SELECTED_FILE, {a, b});
  });
  p.Then([&] {
    // Two files are not one choice.
    EXPECT_EQ(p.Text(IDC_SELECTED_FILE), "");
    DropOn(IDC_SELECTED_FILE, {b});
  });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_SELECTED_FILE), b);
    EXPECT_TRUE(p.Enabled(IDC_ADD));
    EXPECT_TRUE(p.Rows().empty());
    p.Click(IDC_ADD, p.Main());
  });
  p.Then([&] {
    EXPECT_EQ(p.Rows(), std::vector<std::string>{b});
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

TEST_F(FileDrop, ADropWhilePlayingAddsAndOneUnderAModalBoxIsRefused) {
  const std::string a = Song("a.mid");
  const std::string b = Song("b.mid");
  p.UseList({a});
  p.Then([&] { p.Click(IDC_PLAY, p.Main()); });
  p.Then([&] {
    EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
    DropOn(IDC_PLAYLIST, {b});
  });
  p.Then([&] {
    EXPECT_EQ(p.Rows(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(ProgramHarness::SequencerMode(), "playing");
    p.Click(IDC_STOP, p.Main());
  });
  p.Then([&] { p.Click(IDCANCEL, p.Main()); });
  p.Then([&] {
    ASSERT_TRUE(p.IsAboutBox(p.Active()));
    EXPECT_FALSE(DropOn(IDC_PLAYLIST, {b}));
    p.Key(VK_RETURN);
  });
  p.Then([&] {
    EXPECT_EQ(p.Rows().size(), 2u);
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

}  // namespace
