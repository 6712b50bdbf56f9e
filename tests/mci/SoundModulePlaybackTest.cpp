// What the sound module's decisions sound like: songs written for GS, XG and
// GM modules played through the real synthesizer, offline, with a SoundFont
// whose presets each sound one sine, so the frequencies heard tell which
// preset played and at what pitch.

#include "platform/mci/Mci.h"
#include "platform/mci/MciSystem.h"

#include "tests/mci/MciFixture.h"
#include "tests/mci/MidiBytes.h"
#include "tests/mci/ModuleMessages.h"
#include "tests/mci/SineSoundFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace miditest;

// 480 ticks a quarter note at the default tempo: 960 ticks a second.
constexpr std::uint32_t kSecond = 960;

Bytes Sysex(std::uint32_t delta, const Bytes& body) {
  return Ev(delta,
            Cat({{0xF0}, VarLen(static_cast<std::uint32_t>(body.size() + 1)), body, {0xF7}}));
}
std::uint8_t B(int value) {
  return static_cast<std::uint8_t>(value);
}
Bytes Cc(int channel, int number, int value) {
  return Ev(0, {B(0xB0 | channel), B(number), B(value)});
}
Bytes Program(int channel, int bank, int program) {
  return Cat({Cc(channel, 0, bank), Ev(0, {B(0xC0 | channel), B(program)})});
}
Bytes NoteOn(int channel, int key) {
  return Ev(0, {B(0x90 | channel), B(key), 100});
}

// A format 0 song: `setup` at time 0, then the notes that `notes` starts,
// held for a second, then the end.
Bytes Song(const Bytes& setup, const Bytes& notes) {
  return Cat({Header(0, 1, 480), Track(Cat({setup, notes, EndOfTrack(kSecond)}))});
}

class SoundModulePlaybackTest : public MciFixture {
 protected:
  void SetUp() override {
    MciFixture::SetUp();
    mci::MciSystem::Instance().UseSoundFont(m_font.Path());
  }

  // Plays the song from its start for `seconds` and returns the left
  // channel; the song stays open as "myseq".
  std::vector<float> Play(const Bytes& song, double seconds = 0.6) {
    m_files.push_back(std::make_unique<TempFile>(song));
    EXPECT_EQ(Send("open \"" + m_files.back()->Path() + "\" type sequencer alias myseq"), 0u);
    EXPECT_EQ(Send("play myseq"), 0u);
    return Render(static_cast<std::int64_t>(seconds * mci::MciSystem::Instance().SampleRate()));
  }
  void Close() { EXPECT_EQ(Send("close myseq"), 0u); }

  // The presets heard at key 69 from 0.1 s to the end of the buffer.
  std::vector<std::string> Heard(const std::vector<float>& samples) const {
    std::vector<std::string> names;
    const auto from = static_cast<std::size_t>(mci::MciSystem::Instance().SampleRate() / 10);
    for (std::size_t i : Sounding(m_font, samples, from, samples.size(),
                                  mci::MciSystem::Instance().SampleRate(), 69, 0.05)) {
      const SinePreset& preset = m_font.Presets()[i];
      names.push_back(std::to_string(preset.bank) + ":" + std::to_string(preset.program));
    }
    return names;
  }
  double Frequency(const std::vector<float>& samples) const {
    return MeasureFrequency(samples,
                            static_cast<std::size_t>(mci::MciSystem::Instance().SampleRate() / 10),
                            samples.size(), mci::MciSystem::Instance().SampleRate());
  }

  SineSoundFont m_font{
      {{0, 0}, {0, 1}, {8, 1}, {3, 1}, {0, 48}, {64, 5}, {128, 0}, {128, 25}, {128, 56}}};
  std::vector<std::unique_ptr<TempFile>> m_files;
};

using Names = std::vector<std::string>;

