// The sound module on its own: what each mode, system exclusive message,
// controller and NRPN makes of the parts, as the module tells its output.
// The sound itself is checked in SoundModulePlaybackTest.cpp.

#include "platform/mci/PresetScan.h"
#include "platform/mci/SoundModule.h"

#include "tests/mci/ModuleMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using mci::BankProgram;
using mci::Generator;
using mci::ModuleMode;
using mci::PresetUse;
using mci::SoundModule;
using Bytes = std::vector<std::uint8_t>;
using miditest::Gs;
using miditest::kGm2On;
using miditest::kGmOff;
using miditest::kGmOn;
using miditest::kGsReset;
using miditest::kXgOn;
using miditest::Xg;

// Builds the expected PresetUse by adding each bank and program in the order given, so the list
// reads as the module's fallback order, first choice first. Tries({{10, 4}, {8, 4}, {0, 4}, {0,
// 0}}) means bank 10 program 4 is tried before bank 8, then bank 0, then bank 0 program 0. The
// expectations put drum kits in bank 128.
PresetUse Tries(std::initializer_list<BankProgram> tries) {
  PresetUse use;
  for (const BankProgram& t : tries) use.Add(t.bank, t.program);
  return use;
}

// Keeps what the module last told the output, part by part.
class Recorder : public mci::ModuleOutput {
 public:
  void ResetAll() override { ++resets; }
  void Select(int part, const PresetUse& use) override { selected[part] = use; }
  // lastTweak is cleared on every note-on before the new tweak is copied, so it only ever holds
  // the latest note's drum settings. A null tweak leaves it empty, which is how the drum checks
  // see that a key got nothing.
  void NoteOn(int part, int key, int velocity, const mci::NoteTweak* tweak) override {
    notes.push_back({part, key, velocity});
    lastTweak.clear();
    if (tweak == nullptr) return;
    // Changes are copied in order, so if one generator appears twice, the later amount is the one
    // kept.
    for (int i = 0; i < tweak->count; ++i) {
      lastTweak[tweak->changes[static_cast<unsigned>(i)].generator] =
          tweak->changes[static_cast<unsigned>(i)].amount;
    }
  }
  // Records every message the module hands on unchanged, in arrival order, so whole sequences can
  // be compared.
  void Pass(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
    passed.push_back({status, data1, data2});
  }
  // Because entries are keyed by part and generator, only the last amount sent survives. Tests
  // clear this map to see which values the module sends again.
  void SetGenerator(int part, Generator generator, float amount) override {
    generators[{part, generator}] = amount;
  }
  void SetPitchBendRange(int part, int semitones) override { bendRange[part] = semitones; }
  void SetMono(int part, bool on) override { mono[part] = on; }
  void NotesOff(int part) override { notesOff.push_back(part); }
  void SetMasterVolume(float factor) override { volume = factor; }

  // Gives 0 for a generator never sent, so an expectation of 0 holds both when zero was sent and
  // when nothing was.
  float Gen(int part, Generator generator) const {
    const auto it = generators.find({part, generator});
    return it == generators.end() ? 0.0f : it->second;
  }

  int resets = 0;
  std::map<int, PresetUse> selected;
  std::vector<std::vector<int>> notes;
  std::map<Generator, float> lastTweak;
  std::vector<Bytes> passed;
  std::map<std::pair<int, Generator>, float> generators;
  std::map<int, int> bendRange;
  std::map<int, bool> mono;
  std::vector<int> notesOff;
  // -1 marks that no master volume has arrived yet. Power-on must replace it with 1, and the
  // damaged-message case puts it back to -1 to catch any call.
  float volume = -1.0f;
};

// out is declared before module so it is built first, since members are constructed in declaration
// order and module is handed out when it is constructed.
struct ModuleFixture : ::testing::Test {
  Recorder out;
  SoundModule module{out};

