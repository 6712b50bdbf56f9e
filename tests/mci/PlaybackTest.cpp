/*
 * Drives sequencer devices through the command-string interface and renders their audio offline,
 * checking which MM_MCINOTIFY messages are posted (successful, aborted or superseded), to which
 * window, and at which rendered frame. The checks also follow what the sound, the mode and the
 * position do after play, stop, close and shutdown. PlaybackTest adds an open helper and a check
 * of one logged message on top of MciFixture. FramesOf and LeadFrames scale by the system's
 * current sample rate, so they give frame counts for whatever rate is in use when they are called.
 * Two parameterized suites run the end-of-song check over several songs and the damaged-file list,
 * each file either failing at open or playing through to a successful notification.
 */
#include "platform/mci/Mci.h"
#include "platform/mci/MciError.h"
#include "platform/mci/MciSystem.h"
#include "platform/mci/Sequencer.h"

#include "tests/mci/DamagedFiles.h"
#include "tests/mci/MciFixture.h"
#include "tests/mci/MidiBytes.h"
#include "tests/mci/SineSoundFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

using namespace miditest;
using mci::Error;
using mci::ToNumber;

// The window handle passed with notify; a second play uses kWindow + 1, so the log shows which
// play a message answers.
constexpr std::uintptr_t kWindow = 0x100;

