// The window menu's choice of SoundFont: the item after the About item, the
// file dialog it opens, and the per-user sound settings file it writes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/CommonDialogs.h"
#include "tests/scenario/ProgramHarness.h"
#include "ui/CPlayerDlg.h"

namespace {

// Each line is read into a fixed 512-byte buffer, which is enough for the short names these tests
// list.
std::vector<std::string> ListItems(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  std::vector<std::string> items;
  const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[512] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

// Points the per-user configuration into the test's folder while it lives.
class ConfigHome {
 public:
  // An empty previous value is not told apart from an unset one, so the destructor unsets it in
  // both cases.
  explicit ConfigHome(const std::string& path) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_old = old;
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
  }
  ~ConfigHome() {
    if (m_old.empty()) {
      unsetenv("XDG_CONFIG_HOME");
    } else {
      setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
    }
  }

 private:
  std::string m_old;
};

TEST(SoundFontMenu, TheChosenFileBecomesTheUsersSoundFontAndOtherLinesStay) {
  struct Case {
    const char* name;
    const char* before;         // nullptr: no file, and no folder for it either
    const char* typed;          // nullptr: the dialog is cancelled
    const char* after;          // nullptr: no file
    const char* box = nullptr;  // the message the choice gives, if any
  };
  // An "@" in `after` stands for the program's folder and is replaced after the run.
  const Case cases[] = {
      {"first choice", nullptr, "piano.sf2", "soundfont = @piano.sf2\n"},
      {"a file of the user's own",
       "# my settings\ngain = 0.5\nsoundfont = /old.sf2\nsoundfont = /older.sf3\nreverb = off\n",
       "piano.sf2", "# my settings\ngain = 0.5\nsoundfont = @piano.sf2\nreverb = off\n"},
      {"the second kind", "gain = 1\n", "strings.sf3", "gain = 1\nsoundfont = @strings.sf3\n"},
      {"cancelled", "gain = 1\n", nullptr, "gain = 1\n"},
      {"cancelled with no file", nullptr, nullptr, nullptr},
      {"not a SoundFont", "gain = 1\n", "notes.txt", "gain = 1\n",
       "このファイルは音源として使えません."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHarness p;
    // home is declared after p, so the variable is restored before the harness removes the folder.
    ConfigHome home(p.dir + "config");
    const std::string file = p.dir + "config/vusk/sound.conf";
    if (c.before != nullptr) {
      // Folders are made only when a file exists beforehand. The nullptr cases check whether the
      // program creates the folders itself.
      mkdir((p.dir + "config").c_str(), 0700);
      mkdir((p.dir + "config/vusk").c_str(), 0700);
      ProgramHarness::WriteFile(file, c.before);
    }
    // The content "x" is the same for all four files; the listing is judged by name and extension
    // alone.
    for (const char* name : {"piano.sf2", "strings.sf3", "song.mid", "notes.txt"}) {
      ProgramHarness::WriteFile(p.dir + name, "x");
    }
    // Alt+Space opens the window menu; the next step's 'S' picks the SoundFont item.
    p.Then([&] { p.Key(VK_SPACE, host::kModAlt); });
    p.Then([&] { p.Key('S'); });
    p.Then([&] {
      HWND dialog = p.Active();
      ASSERT_EQ(p.Caption(dialog), "音源ファイルを開く");
      EXPECT_EQ(ListItems(dialog, win::kFileDialogTypeId),
                std::vector<std::string>{"SoundFont(*.sf2;*.sf3)"});
      const std::vector<std::string> files = ListItems(dialog, win::kFileDialogListId);
      // Each name counted once shows the filter lists both .sf2 and .sf3 files, while the .mid
      // file is left out.
      EXPECT_EQ(std::count(files.begin(), files.end(), "piano.sf2"), 1);
      EXPECT_EQ(std::count(files.begin(), files.end(), "strings.sf3"), 1);
      EXPECT_EQ(std::count(files.begin(), files.end(), "song.mid"), 0);
      if (c.typed == nullptr) {
        p.Key(VK_ESCAPE);
        // Returning from the step after Escape leaves the name field untouched.
        return;
      }
      SetFocus(GetDlgItem(dialog, win::kFileDialogNameId));
      SendMessageA(GetDlgItem(dialog, win::kFileDialogNameId), EM_SETSEL, 0, -1);
      p.host.Text(dialog, c.typed);
      p.Key(VK_RETURN);
    });
    // The extra step is queued only when a message is expected, so the step count matches what the
    // program shows.
    if (c.box != nullptr) {
      p.Then([&] {
        EXPECT_EQ(p.MessageBoxText(), c.box);
        p.Key(VK_RETURN);
      });
    }
    p.Then([&] {
      // Focus must have come back to the main dialog before it is closed.
      EXPECT_EQ(p.Active(), p.Main());
      p.Click(IDOK, p.Main());
    });
    p.Run();
    EXPECT_EQ(p.host.StepsLeft(), 0u);
    struct stat info {};
    if (c.after == nullptr) {
      // A nonzero result from stat means no settings file was written.
      EXPECT_NE(stat(file.c_str(), &info), 0);
      continue;
    }
    std::string expected = c.after;
    // For example, with dir "/tmp/vusk-scenario-ab12cd/", "soundfont = @piano.sf2\n" becomes
    // "soundfont = /tmp/vusk-scenario-ab12cd/piano.sf2\n". Only the first "@" is replaced.
    if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, p.dir);
    EXPECT_EQ(ProgramHarness::ReadFile(file), expected);
  }
}

}  // namespace