  // Every test body starts after one PowerOn. That is why the recorder already shows one reset and
  // a selection for each of the 16 parts.
  void SetUp() override { module.PowerOn(); }
  // The part goes into the low four bits of the status byte, so part must stay within 0 to 15. For
  // example, part 3 with controller 7 sends 0xB3 7.
  void Cc(int part, int number, int value) {
    module.Channel(static_cast<std::uint8_t>(0xB0 | part), static_cast<std::uint8_t>(number),
                   static_cast<std::uint8_t>(value));
  }
  void Program(int part, int program) {
    // A program change has a single data byte, so the second is sent as 0.
    module.Channel(static_cast<std::uint8_t>(0xC0 | part), static_cast<std::uint8_t>(program), 0);
  }
  // Bank select MSB is controller 0 and LSB is controller 32. Callers follow it with Program,
  // whose Select is what gets checked.
  void Bank(int part, int msb, int lsb) {
    Cc(part, 0, msb);
    Cc(part, 32, lsb);
  }
  // Sends the NRPN number MSB on controller 99 and LSB on 98, then the value as data entry on
  // controller 6.
  void Nrpn(int part, int msb, int lsb, int value) {
    Cc(part, 99, msb);
    Cc(part, 98, lsb);
    Cc(part, 6, value);
  }
  // Sends the RPN number on controllers 101 and 100 and the value on 6. A valueLsb of -1, the
  // default, sends no controller 38.
  void Rpn(int part, int msb, int lsb, int value, int valueLsb = -1) {
    Cc(part, 101, msb);
    Cc(part, 100, lsb);
    Cc(part, 6, value);
    if (valueLsb >= 0) Cc(part, 38, valueLsb);
  }
};

// Index 9 is the tenth part, the one expected to hold kit bank 128 program 0. A single-entry Tries
// means no further fallback is tried.
TEST_F(ModuleFixture, PowerOnIsGsWithDrumsOnPartTen) {
  EXPECT_EQ(out.resets, 1);
  EXPECT_EQ(module.Mode(), ModuleMode::Gs);
  EXPECT_EQ(out.volume, 1.0f);
  ASSERT_EQ(out.selected.size(), 16u);
  for (int part = 0; part < 16; ++part) {
    EXPECT_EQ(out.selected[part], part == 9 ? Tries({{128, 0}}) : Tries({{0, 0}})) << part;
  }
}

