// Song changes as a program makes them: the end of a song is announced a
// little early, the program closes the song, opens the next and plays it.
// Done in time, the next song's first event sounds on the very frame where
// the last song ends, as if the two were one file; done late, the next song
// starts at once. Stop in between silences everything.
//
// The songs play on a SoundFont of sine presets with reverb and chorus off,
// so that what sounds before a song's first note is exact silence and the
// first sample above it is the note's onset.

#include "platform/mci/Mci.h"
#include "platform/mci/MciSystem.h"

#include "tests/mci/MciFixture.h"
#include "tests/mci/MidiBytes.h"
#include "tests/mci/SineSoundFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace {

using namespace miditest;

constexpr std::uintptr_t kWindow = 0x300;
// FluidSynth starts what an event changes at its next block of 64 frames; a
// sine starting at phase 0 is 0 at its first sample.
constexpr std::int64_t kSynthBlock = 64;
constexpr float kSilence = 1e-5f;

// 480 ticks a quarter note at 120 beats a minute: 960 ticks a second. A
// song is a note at key 69 from time 0 for `noteTicks`, and ends at
// `endTicks`; 963 ticks (1.003 s) ends in the middle of a render call.
Bytes NoteSong(std::uint32_t noteTicks, std::uint32_t endTicks) {
  return Cat({Header(0, 1, 480), Track(Cat({Ev(0, {0x90, 69, 100}), Ev(noteTicks, {0x80, 69, 0}),
                                            EndOfTrack(endTicks - noteTicks)}))});
}

std::optional<std::int64_t> FirstSound(const std::vector<float>& samples, std::int64_t from) {
  for (auto i = static_cast<std::size_t>(from); i < samples.size(); ++i) {
    if (std::fabs(samples[i]) > kSilence) return static_cast<std::int64_t>(i);
  }
  return std::nullopt;
}

float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  return peak;
}

class GaplessChangeTest : public MciFixture {
 protected:
  void SetUp() override {
    MciFixture::SetUp();
    const std::filesystem::path config =
        std::filesystem::path(m_font.Path()).parent_path() / "config";
    std::filesystem::create_directories(config / "vusk");
    std::ofstream(config / "vusk" / "sound.conf")
        << "soundfont = " << m_font.Path() << "\nreverb = off\nchorus = off\n";
    m_config = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", config.string());
    mci::MciSystem::Instance().UseSoundFont("");
  }

  void TearDown() override {
    MciFixture::TearDown();
    m_config.reset();
  }

  void Open(const TempFile& file, const std::string& alias) {
    ASSERT_EQ(Send("open \"" + file.Path() + "\" type sequencer alias " + alias), 0u);
  }

  // What the program's loop does on a notification: close the song, open the
  // next one and play it.
  void ChangeTo(const TempFile& next) {
    ASSERT_EQ(Send("close first"), 0u);
    Open(next, "second");
    ASSERT_EQ(Send("play second notify", FakeWindow(kWindow)), 0u);
  }

  // Renders from the start of song "first" to `frames`, the whole left channel
  // kept from there.
  std::vector<float> m_heard;
  void Hear(std::int64_t frames) {
    const std::vector<float> more = Render(frames);
    m_heard.insert(m_heard.end(), more.begin(), more.end());
  }

  std::int64_t FramesOfTicks(std::uint32_t ticks) const {
    return std::int64_t{ticks} * mci::MciSystem::Instance().SampleRate() / 960;
  }

  SineSoundFont m_font{{{0, 0}}};
  std::unique_ptr<ScopedEnvironment> m_config;
};

