/*
 * Tests that SmfReader::Read turns Standard MIDI File bytes, bare or inside an RMID RIFF wrapper,
 * into a MidiSong of events timed in microseconds, or refuses them with an SmfStatus. Songs are
 * built byte by byte with the MidiBytes helpers and compared as (time, status, data1, data2) rows.
 * Damaged files come from DamagedFiles() as parameterized cases, and each refused read must leave
 * its song empty with zero length. Every read goes into a fresh MidiSong.
 */
#include "platform/mci/SmfReader.h"

#include "tests/mci/DamagedFiles.h"
#include "tests/mci/MidiBytes.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace miditest;
using mci::MidiEvent;
using mci::MidiSong;
using mci::SmfReader;
using mci::SmfStatus;

// The events as (time, status, data1, data2), for whole-list comparisons.
using Row = std::tuple<std::int64_t, int, int, int>;

// Copies only these four fields of each event, so the comparisons look at nothing else an event
// may hold.
std::vector<Row> Rows(const MidiSong& song) {
  std::vector<Row> rows;
  for (const MidiEvent& e : song.events) rows.emplace_back(e.timeUs, e.status, e.data1, e.data2);
  return rows;
}

// The check is non-fatal: a wrong status is recorded as a failure, but the caller still gets
// whatever song was filled and can go on comparing it.
MidiSong ReadOk(const Bytes& bytes) {
  MidiSong song;
  EXPECT_EQ(SmfReader::Read(bytes, song), SmfStatus::Ok);
  return song;
}

class DamagedFileTest : public ::testing::TestWithParam<FileCase> {};

// Each FileCase carries its bytes, the status the reader must give and a name, which becomes the
// test's name through the instantiation below.
TEST_P(DamagedFileTest, ReaderGivesTheExpectedStatus) {
  const FileCase& c = GetParam();
  MidiSong song;
  EXPECT_EQ(SmfReader::Read(c.bytes, song), c.status);
  if (c.status != SmfStatus::Ok) {
    // A refused file leaves nothing half read behind.
    EXPECT_TRUE(song.events.empty());
    EXPECT_EQ(song.lengthUs, 0);
  }
}

// Every prefix of a valid file is either refused or a shorter valid song;
// the reader must never read past what it is given (the sanitizers check).
TEST(SmfReaderTest, EveryPrefixOfAValidFileIsRefusedOrRead) {
  // A format 1 file with a tempo track and a track holding a complete sysex, a note-on and a
  // running-status note with velocity 0.
  const Bytes whole = Cat({Header(1, 2, 96), Track(Cat({Tempo(0, 400000), EndOfTrack()})),
                           Track(Cat({Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}),
                                      Ev(0, {0x90, 60, 100}), Ev(96, {60, 0}), EndOfTrack(10)}))});
  // Sizes stop one short of the whole, so every prefix loses at least the last byte of the final
  // end-of-track event and must be refused.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    MidiSong song;
    const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_NE(SmfReader::Read(prefix, song), SmfStatus::Ok) << "prefix of " << size << " bytes";
  }
  // The sysex, the note-on and the velocity 0 note; the tempo meta event is not kept as an event.
  EXPECT_EQ(ReadOk(whole).events.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, ::testing::ValuesIn(DamagedFiles()),
                         [](const auto& row) { return row.param.name; });

TEST(SmfReaderTest, FormatZeroWithRunningStatusAndAllChannelMessages) {
  // 96 ticks per quarter at the default 500000 us per quarter: 5208.33 us per tick.
  const MidiSong song = ReadOk(
      Cat({Header(0, 1, 96),
           Track(Cat({Ev(0, {0xC3, 5}), Ev(0, {0x93, 60, 100}), Ev(0, {64, 90}), Ev(48, {60, 0}),
                      Ev(0, {0xB3, 7, 80}), Ev(0, {0xE3, 0x00, 0x40}), Ev(48, {0xA3, 64, 30}),
                      Ev(0, {0xD3, 20}), Ev(0, {0x83, 64, 0}), EndOfTrack(96)}))}));
  // Running status carries 0x93 to the second note and the velocity 0 note. Two-byte messages
  // (program, channel pressure) read data2 as 0. 48 ticks is 48 x 5208.33 = 250000 us.
  const std::vector<Row> expected = {
      {0, 0xC3, 5, 0},        {0, 0x93, 60, 100},    {0, 0x93, 64, 90},
      {250000, 0x93, 60, 0},  {250000, 0xB3, 7, 80}, {250000, 0xE3, 0x00, 0x40},
      {500000, 0xA3, 64, 30}, {500000, 0xD3, 20, 0}, {500000, 0x83, 64, 0},
  };
  EXPECT_EQ(Rows(song), expected);
  // The last event at tick 96 plus the end-of-track delta of 96 gives 192 ticks, which is 1000000
  // us.
  EXPECT_EQ(song.lengthUs, 1000000);
}