TEST_F(ModuleFixture, ModesAndProgramChangesSelectWithEachModesFallbacks) {
  struct Case {
    const char* name;
    std::vector<Bytes> sysex;  // sent first
    int part, msb, lsb, program;
    PresetUse expected;
    bool drum;
  };
  // Kits fall back within bank 128 in these cases. Program 26 in GS tries 26, then 24, then 0,
  // while program 25 in GM goes straight from 25 to 0.
  const Case cases[] = {
      {"GS: the MSB is the variation, then the sub-capital and capital tones",
       {},
       0,
       10,
       3,
       4,
       Tries({{10, 4}, {8, 4}, {0, 4}, {0, 0}}),
       false},
      {"GS: the LSB is ignored", {}, 0, 0, 5, 48, Tries({{0, 48}, {0, 0}}), false},
      {"GS: part 10 takes the program as its kit, whatever the bank",
       {},
       9,
       8,
       0,
       26,
       Tries({{128, 26}, {128, 24}, {128, 0}}),
       true},
      {"GS reset addressed to device 17h",
       {Gs({0x40, 0x00, 0x7F, 0x00}, 0x17)},
       2,
       8,
       0,
       1,
       Tries({{8, 1}, {0, 1}, {0, 0}}),
       false},
      {"GS: use for rhythm part on part 11 (map 2)",
       {Gs({0x40, 0x1A, 0x15, 0x02})},
       10,
       0,
       0,
       25,
       Tries({{128, 25}, {128, 24}, {128, 0}}),
       true},
      {"GS: use for rhythm part off makes part 10 melodic",
       {Gs({0x40, 0x10, 0x15, 0x00})},
       9,
       0,
       0,
       33,
       Tries({{0, 33}, {0, 0}}),
       false},
      {"GM: banks are ignored", {kGmOn}, 0, 8, 1, 1, Tries({{0, 1}, {0, 0}}), false},
      {"GM: drum kit on part 10", {kGmOn}, 9, 0, 0, 25, Tries({{128, 25}, {128, 0}}), true},
      {"GM off goes back to GS",
       {kGmOn, kGmOff},
       0,
       8,
       0,
       1,
       Tries({{8, 1}, {0, 1}, {0, 0}}),
       false},
      {"GM on, then GS reset: GS wins",
       {kGmOn, kGsReset},
       0,
       8,
       0,
       1,
       Tries({{8, 1}, {0, 1}, {0, 0}}),
       false},
      {"XG: the LSB is the variation bank",
       {kXgOn},
       0,
       0,
       3,
       1,
       Tries({{3, 1}, {0, 1}, {0, 0}}),
       false},
      {"XG: MSB 127 is a drum kit on any part",
       {kXgOn},
       3,
       127,
       0,
       25,
       Tries({{128, 25}, {128, 0}}),
       true},
      {"XG: MSB 126 is an SFX kit", {kXgOn}, 3, 126, 0, 0, Tries({{128, 56}, {128, 0}}), true},
      {"XG: MSB 64 is an SFX voice", {kXgOn}, 3, 64, 0, 5, Tries({{64, 5}, {0, 5}, {0, 0}}), false},
      {"XG: part 10 is drums until its bank says otherwise",
       {kXgOn},
       9,
       0,
       0,
       5,
       Tries({{0, 5}, {0, 0}}),
       false},
      {"XG system on addressed to device 3",
       {Xg({0x00, 0x00, 0x7E, 0x00}, 0x03)},
       0,
       0,
       2,
       7,
       Tries({{2, 7}, {0, 7}, {0, 0}}),
       false},
      {"XG, then GS reset: GS wins", {kXgOn, kGsReset}, 0, 0, 3, 1, Tries({{0, 1}, {0, 0}}), false},
      {"GM2: MSB 121 with the LSB as variation",
       {kGm2On},
       0,
       121,
       2,
       1,
       Tries({{2, 1}, {0, 1}, {0, 0}}),
       false},
      {"GM2: MSB 120 is a drum kit", {kGm2On}, 4, 120, 0, 40, Tries({{128, 40}, {128, 0}}), true},
      {"a GS message with a bad checksum does nothing",
       {Bytes{0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x00}},
       0,
       0,
       3,
       1,
       Tries({{0, 1}, {0, 0}}),
       false},
      {"a Roland message to another model does nothing",
       {Bytes{0x41, 0x10, 0x16, 0x12, 0x7F, 0x00, 0x00, 0x01, 0x00}},
       0,
       8,
       0,
       1,
       Tries({{8, 1}, {0, 1}, {0, 0}}),
       false},
  };
  // Each case powers on again first, so no mode, bank or rhythm-part setting from an earlier case
  // carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    module.PowerOn();
    for (const Bytes& message : c.sysex) module.Sysex(message);
    Bank(c.part, c.msb, c.lsb);
    Program(c.part, c.program);
    // selected is a map overwritten on each Select, so this compares only the last selection for
    // the part, the one made by the program change.
    EXPECT_EQ(out.selected[c.part], c.expected);
    EXPECT_EQ(module.IsDrumPart(c.part), c.drum);
  }
}

TEST_F(ModuleFixture, ModeMessagesResetEveryPartAndOnlyTheirOwn) {
  // Part 0 gets a bank, a program and a coarse tuning before XG on, so the reset can be seen
  // undoing them.
  Bank(0, 8, 0);
  Program(0, 1);
  Rpn(0, 0, 2, 66);
  module.Sysex(kXgOn);
  EXPECT_EQ(module.Mode(), ModuleMode::Xg);
  // Two resets are expected: one from the fixture's power-on and one from XG on.
  EXPECT_EQ(out.resets, 2);
  EXPECT_EQ(out.selected[0], Tries({{0, 0}}));
  EXPECT_EQ(out.selected[9], Tries({{128, 0}}));
  // A rhythm part switch is a part message, not a reset.
  module.Sysex(Gs({0x40, 0x1B, 0x15, 0x01}));
  EXPECT_EQ(out.resets, 2);
  EXPECT_TRUE(module.IsDrumPart(11));
  // Power-on is GS again, whatever the song before did.
  module.PowerOn();
  EXPECT_EQ(module.Mode(), ModuleMode::Gs);
  // Part 11 was a drum part only through the GS message, and power-on forgets that.
  EXPECT_FALSE(module.IsDrumPart(11));
}

