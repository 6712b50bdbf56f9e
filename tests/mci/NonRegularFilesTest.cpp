// SoundFonts and sound settings that are not regular files, or whose lines
// could not name a file: none of them may make the synthesizer, and so Play
// or the program's end, wait; each is skipped and the next choice is used.

#include "platform/mci/Mci.h"
#include "platform/mci/MciSystem.h"

#include "tests/mci/FifoGuard.h"
#include "tests/mci/MciFixture.h"
#include "tests/mci/MidiBytes.h"
#include "tests/mci/SineSoundFont.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace miditest;
namespace fs = std::filesystem;

// Members are built in the order they are declared, so the font comes first, then the config
// folder beside it, then the variable that points the settings lookup at that folder, and last the
// song.
class NonRegularFilesTest : public MciFixture {
 protected:
  void SetUp() override {
    MciFixture::SetUp();
    // The settings file lives in this subfolder; making it here lets each test write or replace
    // the file without creating folders first.
    fs::create_directories(m_config / "vusk");
    mci::MciSystem::Instance().UseSoundFont("");
  }

  // Plays a second-long note at key 69 and returns half a second of it.
  std::vector<float> PlayNote() {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and can
    // only be used in one that returns void.
    EXPECT_EQ(Send("open \"" + m_song.Path() + "\" type sequencer alias myseq"), 0u);
    EXPECT_EQ(Send("play myseq"), 0u);
    // Half a second is SampleRate() / 2 frames, for example 22050 at 44100.
    return Render(mci::MciSystem::Instance().SampleRate() / 2);
  }

  SineSoundFont m_font{{{0, 0}, {128, 0}}};
  fs::path m_config = fs::path(m_font.Path()).parent_path() / "config";
  ScopedEnvironment m_environment{"XDG_CONFIG_HOME", m_config.string()};
  // 480 ticks a quarter at the default 500000 µs a quarter: key 69 sounds from tick 0 to tick 960,
  // which is two quarters, or one second.
  TempFile m_song{Cat({Header(0, 1, 480), Track(Cat({Ev(0, {0x90, 69, 100}), Ev(960, {0x80, 69, 0}),
                                                     EndOfTrack()}))})};
};

TEST_F(NonRegularFilesTest, ASoundFontThatIsNoFileIsSkippedForTheNextOne) {
  const fs::path folder = m_config.parent_path();
  // The guard puts a named pipe at this path; the check after the loop reads from it whether
  // anyone waited on the pipe.
  FifoGuard fifo((folder / "pipe.sf2").string());
  fs::create_symlink(fifo.Path(), folder / "link-to-pipe.sf2");
  // A character device that gives endless bytes, reached through a link rather than by its own
  // name.
  fs::create_symlink("/dev/zero", folder / "device.sf2");
  // A name of 10 << 20 = 10485760 letters, far past usual file-name limits.
  const std::string huge(10u << 20, 'a');
  for (const std::string& first :
       {fifo.Path(), (folder / "link-to-pipe.sf2").string(), (folder / "device.sf2").string(),
        std::string("/a/nul\0byte.sf2", 15), "/" + huge + ".sf2"}) {
    // Only the first 60 characters are shown, so the 10 MiB name does not flood the failure
    // output.
    SCOPED_TRACE(first.substr(0, 60));
    // The settings are rewritten each round: first the entry that is not a file, then the real
    // font as the one to fall back to.
    std::ofstream(m_config / "vusk" / "sound.conf", std::ios::binary)
        << "soundfont = " << first << "\nsoundfont = " << m_font.Path() << "\n";
    const std::vector<float> samples = PlayNote();
    // Measured from a quarter of the way in to the end, which skips the attack, at 44100 Hz; a
    // pitch within 1 Hz shows that the fallback font played.
    EXPECT_NEAR(MeasureFrequency(samples, samples.size() / 4, samples.size(), 44100),
                m_font.Frequency(0, 0, 69), 1.0);
    // Closing and shutting down let the next round open myseq again and start a new play with the
    // rewritten settings.
    ASSERT_EQ(Send("close myseq"), 0u);
    mci::Shutdown();
  }
  EXPECT_FALSE(fifo.Rescued()) << "the pipe was waited on";
}

TEST_F(NonRegularFilesTest, SettingsThatAreNoFileAreIgnoredAndTheDefaultSoundFontPlays) {
  // Here the settings file itself is the pipe.
  FifoGuard fifo((m_config / "vusk" / "sound.conf").string());
  const std::vector<float> samples = PlayNote();
  // Any sound above 1e-3 RMS over the last three quarters shows that some font played without the
  // settings.
  EXPECT_GT(Rms(samples, samples.size() / 4, samples.size()), 1e-3);
  EXPECT_FALSE(fifo.Rescued()) << "the pipe was waited on";
}

TEST_F(NonRegularFilesTest, AnOnlySoundFontThatIsNoFileFailsThePlay) {
  FifoGuard fifo((m_config.parent_path() / "only.sf2").string());
  // No other font is left to fall back to, so the play must fail, and it must do so without
  // blocking on the pipe.
  mci::MciSystem::Instance().UseSoundFont(fifo.Path());
  // The open succeeds; only the play needs the font.
  ASSERT_EQ(Send("open \"" + m_song.Path() + "\" type sequencer alias myseq"), 0u);
  EXPECT_NE(Send("play myseq"), 0u);
  EXPECT_FALSE(fifo.Rescued()) << "the pipe was waited on";
}

}  // namespace