TEST_F(SoundModulePlaybackTest, EachModuleFamilysSongsPlayThePresetsTheyAskFor) {
  const struct {
    const char* name;
    Bytes song;
    Names heard;
  } cases[] = {
      {"GS rhythm part on part 11 (device 10h) plays kit 25",
       Song(Cat({Sysex(0, kGsReset), Sysex(0, Gs({0x40, 0x1A, 0x15, 0x02})), Program(10, 0, 25)}),
            NoteOn(10, 69)),
       {"128:25"}},
      {"without it, part 11 is melodic: program 25 falls back to the piano",
       Song(Program(10, 0, 25), NoteOn(10, 69)),
       {"0:0"}},
      {"GS variation bank 9 falls back to the sub-capital tone of bank 8",
       Song(Program(0, 9, 1), NoteOn(0, 69)),
       {"8:1"}},
      {"GS variation bank 16 falls back to the capital tone",
       Song(Program(0, 16, 1), NoteOn(0, 69)),
       {"0:1"}},
      {"XG drum kit on part 4",
       Song(Cat({Sysex(0, kXgOn), Program(3, 127, 25)}), NoteOn(3, 69)),
       {"128:25"}},
      {"XG variation bank in the LSB",
       Song(Cat({Sysex(0, kXgOn), Cc(2, 32, 3), Program(2, 0, 1)}), NoteOn(2, 69)),
       {"3:1"}},
      {"XG SFX kit and SFX voice",
       Song(Cat({Sysex(0, kXgOn), Program(3, 126, 0), Program(4, 64, 5)}),
            Cat({NoteOn(3, 69), NoteOn(4, 69)})),
       {"64:5", "128:56"}},
      {"GM mode ignores the bank",
       Song(Cat({Sysex(0, kGmOn), Program(0, 8, 1)}), NoteOn(0, 69)),
       {"0:1"}},
      {"GM on, then GS reset: the bank counts again",
       Song(Cat({Sysex(0, kGmOn), Sysex(0, kGsReset), Program(0, 8, 1)}), NoteOn(0, 69)),
       {"8:1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Heard(Play(c.song)), c.heard);
    Close();
  }
}

TEST_F(SoundModulePlaybackTest, EverySongStartsFromThePowerOnState) {
  // A song that switches to GM mode, makes part 11 a rhythm part, turns the
  // master volume down and tunes everything up a semitone...
  const Bytes first = Song(
      Cat({Sysex(0, kGmOn), Sysex(0, Gs({0x40, 0x1A, 0x15, 0x01})),
           Sysex(0, Gs({0x40, 0x00, 0x04, 20})), Sysex(0, {0x7F, 0x7F, 0x04, 0x04, 0x00, 0x41})}),
      NoteOn(0, 69));
  Play(first);
  Close();
  // ...leaves nothing behind for the next one.
  const std::vector<float> second =
      Play(Song(Cat({Program(0, 8, 1), Program(10, 0, 1)}), Cat({NoteOn(0, 69), NoteOn(10, 57)})));
  // Bank 8 counts, no drum kit sounds, nothing is out of tune (a semitone
  // up would be none of the font's presets), and part 11 plays its melodic
  // program at full master volume, as loud as the first part.
  EXPECT_EQ(Heard(second), (Names{"8:1"}));
  const auto from = second.size() / 4;
  EXPECT_NEAR(Goertzel(second, from, second.size(), m_font.Frequency(0, 1, 57), 44100) /
                  Goertzel(second, from, second.size(), m_font.Frequency(8, 1, 69), 44100),
              1.0, 0.05);
}

TEST_F(SoundModulePlaybackTest, MonoOnChannelOneLeavesTheOtherChannelsSounding) {
  // An XG demo's habit: mono mode on channel 1 at the start.
  const std::vector<float> samples =
      Play(Song(Cat({Sysex(0, kXgOn), Cc(0, 126, 1), Program(1, 0, 48)}),
                Cat({NoteOn(0, 60), NoteOn(0, 69), NoteOn(1, 69)})));
  // Channel 2 sounds; channel 1 is monophonic, so its second note took over
  // from the first.
  EXPECT_EQ(Heard(samples), (Names{"0:0", "0:48"}));
  const auto from = samples.size() / 2;
  EXPECT_LT(Goertzel(samples, from, samples.size(), m_font.Frequency(0, 0, 60), 44100),
            0.01 * Goertzel(samples, from, samples.size(), m_font.Frequency(0, 0, 69), 44100));
}

TEST_F(SoundModulePlaybackTest, MasterVolumeScalesEverythingFromItsTimeOn) {
  const struct {
    const char* name;
    Bytes message;
    double factor;
  } cases[] = {
      {"universal", {0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40}, 0.25},
      {"GS", Gs({0x40, 0x00, 0x04, 90}), (90.0 / 127) * (90.0 / 127)},
      {"XG", Xg({0x00, 0x00, 0x04, 64}), (64.0 / 127) * (64.0 / 127)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Full volume for half a second, then the message.
    const std::vector<float> samples =
        Play(Cat({Header(0, 1, 480),
                  Track(Cat({NoteOn(0, 69), Sysex(kSecond / 2, c.message), EndOfTrack(kSecond)}))}),
             1.0);
    const std::size_t half = samples.size() / 2;
    const double before = Rms(samples, half / 4, half);
    const double after = Rms(samples, half + half / 4, samples.size());
    EXPECT_NEAR(after / before, c.factor, 0.02);
    Close();
  }
}

TEST_F(SoundModulePlaybackTest, TuningReachesThePitch) {
  const double a = m_font.Frequency(0, 0, 69);
  const double kit = m_font.Frequency(128, 0, 69);
  const struct {
    const char* name;
    Bytes setup;
    int channel;
    double expected;
  } cases[] = {
      {"GS key shift +12 raises a melodic part an octave", Sysex(0, Gs({0x40, 0x00, 0x05, 76})), 0,
       2 * a},
      {"and leaves the drums alone", Sysex(0, Gs({0x40, 0x00, 0x05, 76})), 9, kit},
      {"universal master fine tuning -100 cents", Sysex(0, {0x7F, 0x7F, 0x04, 0x03, 0x00, 0x00}), 0,
       a / std::pow(2.0, 1.0 / 12)},
      {"RPN coarse tuning +2 survives Reset All Controllers",
       Cat({Cc(0, 101, 0), Cc(0, 100, 2), Cc(0, 6, 66), Cc(0, 121, 0)}), 0,
       a * std::pow(2.0, 2.0 / 12)},
      {"drum key pitch +12 by NRPN", Cat({Cc(9, 99, 0x18), Cc(9, 98, 69), Cc(9, 6, 76)}), 9,
       2 * kit},
      {"a MIDI Tuning Standard note change in the tuning the part selects",
       Cat({Cc(0, 101, 0), Cc(0, 100, 4), Cc(0, 6, 0), Cc(0, 100, 3), Cc(0, 6, 5),
            Sysex(0, {0x7F, 0x7F, 0x08, 0x02, 5, 1, 69, 81, 0, 0})}),
       0, 2 * a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> samples = Play(Song(c.setup, NoteOn(c.channel, 69)));
    EXPECT_NEAR(Frequency(samples) / c.expected, 1.0, 0.003);
    Close();
  }
}

TEST_F(SoundModulePlaybackTest, DrumKeySettingsChangeOnlyTheirKey) {
  // Key 40 silenced and key 38 panned hard right; key 36 untouched.
  const Bytes setup = Cat(
      {Cc(9, 99, 0x1A), Cc(9, 98, 40), Cc(9, 6, 0), Cc(9, 99, 0x1C), Cc(9, 98, 38), Cc(9, 6, 127)});
  std::vector<float> right;
  const auto play = [&](int key) {
    m_files.push_back(std::make_unique<TempFile>(Song(setup, NoteOn(9, key))));
    EXPECT_EQ(Send("open \"" + m_files.back()->Path() + "\" type sequencer alias myseq"), 0u);
    EXPECT_EQ(Send("play myseq"), 0u);
    std::vector<float> left = Render(mci::MciSystem::Instance().SampleRate() / 2, &right);
    Close();
    return left;
  };
  const std::vector<float> plain = play(36);
  const double level = Rms(plain, 4410, plain.size());
  EXPECT_GT(level, 0.005);
  EXPECT_NEAR(Rms(right, 4410, right.size()) / level, 1.0, 0.05);
  const std::vector<float> silenced = play(40);
  EXPECT_LT(Rms(silenced, 4410, silenced.size()), level * 1e-3);
  const std::vector<float> panned = play(38);
  EXPECT_LT(Rms(panned, 4410, panned.size()), level * 0.1);
  EXPECT_GT(Rms(right, 4410, right.size()), level * 1.2);
}

TEST_F(SoundModulePlaybackTest, WhatIsLoadedBeforePlayIsExactlyWhatPlayingSelects) {
  // Selections of every kind: power-on defaults, a GS variation and its
  // fallback, a rhythm part, then XG kits and voices after a mode change.
  const Bytes song =
      Cat({Header(0, 1, 480),
           Track(Cat({Program(0, 8, 1), Program(1, 9, 48), Sysex(0, Gs({0x40, 0x1A, 0x15, 0x01})),
                      Program(10, 0, 25), NoteOn(0, 69), Sysex(kSecond / 4, kXgOn),
                      Program(3, 126, 0), Program(4, 64, 5), Cc(5, 32, 3), Program(5, 0, 1),
                      NoteOn(3, 60), EndOfTrack(kSecond / 2)}))});
  mci::MciSystem::Instance().RecordSelectedPresets(true);
  Play(song, 1.0);
  const std::vector<std::string> selected = mci::MciSystem::Instance().SelectedPresets();
  mci::MciSystem::Instance().RecordSelectedPresets(false);
  EXPECT_EQ(selected, mci::MciSystem::Instance().HeldPresets());
  EXPECT_EQ(selected, (Names{"0:0", "0:48", "3:1", "8:1", "64:5", "128:0", "128:25", "128:56"}));
}

}  // namespace