TEST_F(ModuleFixture, ChannelModeMessagesActOnTheirOwnPart) {
  Cc(0, 126, 1);
  EXPECT_EQ(out.mono, (std::map<int, bool>{{0, true}}));
  // Mono on also ends the part's sounding notes.
  EXPECT_EQ(out.notesOff, std::vector<int>{0});
  Cc(0, 127, 0);
  EXPECT_EQ(out.mono, (std::map<int, bool>{{0, false}}));
  Cc(5, 124, 0);
  Cc(5, 125, 0);
  // There are four entries because controllers 126 and 127 each ended part 0's notes and 124 and
  // 125 each ended part 5's. mono still has one entry, so 124 and 125 never touch it.
  EXPECT_EQ(out.notesOff, (std::vector<int>{0, 0, 5, 5}));
  EXPECT_EQ(out.mono.size(), 1u);
  // None of them reaches the synthesizer as a controller.
  EXPECT_TRUE(out.passed.empty());
  // The GS and XG part messages for mono and poly.
  module.Sysex(Gs({0x40, 0x12, 0x13, 0x00}));
  EXPECT_TRUE(out.mono[1]);
  module.Sysex(kXgOn);
  // This XG part message is sent after XG on, with the module in XG mode.
  module.Sysex(Xg({0x08, 0x02, 0x05, 0x00}));
  EXPECT_TRUE(out.mono[2]);
}

TEST_F(ModuleFixture, BankSelectAndParameterControllersStayInTheModule) {
  // Bank select, data entry, increment and decrement, and the NRPN and RPN number controllers are
  // all absorbed by the module.
  for (int number : {0, 32, 6, 38, 96, 97, 98, 99, 100, 101}) Cc(3, number, 1);
  EXPECT_TRUE(out.passed.empty());
  Cc(3, 7, 100);
  Cc(3, 64, 127);
  module.Channel(0xE3, 0x00, 0x50);
  module.Channel(0x93, 60, 0);
  // The other messages keep their original status byte and arrive in order. This includes pitch
  // bend and a note-on with velocity 0.
  EXPECT_EQ(out.passed, (std::vector<Bytes>{
                            {0xB3, 7, 100}, {0xB3, 64, 127}, {0xE3, 0x00, 0x50}, {0x93, 60, 0}}));
}

TEST_F(ModuleFixture, TuningAddsTheMasterTuningToEachPartsRpns) {
  // RPN 0 0 sets the pitch bend range straight from the data entry value, in semitones.
  Rpn(0, 0, 0, 12);
  EXPECT_EQ(out.bendRange[0], 12);
  // Coarse tuning is centred on 64, so 67 gives +3.
  Rpn(0, 0, 2, 64 + 3);      // coarse +3 semitones
  Rpn(0, 0, 1, 0x50, 0x00);  // fine (0x2800 - 0x2000) / 8192 * 100 = +25 cents
  EXPECT_FLOAT_EQ(out.Gen(0, Generator::CoarseTune), 3.0f);
  EXPECT_FLOAT_EQ(out.Gen(0, Generator::FineTune), 25.0f);
  // Universal master fine tuning +50 cents, GS key shift +12.
  module.Sysex(Bytes{0x7F, 0x7F, 0x04, 0x03, 0x00, 0x60});
  module.Sysex(Gs({0x40, 0x00, 0x05, 64 + 12}));
  // Master values add to the part's own: 25 + 50 = 75 cents and 3 + 12 = 15 semitones.
  EXPECT_FLOAT_EQ(out.Gen(0, Generator::FineTune), 75.0f);
  EXPECT_FLOAT_EQ(out.Gen(0, Generator::CoarseTune), 15.0f);
  // The key shift leaves the drums alone; the fine tuning does not.
  EXPECT_FLOAT_EQ(out.Gen(9, Generator::CoarseTune), 0.0f);
  EXPECT_FLOAT_EQ(out.Gen(9, Generator::FineTune), 50.0f);
  // GS master tune, four nibbles: 0x04E2 is +22.6 cents.
  module.Sysex(Gs({0x40, 0x00, 0x00, 0x00, 0x04, 0x0E, 0x02}));
  // Part 1 has no RPN tuning. Getting 22.6 rather than 72.6 shows this master tune takes the place
  // of the earlier +50 instead of adding to it.
  EXPECT_NEAR(out.Gen(1, Generator::FineTune), 22.6f, 1e-4);
  // XG transpose -5.
  module.Sysex(kXgOn);
  module.Sysex(Xg({0x00, 0x00, 0x06, 64 - 5}));
  // The result is -5 alone, not -5 + 12, because XG on reset the GS key shift along with
  // everything else.
  EXPECT_FLOAT_EQ(out.Gen(1, Generator::CoarseTune), -5.0f);
}