// Root mean square over samples [from, to); to must exceed from, or the mean is zero divided by
// zero.
double Rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double{samples[i]} * samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// Largest absolute sample from index from on; a from of 64 skips the first 64-frame block.
float Peak(const std::vector<float>& samples, std::size_t from = 0) {
  float peak = 0;
  for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

// Floors: 250 ms at 44100 Hz gives 11025 frames.
std::int64_t FramesOf(std::int64_t ms) {
  return ms * mci::MciSystem::Instance().SampleRate() / 1000;
}

// How long before its end a song's end is announced.
std::int64_t LeadFrames() {
  // Microseconds to frames: the lead times the rate, divided by 1000000.
  return mci::Sequencer::kEndNoticeLeadUs * mci::MciSystem::Instance().SampleRate() / 1000000;
}

class PlaybackTest : public MciFixture {
 protected:
  void Open(const TempFile& file, const std::string& alias = "myseq") {
    ASSERT_EQ(Send("open \"" + file.Path() + "\" type sequencer alias " + alias), 0u);
  }

  // ASSERT_GT comes first, so the log is never read past its end; a nonzero device id shows the
  // message names a device.
  void ExpectPosted(std::size_t index, WPARAM flag, std::uintptr_t window = kWindow) {
    ASSERT_GT(PostedLog().size(), index);
    const Posted& posted = PostedLog()[index];
    EXPECT_EQ(posted.message, MM_MCINOTIFY);
    EXPECT_EQ(posted.flag, flag);
    EXPECT_EQ(posted.window, FakeWindow(window));
    EXPECT_NE(posted.deviceId, 0);
  }
};

// lengthMs is the length that "status length" must report, in milliseconds.
struct SongCase {
  const char* name;
  Bytes bytes;
  std::int64_t lengthMs;
};

class SongEndTest : public PlaybackTest, public ::testing::WithParamInterface<SongCase> {};

TEST_P(SongEndTest, NotifiesSuccessOnceWhenTheEndHasSounded) {
  TempFile file(GetParam().bytes);
  Open(file);
  ASSERT_EQ(Status("myseq", "length"), std::to_string(GetParam().lengthMs));
  ASSERT_EQ(Send("play myseq notify", FakeWindow(kWindow)), 0u);
  EXPECT_EQ(Status("myseq", "mode"), "playing");
  // The frame at which the song's length runs out.
  const std::int64_t end = FramesOf(GetParam().lengthMs);

  // The extra second only bounds the wait.
  RenderUntilNotified(end + FramesOf(1000));
  ASSERT_EQ(PostedLog().size(), 1u);
  ExpectPosted(0, MCI_NOTIFY_SUCCESSFUL);
  // Announced from the render call in which the song came within the lead
  // of its end, while it goes on playing to the end.
  EXPECT_GE(PostedLog()[0].frame, end - LeadFrames());
  // The notice falls within one render period after the point where the lead begins.
  EXPECT_LT(PostedLog()[0].frame, end - LeadFrames() + kPeriod);
  EXPECT_EQ(Status("myseq", "mode"), "playing");
  // The song stops within one period after its end, not at the notice.
  const std::int64_t ended = RenderUntilEnded("myseq", FramesOf(1000));
  EXPECT_GE(ended, end);
  EXPECT_LT(ended, end + kPeriod);
  EXPECT_EQ(Status("myseq", "mode"), "stopped");
  // After a natural end the position stays at the length rather than going back to 0.
  EXPECT_EQ(Status("myseq", "position"), std::to_string(GetParam().lengthMs));

  // Nothing more, whatever follows.
  Render(FramesOf(2000));
  ASSERT_EQ(Send("stop myseq"), 0u);
  ASSERT_EQ(Send("close myseq"), 0u);
  // Still only the first message: neither the later audio nor stop or close posts another.
  EXPECT_EQ(PostedLog().size(), 1u);
}

// Lengths traced: 96 ticks at 250000 µs a quarter give 0.25 s and the next 96 at 1000000 µs give 1
// s, 1250 ms in all; tick 720 at 480 a quarter and the default 500000 µs is 1.5 quarters, or 750
// ms.
INSTANTIATE_TEST_SUITE_P(
    Songs, SongEndTest,
    ::testing::Values(
        SongCase{"FormatZero", OneNoteSong(), 1000},
        // The tempo track doubles the speed, then halves it mid-song; the last
        // note ends after the end of every other track.
        SongCase{
            "FormatOneWithTempoMap",
            Cat({Header(1, 2, 96), Track(Cat({Tempo(0, 250000), Tempo(96, 1000000), EndOfTrack()})),
                 Track(Cat({Ev(0, {0xC0, 0}), Ev(0, {0x90, 60, 100}), Ev(96, {0x80, 60, 0}),
                            Ev(0, {0x91, 64, 100}), Ev(96, {0x81, 64, 0}), EndOfTrack()}))}),
            1250},
        SongCase{
            "NoEndOfTrackEndsAtLastEvent",
            Cat({Header(0, 1, 480), Track(Cat({Ev(0, {0x90, 60, 100}), Ev(720, {0x80, 60, 0})}))}),
            750}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PlaybackTest, SoundsWhilePlayingAndStopAbortsAndSilencesAtOnce) {
  TempFile file(OneNoteSong());
  Open(file);
  ASSERT_EQ(Send("play myseq notify", FakeWindow(kWindow)), 0u);
  const std::vector<float> playing = Render(FramesOf(300));
  // Starts 50 ms in, so the attack does not pull the level down.
  EXPECT_GT(Rms(playing, FramesOf(50), playing.size()), 0.005);

  ASSERT_EQ(Send("stop myseq"), 0u);
  // Aborted during the stop command itself, before any more audio.
  ASSERT_EQ(PostedLog().size(), 1u);
  ExpectPosted(0, MCI_NOTIFY_ABORTED);
  // The frame is the one rendered before the stop, so the abort was posted inside the command
  // itself.
  EXPECT_EQ(PostedLog()[0].frame, m_rendered);
  EXPECT_EQ(Status("myseq", "mode"), "stopped");
  // Stop rewinds the position to 0, unlike a natural end.
  EXPECT_EQ(Status("myseq", "position"), "0");

  // No note hangs and the reverb does not ring on: what is left is more than
  // 60 dB below the note (a held note here peaks near 1e-2).
  std::vector<float> right;
  // Passing &right fills the right channel as well, so both sides are checked.
  const std::vector<float> left = Render(FramesOf(500), &right);
  EXPECT_LT(Peak(left, 64), 1e-3f);
  EXPECT_LT(Peak(right, 64), 1e-3f);
  // The song's end passes without a notification.
  Render(FramesOf(1000));
  EXPECT_EQ(PostedLog().size(), 1u);
}

// Tick 240 at 480 ticks a quarter is half a quarter, 250 ms at the default tempo.
TEST_F(PlaybackTest, EventsSoundAtTheirOwnTimeWithinAPeriod) {
  // The note starts 250 ms in, which is inside a render call, not at its edge.
  TempFile file(Cat({Header(0, 1, 480), Track(Cat({Ev(240, {0x90, 72, 110}), Ev(480, {0x80, 72, 0}),
                                                   EndOfTrack()}))}));
  Open(file);
  ASSERT_EQ(Send("play myseq"), 0u);
  const std::vector<float> samples = Render(FramesOf(400));
  const std::int64_t noteAt = FramesOf(250);
  // If 250 ms fell on a period edge, the check could not tell timing within a period from timing
  // at the start of one.
  ASSERT_NE(noteAt % kPeriod, 0);
  std::int64_t first = -1;
  // The first sample that is not silent.
  for (std::size_t i = 0; i < samples.size() && first < 0; ++i) {
    if (std::fabs(samples[i]) > 1e-6f) first = static_cast<std::int64_t>(i);
  }
  EXPECT_GE(first, noteAt);
  // FluidSynth starts a voice at its next 64-frame block.
  EXPECT_LT(first, noteAt + 128);
}

TEST_F(PlaybackTest, CloseWhilePlayingAbortsOnce) {
  TempFile file(OneNoteSong());
  Open(file);
  ASSERT_EQ(Send("play myseq notify", FakeWindow(kWindow)), 0u);
  Render(FramesOf(200));
  ASSERT_EQ(Send("close myseq"), 0u);
  ASSERT_EQ(PostedLog().size(), 1u);
  ExpectPosted(0, MCI_NOTIFY_ABORTED);
  Render(FramesOf(1500));
  EXPECT_EQ(PostedLog().size(), 1u);
  // Close frees the alias, so a later play no longer finds it.
  EXPECT_EQ(Send("play myseq notify", FakeWindow(kWindow)), ToNumber(Error::UnknownAlias));
}

TEST_F(PlaybackTest, ASecondPlayWithNotifySupersedesTheFirst) {
  TempFile file(OneNoteSong());
  Open(file);
  ASSERT_EQ(Send("play myseq notify", FakeWindow(kWindow)), 0u);
  Render(FramesOf(300));
  ASSERT_EQ(Send("play myseq notify", FakeWindow(kWindow + 1)), 0u);
  ASSERT_EQ(PostedLog().size(), 1u);
  ExpectPosted(0, MCI_NOTIFY_SUPERSEDED);
  // The song goes on rather than restarting: it ends 1 s after the first play.
  RenderUntilNotified(FramesOf(2000));
  ASSERT_EQ(PostedLog().size(), 2u);
  ExpectPosted(1, MCI_NOTIFY_SUCCESSFUL, kWindow + 1);
  // The song ends at 1 s plus at most one period; a restart at 300 ms would end near 1300 ms.
  EXPECT_LE(PostedLog()[1].frame, FramesOf(1000) + kPeriod);
}

TEST_F(PlaybackTest, PlayWithoutNotifyPostsNothingAndKeepsAPendingOne) {
  TempFile file(OneNoteSong());
  Open(file);
  ASSERT_EQ(Send("play myseq"), 0u);
  Render(FramesOf(1500));
  EXPECT_TRUE(PostedLog().empty());
  // With no notify, the song's end posts nothing.
  EXPECT_EQ(Status("myseq", "mode"), "stopped");

  ASSERT_EQ(Send("play myseq notify", FakeWindow(kWindow)), 0u);
  // A play without notify leaves the earlier request, which still answers when the song ends.
  ASSERT_EQ(Send("play myseq"), 0u);
  RenderUntilNotified(FramesOf(2000));
  ASSERT_EQ(PostedLog().size(), 1u);
  ExpectPosted(0, MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(PlaybackTest, PlayAfterTheEndStartsAgainFromTheBeginning) {
  TempFile file(OneNoteSong());
  Open(file);
  for (int round = 1; round <= 2; ++round) {
    // Each round starts measuring from the frames rendered so far.
    const std::int64_t start = m_rendered;
    ASSERT_EQ(Send("play myseq notify", FakeWindow(kWindow)), 0u);
    RenderUntilNotified(FramesOf(2000));
    ASSERT_EQ(PostedLog().size(), static_cast<std::size_t>(round));
    ExpectPosted(round - 1, MCI_NOTIFY_SUCCESSFUL);
    const std::int64_t took = RenderUntilEnded("myseq", FramesOf(2000)) - start;
    EXPECT_GE(took, FramesOf(1000));
    // Each play takes the full second, so a play after the end starts from 0.
    EXPECT_LT(took, FramesOf(1000) + kPeriod);
  }
}

TEST_F(PlaybackTest, PlayingAnotherAliasAbortsTheFirst) {
  TempFile first(OneNoteSong());
  TempFile second(OneNoteSong());
  Open(first, "first");
  Open(second, "second");
  ASSERT_EQ(Send("play first notify", FakeWindow(kWindow)), 0u);
  Render(FramesOf(100));
  ASSERT_EQ(Send("play second notify", FakeWindow(kWindow + 1)), 0u);
  ASSERT_EQ(PostedLog().size(), 1u);
  ExpectPosted(0, MCI_NOTIFY_ABORTED);
  EXPECT_EQ(Status("first", "mode"), "stopped");
  EXPECT_EQ(Status("second", "mode"), "playing");
  RenderUntilNotified(FramesOf(2000));
  ASSERT_EQ(PostedLog().size(), 2u);
  ExpectPosted(1, MCI_NOTIFY_SUCCESSFUL, kWindow + 1);
  // The abort and the success come from two different devices.
  EXPECT_NE(PostedLog()[0].deviceId, PostedLog()[1].deviceId);
}

TEST_F(PlaybackTest, ASongWithoutEventsEndsAtOnce) {
  TempFile file(Cat({Header(0, 1, 96), Track(Cat({EndOfTrack()}))}));
  Open(file);
  ASSERT_EQ(Send("play myseq notify", FakeWindow(kWindow)), 0u);
  // Posted by the play command, before any audio.
  ASSERT_EQ(PostedLog().size(), 1u);
  ExpectPosted(0, MCI_NOTIFY_SUCCESSFUL);
  // Frame 0: no audio had been rendered when the play posted.
  EXPECT_EQ(PostedLog()[0].frame, 0);
  Render(FramesOf(500));
  ASSERT_EQ(Send("close myseq"), 0u);
  EXPECT_EQ(PostedLog().size(), 1u);
}

TEST_F(PlaybackTest, ShutdownAbortsAPendingNotification) {
  TempFile file(OneNoteSong());
  Open(file);
  ASSERT_EQ(Send("play myseq notify", FakeWindow(kWindow)), 0u);
  mci::Shutdown();
  ASSERT_EQ(PostedLog().size(), 1u);
  ExpectPosted(0, MCI_NOTIFY_ABORTED);
  // Shutdown forgets every alias.
  EXPECT_EQ(Send("close myseq"), ToNumber(Error::UnknownAlias));
  // The interface works again after a shutdown.
  Open(file);
  ASSERT_EQ(Send("play myseq notify", FakeWindow(kWindow)), 0u);
  RenderUntilNotified(FramesOf(2000));
  ASSERT_EQ(PostedLog().size(), 2u);
  ExpectPosted(1, MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(PlaybackTest, TheSongCountsAndSoundsAtTheRateTheSettingsAsk) {
  SineSoundFont font({{0, 0}, {128, 0}});
  const std::filesystem::path config = std::filesystem::path(font.Path()).parent_path() / "config";
  std::filesystem::create_directories(config / "vusk");
  std::ofstream(config / "vusk" / "sound.conf")
      << "soundfont = " << font.Path() << "\nsample-rate = 48000\n";
  const ScopedEnvironment environment("XDG_CONFIG_HOME", config.string());
  // Set after the settings are written, so that the next play reads the 48000 rate from them.
  mci::MciSystem::Instance().UseSoundFont("");

  // One second: a note at key 69 for half of it.
  TempFile file(Cat({Header(0, 1, 480), Track(Cat({Ev(0, {0x90, 69, 100}), Ev(480, {0x80, 69, 0}),
                                                   EndOfTrack(480)}))}));
  Open(file);
  ASSERT_EQ(Send("play myseq notify", FakeWindow(kWindow)), 0u);
  EXPECT_EQ(mci::MciSystem::Instance().SampleRate(), 48000);
  const std::vector<float> samples = Render(24000);
  // Measured from 2400 frames (50 ms) to the note's end at 24000.
  EXPECT_NEAR(MeasureFrequency(samples, 2400, 24000, 48000), font.Frequency(0, 0, 69), 0.5);
  const std::int64_t ended = RenderUntilEnded("myseq", 48000);
  ASSERT_EQ(PostedLog().size(), 1u);
  EXPECT_GE(ended, 48000);
  EXPECT_LT(ended, 48000 + kPeriod);
}

TEST_F(PlaybackTest, NoAudioOutputFailsThePlay) {
  // A driver FluidSynth does not know, and our own PulseAudio stream with no
  // server behind the address it is given.
  const ScopedEnvironment noServer("PULSE_SERVER", "unix:/nonexistent/vusk-test/native");
  for (const char* driver : {"no-such-driver", "pulseaudio"}) {
    SCOPED_TRACE(driver);
    // Turns off offline rendering so that the named driver must really be opened.
    mci::MciSystem::Instance().UseOfflineRendering(false);
    mci::MciSystem::Instance().UseAudioDrivers({driver});
    TempFile file(OneNoteSong());
    Open(file);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Send("play myseq notify", FakeWindow(kWindow)), ToNumber(Error::NoAudioOutput));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  std::string("no audio output could be opened (tried ") + driver + ")"),
              std::string::npos);
    EXPECT_EQ(Status("myseq", "mode"), "stopped");
    EXPECT_EQ(mci::MciSystem::Instance().OpenAudioDriver(), "");
    EXPECT_EQ(Send("close myseq"), 0u);
    EXPECT_TRUE(PostedLog().empty());
  }
  // Empties the driver list again for the tests that follow.
  mci::MciSystem::Instance().UseAudioDrivers({});
}

TEST_F(PlaybackTest, MissingSoundFontFailsThePlay) {
  mci::Shutdown();
  // A path that names no file, so loading the SoundFont fails at play.
  mci::MciSystem::Instance().UseSoundFont("/nonexistent/none.sf2");
  TempFile file(OneNoteSong());
  Open(file);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Send("play myseq notify", FakeWindow(kWindow)), ToNumber(Error::NoSoundFont));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                "cannot load the SoundFont /nonexistent/none.sf2"),
            std::string::npos);
  EXPECT_EQ(Status("myseq", "mode"), "stopped");
  // A failed play posts nothing, even with notify.
  EXPECT_TRUE(PostedLog().empty());
}

class DamagedPlaybackTest : public PlaybackTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(DamagedPlaybackTest, FailsTheOpenOrPlaysToItsEnd) {
  TempFile file(GetParam().bytes);
  const MCIERROR error = Send("open \"" + file.Path() + "\" type sequencer alias myseq");
  ASSERT_EQ(error, ToNumber(GetParam().openError));
  // After a failed open the alias does not exist, so play reports it unknown.
  if (error != 0) {
    EXPECT_EQ(Send("play myseq notify", FakeWindow(kWindow)), ToNumber(Error::UnknownAlias));
    return;
  }
  // Status gives the length in milliseconds; the wait below allows 100 ms more than that.
  const std::int64_t length = std::stoll(Status("myseq", "length"));
  ASSERT_EQ(Send("play myseq notify", FakeWindow(kWindow)), 0u);
  RenderUntilNotified(FramesOf(length) + FramesOf(100));
  ASSERT_EQ(PostedLog().size(), 1u);
  ExpectPosted(0, MCI_NOTIFY_SUCCESSFUL);
  EXPECT_EQ(Send("close myseq"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedPlaybackTest, ::testing::ValuesIn(DamagedFiles()),
                         [](const auto& row) { return row.param.name; });

}  // namespace
