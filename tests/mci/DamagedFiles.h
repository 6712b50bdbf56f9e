/*
 * Builds a table of MIDI files from the byte-writing helpers and pairs each file with the status
 * the reader must report and the error open must return. A few fragments are built once at the top
 * and reused, so each case changes one thing in an otherwise valid file. In the table, NotMidi
 * always comes with NotMidiFile, every other failing status with DamagedMidiFile, and Ok with
 * None.
 */
#pragma once
// Damaged, hostile and odd MIDI files as small byte strings, with what the
// reader must say about each and what open must answer. Used by the reader's
// tests and, through the command interface, by the sequencer's tests.

#include "platform/mci/MciError.h"
#include "platform/mci/SmfReader.h"
#include "tests/mci/MidiBytes.h"

#include <string>
#include <vector>

namespace miditest {

// One row of the table; name labels the case, and the other fields give the input and the two
// expected answers.
struct FileCase {
  std::string name;
  // The complete file contents, header chunk included, as they would be written to disk.
  Bytes bytes;
  // What the reader must report after parsing bytes.
  mci::SmfStatus status;
  // What open must answer for the same bytes; None exactly where status is Ok.
  mci::Error openError;
};

// Builds a new vector on every call, so a caller may change its copy without affecting later
// calls.
inline std::vector<FileCase> DamagedFiles() {
  using mci::Error;
  using mci::SmfStatus;
  // Eight bytes: a note-on for key 60 at delta 0, then a note-off 96 ticks later, which is one
  // quarter at the division 96 used below. It has no end of track, so cases add their own bytes or
  // leave the track open. ChunkLengthOnePastEnd declares 9 for these 8 bytes.
  const Bytes note = Cat({Ev(0, {0x90, 60, 100}), Ev(96, {0x80, 60, 0})});
  // A complete track chunk for cases whose fault lies in the header or in the chunks around it, so
  // the track itself is never the cause.
  const Bytes goodTrack = Track(Cat({note, EndOfTrack()}));
  // Puts a track body after a format 0, one-track, division 96 header, so only the event bytes
  // differ between these cases.
  const auto withTrackBody = [](const Bytes& body) { return Cat({Header(0, 1, 96), Track(body)}); };
  // Failing cases come first, and the sound ones follow the marker comment. Declared lengths such
  // as 0xFFFFFFFF or 0x7FFFFFFF point far past the few bytes that follow, and each of them must
  // come out as Truncated.
  return {
      {"ShortTag", {'M', 'T', 'h'}, SmfStatus::NotMidi, Error::NotMidiFile},
      {"WrongTag", Cat({Chunk("RIFF", {0, 0, 0, 1, 0, 96}), goodTrack}), SmfStatus::NotMidi,
       Error::NotMidiFile},
      {"OnlyEighty", Bytes(64, 0x80), SmfStatus::NotMidi, Error::NotMidiFile},
      {"TagOnly", {'M', 'T', 'h', 'd'}, SmfStatus::Truncated, Error::DamagedMidiFile},
      {"HeaderLengthFive", Cat({ChunkWithLength("MThd", 5, {0, 0, 0, 1, 0, 96}), goodTrack}),
       SmfStatus::BadHeader, Error::DamagedMidiFile},
      {"HeaderCutShort", ChunkWithLength("MThd", 6, {0, 0}), SmfStatus::Truncated,
       Error::DamagedMidiFile},
      {"DivisionZero", Cat({Header(0, 1, 0), goodTrack}), SmfStatus::BadDivision,
       Error::DamagedMidiFile},
      {"SmpteZeroTicksPerFrame", Cat({Header(0, 1, 0xE700), goodTrack}), SmfStatus::BadDivision,
       Error::DamagedMidiFile},
      {"FormatThree", Cat({Header(3, 1, 96), goodTrack}), SmfStatus::UnsupportedFormat,
       Error::DamagedMidiFile},
      {"NoTracksDeclared", Cat({Header(1, 0, 96), goodTrack}), SmfStatus::BadHeader,
       Error::DamagedMidiFile},
      {"ChunkLengthAllOnes", Cat({Header(0, 1, 96), ChunkWithLength("MTrk", 0xFFFFFFFF, note)}),
       SmfStatus::Truncated, Error::DamagedMidiFile},
      {"ChunkLengthOnePastEnd",
       Cat({Header(0, 1, 96),
            ChunkWithLength("MTrk", static_cast<std::uint32_t>(note.size() + 1), note)}),
       SmfStatus::Truncated, Error::DamagedMidiFile},
      {"UnknownChunkPastEnd", Cat({Header(0, 1, 96), ChunkWithLength("XFIH", 0x7FFFFFFF, {})}),
       SmfStatus::Truncated, Error::DamagedMidiFile},
      {"ThousandsOfTracksDeclared", Cat({Header(1, 0xFFFF, 96), goodTrack}),
       SmfStatus::MissingTracks, Error::DamagedMidiFile},
      {"HalfAChunkHeader", Cat({Header(1, 2, 96), goodTrack, {'M', 'T', 'r'}}),
       SmfStatus::Truncated, Error::DamagedMidiFile},
      {"VarLenFiveBytes", withTrackBody({0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100}),
       SmfStatus::BadVarLen, Error::DamagedMidiFile},
      {"TrackOfOnlyEighty", withTrackBody(Bytes(32, 0x80)), SmfStatus::BadVarLen,
       Error::DamagedMidiFile},
      {"DeltaAtChunkEnd", withTrackBody(Cat({note, {0x60}})), SmfStatus::Truncated,
       Error::DamagedMidiFile},
      {"VarLenCutByChunkEnd", withTrackBody({0x81, 0x80}), SmfStatus::Truncated,
       Error::DamagedMidiFile},
      {"RunningStatusWithoutStatus", withTrackBody({0x00, 60, 100}), SmfStatus::NoRunningStatus,
       Error::DamagedMidiFile},
      {"EventCutByChunkEnd", withTrackBody({0x00, 0x90, 60}), SmfStatus::Truncated,
       Error::DamagedMidiFile},
      {"StatusWhereDataBelongs", withTrackBody({0x00, 0x90, 60, 0x90}), SmfStatus::BadEvent,
       Error::DamagedMidiFile},
      {"SystemCommonInFile", withTrackBody({0x00, 0xF4, 0x00}), SmfStatus::BadEvent,
       Error::DamagedMidiFile},
      {"HugeMetaLength", withTrackBody(Cat({Ev(0, {0xFF, 0x01}), VarLen(0x0FFFFFFF), {'a'}})),
       SmfStatus::Truncated, Error::DamagedMidiFile},
      {"MetaWithoutType", withTrackBody({0x00, 0xFF}), SmfStatus::Truncated,
       Error::DamagedMidiFile},
      {"HugeSysexLength", withTrackBody(Cat({Ev(0, {0xF0}), VarLen(0x0FFFFFFF), {0x7E, 0xF7}})),
       SmfStatus::Truncated, Error::DamagedMidiFile},
      {"TempoZero", withTrackBody(Cat({Tempo(0, 0), note, EndOfTrack()})), SmfStatus::BadTempo,
       Error::DamagedMidiFile},
      {"TempoTooShort", withTrackBody(Cat({Ev(0, {0xFF, 0x51, 0x02, 0x07, 0xA1}), EndOfTrack()})),
       SmfStatus::BadTempo, Error::DamagedMidiFile},
      // Files that are odd but sound: each must play to its notification.
      {"NoEndOfTrack", withTrackBody(note), SmfStatus::Ok, Error::None},
      {"UnknownChunkSkipped", Cat({Header(0, 1, 96), Chunk("XFIH", {1, 2, 3}), goodTrack}),
       SmfStatus::Ok, Error::None},
      {"JunkAfterLastTrack", Cat({Header(0, 1, 96), goodTrack, {0x00, 0x01, 0x02}}), SmfStatus::Ok,
       Error::None},
      {"BytesAfterEndOfTrack", withTrackBody(Cat({note, EndOfTrack(), {0xF4, 0x80, 0x80}})),
       SmfStatus::Ok, Error::None},
      {"LongHeader", Cat({Chunk("MThd", {0, 0, 0, 1, 0, 96, 0xAA, 0xBB}), goodTrack}),
       SmfStatus::Ok, Error::None},
      {"EmptyTrack", Cat({Header(0, 1, 96), Track({})}), SmfStatus::Ok, Error::None},
      {"OnlyMetaEvents", withTrackBody(Cat({Ev(0, {0xFF, 0x03, 0x01, 'x'}), EndOfTrack()})),
       SmfStatus::Ok, Error::None},
  };
}

}  // namespace miditest