TEST_F(ModuleFixture, ResetAllControllersKeepsRpnAndNrpnValues) {
  Rpn(2, 0, 2, 64 + 2);
  // NRPN cutoff is centred on 64, so 54 is ten steps down, which the module turns into -600.
  Nrpn(2, 0x01, 0x20, 64 - 10);  // filter cutoff
  // Cleared so that only what controller 121 makes the module send again is seen.
  out.generators.clear();
  Cc(2, 121, 0);
  // The reset itself is still passed on to the synthesizer.
  EXPECT_EQ(out.passed, (std::vector<Bytes>{{0xB2, 121, 0}}));
  // Given again after the synthesizer's reset cleared them.
  EXPECT_FLOAT_EQ(out.Gen(2, Generator::CoarseTune), 2.0f);
  EXPECT_FLOAT_EQ(out.Gen(2, Generator::FilterFc), -600.0f);
  // The parameter choice is forgotten: data entry now changes nothing.
  out.generators.clear();
  Cc(2, 6, 100);
  EXPECT_TRUE(out.generators.empty());
}

TEST_F(ModuleFixture, PartNrpnsBecomeGeneratorOffsets) {
  struct Case {
    int lsb, value;
    Generator generator;
    float amount;
  };
  // The amounts show each NRPN's scale. Envelope and delay settings move 150 per step (+8 gives
  // 1200, -8 gives -1200, +16 gives 2400), cutoff moves 60 per step (0 is 64 steps down, -3840)
  // and resonance moves 3 per step.
  const Case cases[] = {
      {0x08, 64 + 32, Generator::VibLfoFreq, 600.0f},
      {0x09, 64 + 63, Generator::VibLfoToPitch, 50.0f},
      {0x09, 0, Generator::VibLfoToPitch, 0.0f},  // less than none is none
      {0x0A, 64 + 8, Generator::VibLfoDelay, 1200.0f},
      {0x20, 0, Generator::FilterFc, -3840.0f},
      {0x21, 64 + 10, Generator::FilterQ, 30.0f},
      {0x63, 64 - 8, Generator::VolEnvAttack, -1200.0f},
      {0x64, 64 + 8, Generator::VolEnvDecay, 1200.0f},
      {0x66, 64 + 16, Generator::VolEnvRelease, 2400.0f},
  };
  // Every case uses part 4 but a different generator, so earlier cases do not change what Gen
  // reads for later ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lsb);
    Nrpn(4, 0x01, c.lsb, c.value);
    EXPECT_FLOAT_EQ(out.Gen(4, c.generator), c.amount);
  }
}

TEST_F(ModuleFixture, DrumKeyNrpnsTweakThatKeyAlone) {
  // Drum NRPNs take the key as their LSB and pick the setting by MSB, so all of these apply to key
  // 38 only.
  Nrpn(9, 0x18, 38, 64 + 12);  // pitch coarse
  Nrpn(9, 0x19, 38, 64 - 20);  // pitch fine (XG)
  Nrpn(9, 0x1A, 38, 0);        // level
  Nrpn(9, 0x1C, 38, 1);        // pan hard left
  Nrpn(9, 0x1D, 38, 0);        // reverb
  Nrpn(9, 0x1E, 38, 127);      // chorus as it is
  module.Channel(0x99, 38, 100);
  // Traced amounts: coarse 76 gives +12 semitones, fine 44 gives -20, level 0 gives 1440
  // attenuation, pan 1 gives -500, reverb 0 gives -1000, and chorus 127 leaves a 0 offset.
  EXPECT_EQ(out.lastTweak, (std::map<Generator, float>{{Generator::CoarseTune, 12.0f},
                                                       {Generator::FineTune, -20.0f},
                                                       {Generator::Attenuation, 1440.0f},
                                                       {Generator::Pan, -500.0f},
                                                       {Generator::ReverbSend, -1000.0f},
                                                       {Generator::ChorusSend, 0.0f}}));
  // Key 36 has no settings, so its note carries no tweak and lastTweak is left empty.
  module.Channel(0x99, 36, 100);
  EXPECT_TRUE(out.lastTweak.empty());
  // Random pan differs from note to note but stays in range.
  Nrpn(9, 0x1C, 40, 0);
  std::vector<float> pans;
  for (int i = 0; i < 4; ++i) {
    module.Channel(0x99, 40, 100);
    pans.push_back(out.lastTweak.at(Generator::Pan));
    EXPECT_LE(std::abs(pans.back()), 500.0f);
  }
  // Two notes in a row are expected to land on different pans.
  EXPECT_NE(pans[0], pans[1]);
  // A melodic part takes no drum settings; a reset forgets them.
  Nrpn(0, 0x18, 60, 100);
  module.Channel(0x90, 60, 100);
  EXPECT_TRUE(out.lastTweak.empty());
  // After the GS reset, key 38's earlier settings are gone.
  module.Sysex(kGsReset);
  module.Channel(0x99, 38, 100);
  EXPECT_TRUE(out.lastTweak.empty());
}

