// Which presets a song needs, and that their samples are loaded before it
// plays and never while rendering, then let go of when no open song needs
// them. The real synthesizer renders offline with the small GM SoundFont.

#include "platform/mci/Mci.h"
#include "platform/mci/MciSystem.h"
#include "platform/mci/Synthesizer.h"

#include "tests/mci/MciFixture.h"
#include "tests/mci/MidiBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace miditest;
// 480 ticks a quarter note at 120 beats a minute: 960 ticks a second.
constexpr std::uint32_t kSecond = 960;

// Piano on channel 1 for a second, then, with no pause, strings on the same
// channel for a second; the change comes between the two notes.
Bytes ChangeInTheMiddle() {
  return Cat({Header(0, 1, 480),
              Track(Cat({Ev(0, {0xC0, 0}), Ev(0, {0x90, 64, 100}), Ev(kSecond, {0x80, 64, 0}),
                         Ev(0, {0xC0, 48}), Ev(0, {0x90, 64, 100}), Ev(kSecond, {0x80, 64, 0}),
                         EndOfTrack()}))});
}

Bytes Programs(std::initializer_list<int> programs) {
  Bytes events;
  int channel = 0;
  for (int program : programs) {
    events = Cat({events, Ev(0, {static_cast<std::uint8_t>(0xC0 | channel),
                                 static_cast<std::uint8_t>(program)})});
    ++channel;
  }
  return Cat({Header(0, 1, 480), Track(Cat({events, Ev(0, {0x90, 60, 100}),
                                            Ev(kSecond / 2, {0x80, 60, 0}), EndOfTrack()}))});
}

double Rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double{samples[i]} * samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

class PresetTest : public MciFixture {
 protected:
  void TearDown() override {
    mci::MciSystem::Instance().UsePresetHolding(true);
    MciFixture::TearDown();
  }
  void Open(const TempFile& file, const std::string& alias) {
    ASSERT_EQ(Send("open \"" + file.Path() + "\" type sequencer alias " + alias), 0u);
  }
  using Held = std::vector<std::string>;
};

TEST_F(PresetTest, AProgramChangeInTheMiddleSoundsWithoutAGapOrALoadWhileRendering) {
  TempFile file(ChangeInTheMiddle());
  Open(file, "myseq");
  ASSERT_EQ(Send("play myseq notify", FakeWindow(1)), 0u);
  const unsigned long long before = mci::Synthesizer::SoundFontReadsWhileRendering();
  const int rate = mci::MciSystem::Instance().SampleRate();
  const std::vector<float> left = Render(2 * rate);
  EXPECT_EQ(mci::Synthesizer::SoundFontReadsWhileRendering(), before);
  // Every 10 ms from the first note's attack to the end of the second is
  // well above silence: no stretch goes quiet at the change.
  const std::size_t window = static_cast<std::size_t>(rate / 100);
  double quietest = 1.0;
  for (std::size_t from = window; from + window <= left.size() - window; from += window) {
    quietest = std::min(quietest, Rms(left, from, from + window));
  }
  EXPECT_GT(quietest, 1e-3);
}

// The seam itself: without holding, the strings are loaded the moment the
// song selects them, inside the render call, and the count shows it.
TEST_F(PresetTest, WithoutHoldingTheSamplesAreReadWhileRendering) {
  mci::MciSystem::Instance().UsePresetHolding(false);
  m_expectNoRenderReads = false;
  TempFile file(ChangeInTheMiddle());
  Open(file, "myseq");
  ASSERT_EQ(Send("play myseq"), 0u);
  const unsigned long long before = mci::Synthesizer::SoundFontReadsWhileRendering();
  Render(2 * mci::MciSystem::Instance().SampleRate());
  EXPECT_GT(mci::Synthesizer::SoundFontReadsWhileRendering(), before);
}

TEST_F(PresetTest, PlayHoldsItsSongsPresetsAndTheResetDefaultsWithTheFallbacksApplied) {
  // The small SoundFont has no melodic bank but 0: programs of banks 8 and
  // 5 come from bank 0. Drum kit 25 exists; kit 99 falls back to kit 0.
  TempFile file(Cat({Header(0, 1, 480),
                     Track(Cat({Ev(0, {0xB0, 0, 8}), Ev(0, {0xC0, 48}), Ev(0, {0xB1, 0, 5}),
                                Ev(0, {0xC1, 40}), Ev(0, {0xC9, 25}), Ev(0, {0x90, 60, 90}),
                                Ev(100, {0xC9, 99}), Ev(100, {0x80, 60, 0}), EndOfTrack()}))}));
  Open(file, "myseq");
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(), Held{});
  ASSERT_EQ(Send("play myseq"), 0u);
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(),
            (Held{"0:0", "0:40", "0:48", "128:0", "128:25"}));
}