TEST(SmfReaderTest, FormatOneMergesTracksUnderOneTempoMap) {
  // Track 0: a quarter at 250000 us, then 1000000 us per quarter from tick 96.
  // Track 1 plays across the change; equal times keep track order.
  const MidiSong song = ReadOk(
      Cat({Header(1, 3, 96), Track(Cat({Tempo(0, 250000), Tempo(96, 1000000), EndOfTrack()})),
           Track(Cat({Ev(0, {0x90, 60, 100}), Ev(96, {0x80, 60, 0}), Ev(48, {0x90, 62, 100}),
                      EndOfTrack(48)})),
           Track(Cat({Ev(96, {0x91, 70, 100}), Ev(96, {0x81, 70, 0}), EndOfTrack()}))}));
  // Track 1's second note is at tick 144: 250000 us for the first 96 ticks plus 48 ticks at
  // 10416.67 us each gives 750000. Track 2's note-off at tick 192 is 250000 + 96 x 10416.67 =
  // 1250000. At 250000 us the track 1 event comes before the track 2 event.
  const std::vector<Row> expected = {
      {0, 0x90, 60, 100},      {250000, 0x80, 60, 0},  {250000, 0x91, 70, 100},
      {750000, 0x90, 62, 100}, {1250000, 0x81, 70, 0},
  };
  EXPECT_EQ(Rows(song), expected);
  EXPECT_EQ(song.lengthUs, 1250000);
}

TEST(SmfReaderTest, FormatTwoPlaysTracksOneAfterAnother) {
  // Each track has its own tempo; the second starts when the first ends.
  const MidiSong song =
      ReadOk(Cat({Header(2, 2, 100),
                  Track(Cat({Tempo(0, 200000), Ev(0, {0x90, 60, 100}), Ev(100, {0x80, 60, 0}),
                             EndOfTrack(50)})),
                  Track(Cat({Ev(0, {0x90, 62, 100}), Ev(100, {0x80, 62, 0}), EndOfTrack()}))}));
  // Track 1 runs 100 ticks at 200000 us, then 50 more to its end, 300000 us in all. Track 2 does
  // not inherit that tempo: at the default 500000 us per quarter its 100 ticks last 500000 us,
  // ending at 800000.
  const std::vector<Row> expected = {
      {0, 0x90, 60, 100}, {200000, 0x80, 60, 0}, {300000, 0x90, 62, 100}, {800000, 0x80, 62, 0}};
  EXPECT_EQ(Rows(song), expected);
  EXPECT_EQ(song.lengthUs, 800000);
}

TEST(SmfReaderTest, SmpteDivisionCountsTicksPerSecondAndIgnoresTempo) {
  struct Case {
    std::uint16_t division;
    std::int64_t tick500Us;
  };
  // 30 x 80 is 2400 ticks a second, so 500 ticks is 208333 us; 29.97 x 100 is 2997 ticks a second,
  // giving 166833 us. The tempo of 100000 in the track changes none of these.
  const Case cases[] = {
      {0xE728, 500000},  // 25 frames x 40 ticks: 1000 ticks per second
      {0xE250, 208333},  // 30 frames x 80 ticks
      {0xE364, 166833},  // 29 means 29.97 frames, x 100 ticks
  };
  for (const Case& c : cases) {
    const MidiSong song =
        ReadOk(Cat({Header(0, 1, c.division),
                    Track(Cat({Tempo(0, 100000), Ev(500, {0x90, 60, 1}), EndOfTrack()}))}));
    ASSERT_EQ(song.events.size(), 1u);
    EXPECT_EQ(song.events[0].timeUs, c.tick500Us) << std::hex << c.division;
  }
}

TEST(SmfReaderTest, KeepsCompleteSysexAndDropsContinuationsAndOtherMeta) {
  const MidiSong song = ReadOk(
      Cat({Header(0, 1, 96),
           Track(Cat(
               {Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}), Ev(0, {0xF0, 0x02, 0x43, 0x10}),
                Ev(0, {0xF7, 0x01, 0xF7}), Ev(0, {0xFF, 0x03, 0x04, 'n', 'a', 'm', 'e'}),
                Ev(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}), Ev(0, {0x90, 60, 100}), EndOfTrack()}))}));
  // Of the six events only the complete sysex and the note-on remain: the sysex with no closing
  // F7, the F7 continuation, the text meta event and the time signature are all dropped.
  ASSERT_EQ(song.events.size(), 2u);
  EXPECT_EQ(song.events[0].status, 0xF0);
  ASSERT_EQ(song.sysex.size(), 1u);
  // The sysex event points into sysexData by offset and length, and the stored body leaves out
  // both the F0 and the closing F7.
  const Bytes body(song.sysexData.begin() + song.sysex[0].offset,
                   song.sysexData.begin() + song.sysex[0].offset + song.sysex[0].length);
  EXPECT_EQ(body, (Bytes{0x7E, 0x7F, 0x09, 0x01}));
  EXPECT_EQ(song.events[1].status, 0x90);
}