TEST_F(ModuleFixture, MasterVolumeFromEachFamily) {
  // The universal value is LSB first: 0x3F × 128 + 0x7F = 8191, about half of the 14-bit range.
  // The factor 0.25 is that fraction squared, and the XG case squares 64/127 the same way.
  const struct {
    const char* name;
    Bytes message;
    float factor;
  } cases[] = {
      {"universal, 14 bits", {0x7F, 0x7F, 0x04, 0x01, 0x7F, 0x3F}, 0.25f},
      {"universal to device 0", {0x7F, 0x00, 0x04, 0x01, 0x00, 0x00}, 0.0f},
      {"GS", Gs({0x40, 0x00, 0x04, 127}), 1.0f},
      {"XG", Xg({0x00, 0x00, 0x04, 0x40}), (64.0f / 127) * (64.0f / 127)},
  };
  // The cases run in sequence without a reset, each replacing the previous volume.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    module.Sysex(c.message);
    EXPECT_NEAR(out.volume, c.factor, 1e-3);
  }
  // A damaged message with a status byte inside is no message.
  out.volume = -1.0f;
  // A status byte among the data makes the module drop the message, so volume stays at -1.
  module.Sysex(Bytes{0x7F, 0x7F, 0x04, 0x01, 0x80, 0x00});
  EXPECT_EQ(out.volume, -1.0f);
}

TEST(PresetScanTest, FindsExactlyWhatTheSongSelects) {
  // Builds a MidiSong whose sysex entries are an offset and a length into one shared sysexData
  // buffer, appended in order.
  const auto song = [](std::vector<mci::MidiEvent> events, std::vector<Bytes> sysex = {}) {
    mci::MidiSong s;
    for (Bytes& message : sysex) {
      s.sysex.push_back({static_cast<std::uint32_t>(s.sysexData.size()),
                         static_cast<std::uint32_t>(message.size())});
      s.sysexData.insert(s.sysexData.end(), message.begin(), message.end());
    }
    s.events = std::move(events);
    return s;
  };
  const auto ev = [](int status, int d1, int d2 = 0) {
    return mci::MidiEvent{0, static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(d1),
                          static_cast<std::uint8_t>(d2), 0};
  };
  // An 0xF0 event refers to a sysex message by its index in that list, carried in the event's last
  // field.
  const auto sx = [](std::uint32_t index) { return mci::MidiEvent{0, 0xF0, 0, 0, index}; };
  const PresetUse piano = Tries({{0, 0}});
  const PresetUse kit = Tries({{128, 0}});
  // Each expected list starts with the power-on defaults and shows each selection once, in
  // ascending order of first choice. Program 48, chosen on two parts, appears only once.
  const struct {
    const char* name;
    mci::MidiSong song;
    std::vector<PresetUse> expected;
  } cases[] = {
      {"nothing played still resets to the defaults", song({}), {piano, kit}},
      {"programs, each once",
       song({ev(0xC0, 48), ev(0xC1, 48), ev(0xC0, 33)}),
       {piano, Tries({{0, 33}, {0, 0}}), Tries({{0, 48}, {0, 0}}), kit}},
      {"a rhythm part on part 11 with kit 25",
       song({sx(0), ev(0xCA, 25)}, {Gs({0x40, 0x1A, 0x15, 0x01})}),
       {piano, kit, Tries({{128, 25}, {128, 24}, {128, 0}})}},
      {"in GM mode the bank is ignored",
       song({sx(0), ev(0xB0, 0, 8), ev(0xC0, 4)}, {kGmOn}),
       {piano, Tries({{0, 4}, {0, 0}}), kit}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mci::ScanPresets(c.song), c.expected);
  }
}

}  // namespace
