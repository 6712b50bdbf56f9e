// The sound settings file: reading its lines, finding it, finding the
// system's SoundFont when it names none, and rewriting it with a new one.

#include "platform/mci/SoundSettings.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "tests/framework_files/ScopedEnv.h"

namespace {

using mci::SoundPlaces;
using mci::SoundSettings;
namespace fs = std::filesystem;

// Looks up the home folder for the current user id in the password database. Returns empty when
// there is no entry or it has no folder.
std::string PasswordHome() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(SoundSettingsTest, ReadsGoodLinesAndSkipsEachBadOneWithOneMessage) {
  struct Case {
    const char* line;
    bool good;
  };
  // The good lines show the parser trimming blanks, taking keys in any case, keeping blanks and #
  // inside a value, accepting .SF3 in upper case, and skipping comment and blank lines. The bad
  // ones show that a sample rate of 7999 or 96001, a gain of 11, -1 or nan, and an unknown key are
  // each refused.
  const Case cases[] = {
      {"soundfont = /a/first.sf2", true},
      {"  SoundFont=/b/with blanks and #.SF3  ", true},
      {"gain = 0.35", true},
      {"reverb = off", true},
      {"chorus = ON", true},
      {"audio-driver = pulseaudio", true},
      {"sample-rate = 48000", true},
      {"# soundfont = /commented/out.sf2", true},
      {"   ", true},
      {"soundfont = /a/notes.txt", false},
      {"soundfont =", false},
      {"gain = loud", false},
      {"gain = 11", false},
      {"gain = -1", false},
      {"gain = 0.5x", false},
      {"gain = nan", false},
      {"reverb = maybe", false},
      {"sample-rate = 7999", false},
      {"sample-rate = 96001", false},
      {"sample-rate = 44100.5", false},
      {"audio-driver = pulse audio", false},
      {"volume = 3", false},
      {"just some words", false},
  };
  // Lines are joined with CR LF, and bad counts the lines that must each give exactly one problem.
  std::string text;
  std::size_t bad = 0;
  for (const Case& c : cases) {
    text += std::string(c.line) + "\r\n";
    if (!c.good) ++bad;
  }
  std::vector<std::string> problems;
  const SoundSettings settings = mci::ParseSoundSettings(text, "sound.conf", problems);
  EXPECT_EQ(settings.soundFonts,
            (std::vector<std::string>{"/a/first.sf2", "/b/with blanks and #.SF3"}));
  ASSERT_TRUE(settings.gain.has_value());
  EXPECT_DOUBLE_EQ(*settings.gain, 0.35);
  EXPECT_EQ(settings.reverb, false);
  EXPECT_EQ(settings.chorus, true);
  EXPECT_EQ(settings.audioDriver, "pulseaudio");
  EXPECT_EQ(settings.sampleRate, 48000);
  ASSERT_EQ(problems.size(), bad);
  // Each message names the file and the line.
  EXPECT_EQ(problems[0].rfind("sound.conf:10: ", 0), 0u) << problems[0];
  EXPECT_EQ(problems.back().rfind("sound.conf:23: ", 0), 0u) << problems.back();
}

TEST(SoundSettingsTest, AValueNoFileCanHaveIsSkippedWithAShortMessage) {
  // The path is 10u << 20 = 10485760 x's plus the slash and ".sf2", 10485765 bytes in all, which
  // the message gives as a size instead of quoting.
  const std::string huge = "/" + std::string(10u << 20, 'x') + ".sf2";
  // The explicit length keeps the NUL, giving a 10-byte path that C string handling would cut
  // after /a/b.
  const std::string nul("/a/b\0c.sf2", 10);
  std::vector<std::string> problems;
  const SoundSettings settings = mci::ParseSoundSettings(
      "soundfont = " + huge + "\nsoundfont = " + nul + "\n" + std::string(5000, 'k') + " = 1\n",
      "f", problems);
  EXPECT_TRUE(settings.soundFonts.empty());
  ASSERT_EQ(problems.size(), 3u);
  for (const std::string& problem : problems) {
    EXPECT_LT(problem.size(), 300u) << problem.substr(0, 300);
    EXPECT_EQ(problem.find('\0'), std::string::npos);
  }
  EXPECT_NE(problems[0].find("(10485765 bytes)"), std::string::npos) << problems[0];
  // The NUL is shown as '?' in the message.
  EXPECT_NE(problems[1].find("/a/b?c.sf2"), std::string::npos) << problems[1];
}

TEST(SoundSettingsTest, ALaterValueReplacesAnEarlierOneAndABadOneKeepsIt) {
  std::vector<std::string> problems;
  const SoundSettings settings =
      mci::ParseSoundSettings("gain = 1\ngain = 2\ngain = x\n", "f", problems);
  // The third line is bad, so the 2 from the second line stays and only one problem is reported.
  EXPECT_EQ(settings.gain, 2.0);
  EXPECT_EQ(problems.size(), 1u);
}

// A whole system in a temporary folder.
class Root {
 public:
  // The process id and the static counter make each Root's folder distinct, across processes and
  // within one. places.home points inside that folder.
  Root() {
    static int counter = 0;
    m_dir = fs::path(::testing::TempDir()) /
            ("vusk_sound_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(m_dir);
    places.root = m_dir.string();
    places.home = (m_dir / "home").string();
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~Root() {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  std::string Put(const std::string& path, const std::string& text = "x") {
    // relative_path drops the leading slash. Appending an absolute path with / would replace m_dir
    // instead of landing inside it.
    const fs::path full = m_dir / fs::path(path).relative_path();
    fs::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
    return full.string();
  }
  std::string Full(const std::string& path) const {
    return (m_dir / fs::path(path).relative_path()).string();
  }

  SoundPlaces places;

 private:
  fs::path m_dir;
};

TEST(SoundSettingsTest, TheSystemsSoundFontIsFoundInItsOrder) {
  // Each step puts one more file in place; the expected one is the first in
  // the search order among those there so far.
  struct Step {
    const char* put;
    const char* found;
  };
  // Read from last to first, the steps show the search order between folders: fluidDefault when
  // its file exists, sounds/sf2/default-GM.sf2, sounds/sf3/default-GM.sf3, other files in
  // sounds/sf2, then sounds/sf3, /usr/share/soundfonts, /usr/local/share/soundfonts, and finally
  // the user's data folder. A .txt file is never taken.
  const Step steps[] = {
      {"/home/.local/share/soundfonts/b.sf2", "/home/.local/share/soundfonts/b.sf2"},
      {"/usr/local/share/soundfonts/z.sf3", "/usr/local/share/soundfonts/z.sf3"},
      {"/usr/share/soundfonts/readme.txt", "/usr/local/share/soundfonts/z.sf3"},
      {"/usr/share/soundfonts/m.SF2", "/usr/share/soundfonts/m.SF2"},
      {"/usr/share/soundfonts/c.sf2", "/usr/share/soundfonts/c.sf2"},
      {"/usr/share/sounds/sf3/x.sf3", "/usr/share/sounds/sf3/x.sf3"},
      {"/usr/share/sounds/sf2/y.sf2", "/usr/share/sounds/sf2/y.sf2"},
      {"/usr/share/sounds/sf2/b.sf2", "/usr/share/sounds/sf2/b.sf2"},
      {"/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf3/default-GM.sf3"},
      {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"},
      {"/opt/fluid/chosen.sf2", "/opt/fluid/chosen.sf2"},
  };
  Root root;
  root.places.fluidDefault = "/opt/fluid/chosen.sf2";
  // With nothing on disk the result is empty, even though fluidDefault names a file.
  EXPECT_TRUE(mci::DefaultSoundFonts(root.places).empty());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.put);
    root.Put(step.put);
    EXPECT_EQ(mci::DefaultSoundFonts(root.places), std::vector<std::string>{root.Full(step.found)});
  }
}

TEST(SoundSettingsTest, FluidSynthsSettingCountsOnlyIfTheFileIsThere) {
  Root root;
  root.places.fluidDefault = "/usr/share/sounds/sf3/default-GM.sf3";
  root.Put("/usr/share/sounds/sf2/default-GM.sf2");
  // fluidDefault names an sf3 that is not there, so the next candidate is used.
  EXPECT_EQ(mci::DefaultSoundFonts(root.places),
            std::vector<std::string>{root.Full("/usr/share/sounds/sf2/default-GM.sf2")});
}

TEST(SoundSettingsTest, XdgDataHomeReplacesTheHomeFolder) {
  Root root;
  root.places.dataHome = root.Full("/data");
  root.Put("/home/.local/share/soundfonts/a.sf2");
  root.Put("/data/soundfonts/b.sf2");
  // Once dataHome is set, the home folder's .local/share is not searched.
  EXPECT_EQ(mci::DefaultSoundFonts(root.places),
            std::vector<std::string>{root.Full("/data/soundfonts/b.sf2")});
}

TEST(SoundSettingsTest, TheUsersFileComesBeforeTheSystems) {
  Root root;
  std::vector<std::string> problems;
  // Neither file exists, which gives no SoundFonts and no problem.
  EXPECT_TRUE(mci::LoadSoundSettings(root.places, problems).soundFonts.empty());
  root.Put("/etc/xdg/vusk/sound.conf", "soundfont = /system.sf2\n");
  EXPECT_EQ(mci::LoadSoundSettings(root.places, problems).soundFonts,
            std::vector<std::string>{"/system.sf2"});
  root.Put("/home/.config/vusk/sound.conf", "soundfont = /user.sf2\n");
  EXPECT_EQ(root.places.UserFile(), root.Full("/home/.config/vusk/sound.conf"));
  // The user's file replaces the system's file whole instead of adding to it.
  EXPECT_EQ(mci::LoadSoundSettings(root.places, problems).soundFonts,
            std::vector<std::string>{"/user.sf2"});
  // $XDG_CONFIG_HOME moves the user's file; a relative value is ignored.
  root.places.configHome = "relative";
  EXPECT_EQ(root.places.UserFile(), root.Full("/home/.config/vusk/sound.conf"));
  root.places.configHome = root.Full("/config");
  EXPECT_EQ(root.places.UserFile(), root.Full("/config/vusk/sound.conf"));
  // There is no file at the new place yet, so the system's file is read again.
  EXPECT_EQ(mci::LoadSoundSettings(root.places, problems).soundFonts,
            std::vector<std::string>{"/system.sf2"});
  EXPECT_TRUE(problems.empty());
}

// Without $HOME the user's home folder comes from the password database, as
// it does for the list file, so the SoundFont choice still has a file.
TEST(SoundSettingsTest, WithoutHomeTheUsersFileIsInTheHomeThePasswordDatabaseGives) {
  const std::string home = PasswordHome();
  ASSERT_FALSE(home.empty()) << "the test's user has no home folder in the password database";
  // XDG_CONFIG_HOME is unset so only HOME decides the place. HOME is tried both unset and set to a
  // relative path.
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  for (const char* value : {static_cast<const char*>(nullptr), "relative/home"}) {
    SCOPED_TRACE(value ? value : "(unset)");
    ScopedEnv unset("HOME", value);
    EXPECT_EQ(SoundPlaces::FromEnvironment().UserFile(), home + "/.config/vusk/sound.conf");
  }
}

TEST(SoundSettingsTest, ANewSoundFontReplacesTheOldLinesAndKeepsTheRest) {
  struct Case {
    const char* before;
    const char* after;
  };
  // The first soundfont line is rewritten in place and later ones are dropped. With none, a line
  // is appended, after adding the missing final newline. A commented line stays. The rewritten
  // line ends in LF while untouched lines keep CR LF.
  const Case cases[] = {
      {"", "soundfont = /n.sf2\n"},
      {"gain = 1", "gain = 1\nsoundfont = /n.sf2\n"},
      {"# mine\ngain = 1\nsoundfont = /a.sf2\nreverb = off\nsoundfont = /b.sf2\n",
       "# mine\ngain = 1\nsoundfont = /n.sf2\nreverb = off\n"},
      {"# soundfont = /old.sf2\n", "# soundfont = /old.sf2\nsoundfont = /n.sf2\n"},
      {"  SOUNDFONT=/x.sf3\r\nbad line\r\n", "soundfont = /n.sf2\nbad line\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(mci::WithSoundFont(c.before, "/n.sf2"), c.after);
    std::vector<std::string> problems;
    // The rewritten text must parse back to exactly the new SoundFont.
    EXPECT_EQ(
        mci::ParseSoundSettings(mci::WithSoundFont(c.before, "/n.sf2"), "f", problems).soundFonts,
        std::vector<std::string>{"/n.sf2"});
  }
}

TEST(SoundSettingsTest, OnlyPathsThatReadBackTheSameAreSettingsValues) {
  // Blanks and # inside a path are kept, while a newline, a trailing blank, a non-SoundFont
  // extension and an empty path are refused.
  EXPECT_TRUE(mci::FitsSettingsValue("/a b/#1.sf2"));
  EXPECT_FALSE(mci::FitsSettingsValue("/a\nb.sf2"));
  EXPECT_FALSE(mci::FitsSettingsValue("/a.sf2 "));
  EXPECT_FALSE(mci::FitsSettingsValue("/a.mid"));
  EXPECT_FALSE(mci::FitsSettingsValue(""));
}

}  // namespace