TEST(SmfReaderTest, HugeDeltasAndSlowTempoClampInsteadOfOverflowing) {
  // 0x0FFFFFFF ticks at one tick per quarter and 16.7 s per quarter is far
  // beyond any clock; times stop at the cap and stay ordered.
  const MidiSong song = ReadOk(
      Cat({Header(0, 1, 1), Track(Cat({Tempo(0, 0xFFFFFF), Ev(0x0FFFFFFF, {0x90, 60, 1}),
                                       Ev(0x0FFFFFFF, {0x80, 60, 0}), EndOfTrack(0x0FFFFFFF)}))}));
  ASSERT_EQ(song.events.size(), 2u);
  // The note-off and the song length both stop at the same cap instead of wrapping.
  EXPECT_EQ(song.events[1].timeUs, SmfReader::kMaxTimeUs);
  EXPECT_EQ(song.lengthUs, SmfReader::kMaxTimeUs);
  EXPECT_LE(song.events[0].timeUs, song.events[1].timeUs);
}

TEST(SmfReaderTest, RefusesInputAboveTheSizeCap) {
  Bytes big = Cat({Header(0, 1, 96), Track(Cat({EndOfTrack()}))});
  // Zeros pad a valid song just past kMaxFileSize, so only its size can cause the refusal.
  big.resize(SmfReader::kMaxFileSize + 1, 0);
  MidiSong song;
  EXPECT_EQ(SmfReader::Read(big, song), SmfStatus::TooLarge);
}

}  // namespace

namespace {

// Four bytes, low byte first, as RIFF numbers are written.
Bytes LittleEndian32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// A RIFF chunk, padded to an even length.
Bytes RiffChunk(const char* tag, const Bytes& body) {
  Bytes chunk =
      Cat({Bytes(tag, tag + 4), LittleEndian32(static_cast<std::uint32_t>(body.size())), body});
  if (body.size() % 2 != 0) chunk.push_back(0);
  return chunk;
}

// The declared length covers the four-byte form type as well as the chunks that follow it.
Bytes Riff(const char* form, const Bytes& chunks) {
  return RiffChunk("RIFF", Cat({Bytes(form, form + 4), chunks}));
}

TEST(SmfReaderTest, RmidFilesAreReadFromTheirDataChunk) {
  // An odd-length song, so that its chunk is padded too.
  const Bytes smf = Cat({Header(0, 1, 96), Track(Cat({Ev(0, {0xC0, 5}), Ev(0, {0x90, 60, 100}),
                                                      Ev(96, {0x80, 60, 0}), EndOfTrack()}))});
  // Guards the premise that the data chunk needs a pad byte.
  ASSERT_EQ(smf.size() % 2, 1u);
  // Every RMID case that reads Ok must give exactly the rows of the bare file.
  const std::vector<Row> expected = Rows(ReadOk(smf));
  const Bytes info = RiffChunk("LIST", Cat({Bytes{'I', 'N', 'F', 'O'}, RiffChunk("INAM", {'x'})}));
  const Bytes dataChunk = RiffChunk("data", smf);
  // Cutting 10 bytes from this removes the pad byte and the last 9 bytes of the song, including
  // its end-of-track event.
  const Bytes whole = Riff("RMID", dataChunk);
  // The RIFF length of 4 in the old-tools case covers only the form type, so the data chunk after
  // it is still found and read. Chunks before or after the data chunk, even of odd length, do not
  // change the song that is read.
  const struct {
    const char* name;
    Bytes bytes;
    SmfStatus status;
  } cases[] = {
      {"data alone", Riff("RMID", dataChunk), SmfStatus::Ok},
      {"an odd-length chunk first", Riff("RMID", Cat({RiffChunk("DISP", {1, 2, 3}), dataChunk})),
       SmfStatus::Ok},
      {"chunks on both sides", Riff("RMID", Cat({info, dataChunk, info})), SmfStatus::Ok},
      {"a RIFF length too small, as old tools wrote",
       Cat({Bytes{'R', 'I', 'F', 'F'}, LittleEndian32(4), Bytes{'R', 'M', 'I', 'D'}, dataChunk}),
       SmfStatus::Ok},
      {"a wave file is no MIDI", Riff("WAVE", RiffChunk("data", {0, 0})), SmfStatus::NotMidi},
      {"no data chunk", Riff("RMID", info), SmfStatus::NotMidi},
      {"RMID cut inside its data", Bytes(whole.begin(), whole.end() - 10), SmfStatus::Truncated},
      {"a data chunk that holds no MIDI", Riff("RMID", RiffChunk("data", {'a', 'b', 'c', 'd'})),
       SmfStatus::NotMidi},
      {"a RIFF header cut short", Bytes{'R', 'I', 'F', 'F', 0, 0}, SmfStatus::Truncated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MidiSong song;
    // A fatal check inside the loop stops the test at the first case that gets the wrong status;
    // SCOPED_TRACE names that case.
    ASSERT_EQ(SmfReader::Read(c.bytes, song), c.status);
    if (c.status == SmfStatus::Ok) {
      EXPECT_EQ(Rows(song), expected);
    }
  }
}

}  // namespace