TEST_F(PresetTest, PresetsNoOpenSongNeedsAreLetGo) {
  TempFile strings(Programs({48}));
  TempFile bass(Programs({33, 34}));
  Open(strings, "a");
  Open(bass, "b");
  ASSERT_EQ(Send("play a"), 0u);
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(), (Held{"0:0", "0:48", "128:0"}));
  // Both songs are open: playing the second keeps the first one's presets.
  ASSERT_EQ(Send("play b"), 0u);
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(),
            (Held{"0:0", "0:33", "0:34", "0:48", "128:0"}));
  // A closed song's presets are kept a while after the sound stops, so that
  // a Play soon after Stop need not wait for them, and let go at the next
  // play that does not need them.
  ASSERT_EQ(Send("close a"), 0u);
  ASSERT_EQ(Send("stop b"), 0u);
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(),
            (Held{"0:0", "0:33", "0:34", "0:48", "128:0"}));
  ASSERT_EQ(Send("play b"), 0u);
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(), (Held{"0:0", "0:33", "0:34", "128:0"}));
  Render(mci::MciSystem::Instance().SampleRate());
  // Closed, the last song's presets outlast the output's grace period and
  // are let go once all has been silent for a while.
  ASSERT_EQ(Send("close b"), 0u);
  EXPECT_EQ(mci::MciSystem::Instance().OpenAudioDriver(), "offline");
  EXPECT_FALSE(mci::MciSystem::Instance().ExpirePresetLinger());
  EXPECT_TRUE(mci::MciSystem::Instance().ExpireOutputGrace());
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(), (Held{"0:0", "0:33", "0:34", "128:0"}));
  EXPECT_TRUE(mci::MciSystem::Instance().ExpirePresetLinger());
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(), Held{});
  // A next play loads again what it needs.
  Open(strings, "a");
  ASSERT_EQ(Send("play a"), 0u);
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(), (Held{"0:0", "0:48", "128:0"}));
}

TEST_F(PresetTest, ASongChangeKeepsWhatTheNextSongSharesLoaded) {
  TempFile first(Programs({48, 33}));
  TempFile second(Programs({48, 40}));
  Open(first, "a");
  ASSERT_EQ(Send("play a"), 0u);
  Render(mci::MciSystem::Instance().SampleRate());
  // The program's song change: close, open, play, within the grace.
  ASSERT_EQ(Send("close a"), 0u);
  const unsigned long long reads = mci::Synthesizer::SoundFontReads();
  Open(second, "b");
  ASSERT_EQ(Send("play b"), 0u);
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(), (Held{"0:0", "0:40", "0:48", "128:0"}));
  // Only the violin was new; the strings were not read again.
  const unsigned long long newReads = mci::Synthesizer::SoundFontReads() - reads;
  ASSERT_EQ(Send("close b"), 0u);
  mci::MciSystem::Instance().ExpireOutputGrace();
  mci::MciSystem::Instance().ExpirePresetLinger();
  Open(second, "b");
  const unsigned long long coldReads = mci::Synthesizer::SoundFontReads();
  ASSERT_EQ(Send("play b"), 0u);
  EXPECT_LT(newReads, mci::Synthesizer::SoundFontReads() - coldReads);
}

TEST_F(PresetTest, NewSoundSettingsAreUsedFromTheNextSongOn) {
  // The small SoundFont has no bank 8, so its program 4 comes from bank 0;
  // the large one has it. What is held tells which one plays.
  TempFile song(Cat(
      {Header(0, 1, 480), Track(Cat({Ev(0, {0xB0, 0, 8}), Ev(0, {0xC0, 4}), Ev(0, {0x90, 60, 90}),
                                     Ev(kSecond, {0x80, 60, 0}), EndOfTrack()}))}));
  const std::filesystem::path config = std::filesystem::path(song.Path()).parent_path();
  std::filesystem::create_directories(config / "vusk");
  const auto useSoundFont = [&](const char* path) {
    std::ofstream(config / "vusk" / "sound.conf") << "# chosen\nsoundfont = " << path << "\n";
  };
  const ScopedEnvironment environment("XDG_CONFIG_HOME", config.string());
  mci::MciSystem::Instance().UseSoundFont("");
  useSoundFont(kTestSoundFont);

  Open(song, "myseq");
  ASSERT_EQ(Send("play myseq"), 0u);
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(), (Held{"0:0", "0:4", "128:0"}));
  useSoundFont("/usr/share/sounds/sf2/FluidR3_GM.sf2");
  mci::ReloadSoundSettings();
  // The song that plays goes on as it is.
  ASSERT_EQ(Send("play myseq"), 0u);
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(), (Held{"0:0", "0:4", "128:0"}));
  ASSERT_EQ(Send("stop myseq"), 0u);
  ASSERT_EQ(Send("play myseq"), 0u);
  EXPECT_EQ(mci::MciSystem::Instance().HeldPresets(), (Held{"0:0", "8:4", "128:0"}));
  EXPECT_GT(Rms(Render(mci::MciSystem::Instance().SampleRate() / 2), 0, 100), 0.0);
}

}  // namespace