TEST_F(GaplessChangeTest, TheNextSongStartsOnTheFrameWhereTheLastEnds) {
  // The first song's note is over long before its end, so only the second
  // song's note can break the silence there.
  TempFile first(NoteSong(96, 963));
  TempFile second(NoteSong(96, 963));
  Open(first, "first");
  ASSERT_EQ(Send("play first notify", FakeWindow(kWindow)), 0u);
  const std::int64_t end = FramesOfTicks(963);
  while (PostedLog().empty() && m_rendered < 2 * end) Hear(kPeriod);
  ASSERT_EQ(PostedLog().size(), 1u);
  EXPECT_EQ(PostedLog()[0].flag, static_cast<WPARAM>(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_LT(m_rendered, end) << "announced before the end";

  ChangeTo(second);
  Hear(end + mci::MciSystem::Instance().SampleRate() - m_rendered);
  const std::optional<std::int64_t> onset = FirstSound(m_heard, FramesOfTicks(400));
  ASSERT_TRUE(onset.has_value()) << "the second song never sounded";
  EXPECT_GE(*onset, end);
  EXPECT_LE(*onset, end + kSynthBlock)
      << "the second song came " << *onset - end << " frames after the first one's end";
  // The second song runs on its own clock from there and is announced in
  // its turn.
  EXPECT_EQ(Status("second", "mode"), "playing");
  while (PostedLog().size() < 2 && m_rendered < 3 * end) Hear(kPeriod);
  ASSERT_EQ(PostedLog().size(), 2u);
  EXPECT_LT(m_rendered, 2 * end);
  EXPECT_GE(m_rendered, 2 * end - FramesOfTicks(960));
}

TEST_F(GaplessChangeTest, AClosedSongSoundsToItsEnd) {
  // A note held to the very end: closing the song after the announcement
  // does not cut it.
  TempFile first(NoteSong(963, 963));
  Open(first, "first");
  ASSERT_EQ(Send("play first notify", FakeWindow(kWindow)), 0u);
  const std::int64_t end = FramesOfTicks(963);
  RenderUntilNotified(2 * end);
  ASSERT_EQ(PostedLog().size(), 1u);
  ASSERT_EQ(Send("close first"), 0u);
  const std::vector<float> rest = Render(end - m_rendered - 1);
  EXPECT_GT(Peak({rest.end() - kPeriod, rest.end()}), 0.01f);
  EXPECT_EQ(PostedLog().size(), 1u);
}

TEST_F(GaplessChangeTest, ALatePlayStartsAtOnce) {
  TempFile first(NoteSong(96, 963));
  TempFile second(NoteSong(96, 963));
  Open(first, "first");
  ASSERT_EQ(Send("play first notify", FakeWindow(kWindow)), 0u);
  RenderUntilNotified(2 * FramesOfTicks(963));
  ASSERT_EQ(PostedLog().size(), 1u);
  // The program comes back long after the end.
  Render(FramesOfTicks(963) + 10000 - m_rendered);
  ChangeTo(second);
  const std::vector<float> next = Render(kPeriod * 4);
  const std::optional<std::int64_t> onset = FirstSound(next, 0);
  ASSERT_TRUE(onset.has_value());
  EXPECT_LE(*onset, kSynthBlock);
}

struct StopCase {
  const char* name;
  // Sent after the first song's end has been announced.
  std::vector<std::string> commands;
  const char* stopped;
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name;
}

class StopAfterTheNoticeTest : public GaplessChangeTest,
                               public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopAfterTheNoticeTest, SilencesEverythingAtOnce) {
  TempFile first(NoteSong(963, 963));
  TempFile second(NoteSong(96, 963));
  Open(first, "first");
  Open(second, "next");
  ASSERT_EQ(Send("play first notify", FakeWindow(kWindow)), 0u);
  RenderUntilNotified(2 * FramesOfTicks(963));
  ASSERT_EQ(PostedLog().size(), 1u);
  for (const std::string& command : GetParam().commands) {
    ASSERT_EQ(Send(command, FakeWindow(kWindow + 1)), 0u) << command;
  }
  // The first song's held note and the second song's note would both sound
  // within this time.
  const std::vector<float> after = Render(FramesOfTicks(963));
  EXPECT_LT(Peak({after.begin() + kSynthBlock, after.end()}), 1e-3f);
  EXPECT_EQ(Status(GetParam().stopped, "mode"), "stopped");
  EXPECT_EQ(Status(GetParam().stopped, "position"), "0");
  // Nothing more is announced, and a stop after a play with notify aborts
  // that play's notification only.
  for (std::size_t i = 1; i < PostedLog().size(); ++i) {
    EXPECT_EQ(PostedLog()[i].flag, static_cast<WPARAM>(MCI_NOTIFY_ABORTED));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, StopAfterTheNoticeTest,
                         ::testing::Values(StopCase{"StopTheSong", {"stop first"}, "first"},
                                           StopCase{
                                               "StopTheNextSongWaitingForTheEnd",
                                               {"close first", "play next notify", "stop next"},
                                               "next"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
