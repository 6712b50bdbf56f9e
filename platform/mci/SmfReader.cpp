/*
 * Reads a Standard MIDI File, bare or inside an RMID wrapper, into a MidiSong. Read caps the size,
 * unwraps RIFF and resets the song on any failure. ReadFile checks the header and walks the
 * chunks, calling ReadTrack for each MTrk. ReadTrack appends events stamped with ticks to
 * m_events, and m_trackStarts records where each track begins. ConvertTimes then turns ticks into
 * microseconds, either per track (format 2) or over the merged, sorted list. The tempo and
 * end-of-track marks steer that conversion and are erased before the events move into the song.
 */
#include "platform/mci/SmfReader.h"

#include <algorithm>
#include <cstring>

namespace mci {
namespace {

// Marks kept among the events while the tracks are read; both are removed
// once times are known. Neither value can be a status read from a file,
// because F1-FE are refused there.
constexpr std::uint8_t kTempoMark = 0xFF;
constexpr std::uint8_t kTrackEndMark = 0xFE;

// 500000 microseconds per quarter note is 120 quarters a minute, used until a track's first tempo
// event.
constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds per quarter note

// Reads count bytes, most significant first; for example, 00 01 E0 with count 3 gives 480. The
// caller must make sure count bytes are present.
std::uint32_t ReadBigEndian(const std::uint8_t* p, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | p[i];
  return value;
}

bool IsTag(const std::uint8_t* p, const char* tag) {
  return std::memcmp(p, tag, 4) == 0;
}

// RIFF lengths are little-endian, unlike the big-endian lengths of SMF chunks.
std::uint32_t ReadLittleEndian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// Rounds to the nearest microsecond. The negated comparison sends both overlarge values and NaN to
// kMaxTimeUs.
std::int64_t ClampTime(long double us) {
  if (!(us < static_cast<long double>(SmfReader::kMaxTimeUs))) return SmfReader::kMaxTimeUs;
  if (us < 0) return 0;
  return static_cast<std::int64_t>(us + 0.5L);
}

}  // namespace

SmfStatus SmfReader::Read(std::span<const std::uint8_t> bytes, MidiSong& song) {
  song = MidiSong{};
  if (bytes.size() > kMaxFileSize) return SmfStatus::TooLarge;
  if (const SmfStatus status = UnwrapRmid(bytes); status != SmfStatus::Ok) return status;
  SmfReader reader(bytes);
  const SmfStatus status = reader.ReadFile(song);
  // Tracks read before a fault have already written the name and sysex data into song, so a failed
  // read clears it rather than leaving half a song.
  if (status != SmfStatus::Ok) song = MidiSong{};
  return status;
}

SmfStatus SmfReader::UnwrapRmid(std::span<const std::uint8_t>& bytes) {
  // Bytes that do not start with RIFF pass through unchanged, for ReadFile to judge.
  if (bytes.size() < 4 || !IsTag(bytes.data(), "RIFF")) return SmfStatus::Ok;
  if (bytes.size() < 12) return SmfStatus::Truncated;
  if (!IsTag(bytes.data() + 8, "RMID")) return SmfStatus::NotMidi;
  // The RIFF header's own length is often wrong in files made by old
  // tools, so the chunks are walked to the end of the bytes present.
  std::size_t pos = 12;
  // The break below keeps pos at or below bytes.size(), so this subtraction never wraps.
  while (bytes.size() - pos >= 8) {
    const std::uint32_t length = ReadLittleEndian(bytes.data() + pos + 4);
    const std::size_t remaining = bytes.size() - pos - 8;
    if (IsTag(bytes.data() + pos, "data")) {
      if (length > remaining) return SmfStatus::Truncated;
      bytes = bytes.subspan(pos + 8, length);
      return SmfStatus::Ok;
    }
    // A chunk reaching the very end leaves no room for another chunk header, so no data chunk can
    // follow.
    if (length >= remaining) break;
    // Odd lengths are padded to even; a 5-byte chunk advances pos by 8 + 5 + 1 = 14.
    pos += 8 + std::size_t{length} + (length & 1);
  }
  return SmfStatus::NotMidi;
}

SmfStatus SmfReader::ReadFile(MidiSong& song) {
  const std::size_t size = m_bytes.size();
  const std::uint8_t* data = m_bytes.data();
  if (size < 4 || !IsTag(data, "MThd")) return SmfStatus::NotMidi;
  if (size < 8) return SmfStatus::Truncated;
  const std::uint32_t headerLength = ReadBigEndian(data + 4, 4);
  if (headerLength < 6) return SmfStatus::BadHeader;
  // Since size is at least 8 here, size - 8 cannot wrap. A header of at least 6 bytes that fits
  // guarantees that bytes 8 to 13 exist.
  if (headerLength > size - 8) return SmfStatus::Truncated;

  const std::uint32_t format = ReadBigEndian(data + 8, 2);
  const std::uint32_t trackCount = ReadBigEndian(data + 10, 2);
  const std::uint8_t divisionHigh = data[12];
  const std::uint8_t divisionLow = data[13];
  if (format > 2) return SmfStatus::UnsupportedFormat;
  if (trackCount == 0) return SmfStatus::BadHeader;
  if (divisionHigh & 0x80) {
    // SMPTE division: the high byte is minus the frames per second.
    const int framesPerSecond = -static_cast<int>(static_cast<std::int8_t>(divisionHigh));
    if (divisionLow == 0) return SmfStatus::BadDivision;
    // The value 29 stands for 29.97 frames per second. For example, 25 fps with 40 ticks per frame
    // gives 1e6 / 1000 = 1000 microseconds per tick.
    const double fps = framesPerSecond == 29 ? 30000.0 / 1001.0 : framesPerSecond;
    m_smpte = true;
    m_usPerTickSmpte = 1e6 / (fps * divisionLow);
  } else {
    // For example, bytes 01 E0 give 480 ticks per quarter note.
    m_ticksPerQuarter = (std::uint32_t{divisionHigh} << 8) | divisionLow;
    if (m_ticksPerQuarter == 0) return SmfStatus::BadDivision;
  }

  // The chunk loop is bounded by the bytes present, never by the declared
  // track count, so a header claiming 65535 tracks costs nothing.
  std::size_t pos = 8 + std::size_t{headerLength};
  std::uint32_t tracksRead = 0;
  while (tracksRead < trackCount) {
    // pos never passes size, because each chunk's length was checked against remaining - 8.
    const std::size_t remaining = size - pos;
    if (remaining == 0) return SmfStatus::MissingTracks;
    if (remaining < 8) return SmfStatus::Truncated;
    const std::uint32_t length = ReadBigEndian(data + pos + 4, 4);
    if (length > remaining - 8) return SmfStatus::Truncated;
    if (IsTag(data + pos, "MTrk")) {
      // While the first track is read this vector has one entry, which is how ReadTrack recognises
      // the first track. The final push after the loop closes the last range, so track t spans
      // [starts[t], starts[t+1]).
      m_trackStarts.push_back(m_events.size());
      if (const SmfStatus status = ReadTrack(pos + 8, pos + 8 + length, song);
          status != SmfStatus::Ok) {
        return status;
      }
      ++tracksRead;
    }
    pos += 8 + std::size_t{length};
  }
  m_trackStarts.push_back(m_events.size());

  std::int64_t endUs = 0;
  if (format == 2) {
    // Each track starts when the one before it has ended.
    for (std::size_t t = 0; t + 1 < m_trackStarts.size(); ++t) {
      endUs = ConvertTimes(m_trackStarts[t], m_trackStarts[t + 1], endUs);
    }
  } else {
    // The sort is by tick, because timeUs still holds ticks here. Being stable, it keeps each
    // track's order, and at equal ticks it keeps earlier tracks first.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.timeUs < b.timeUs; });
    endUs = ConvertTimes(0, m_events.size(), 0);
  }

  // Only the two marks go; sysex events (status F0) stay, with extra indexing song.sysex.
  std::erase_if(m_events, [](const MidiEvent& e) {
    return e.status == kTempoMark || e.status == kTrackEndMark;
  });
  song.events = std::move(m_events);
  song.lengthUs = endUs;
  return SmfStatus::Ok;
}

// Seven bits per byte, with the top bit meaning more follows: 81 00 gives 128. Four bytes give at
// most 0x0FFFFFFF. pos is left after the last byte read.
SmfStatus SmfReader::ReadVarLen(std::size_t& pos, std::size_t end, std::uint32_t& value) const {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= end) return SmfStatus::Truncated;
    const std::uint8_t byte = m_bytes[pos++];
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return SmfStatus::Ok;
  }
  return SmfStatus::BadVarLen;
}

SmfStatus SmfReader::ReadTrack(std::size_t begin, std::size_t end, MidiSong& song) {
  // Each delta is below 2^28, so a 64-bit tick cannot wrap.
  std::uint64_t tick = 0;
  // Zero means no channel status yet. The meta and sysex branches leave running untouched, so
  // running status carries across them.
  std::uint8_t running = 0;
  std::size_t pos = begin;
  auto push = [&](std::uint8_t status, std::uint8_t d1, std::uint8_t d2, std::uint32_t extra) {
    m_events.push_back(MidiEvent{static_cast<std::int64_t>(tick), status, d1, d2, extra});
  };

  while (pos < end) {
    std::uint32_t delta = 0;
    if (const SmfStatus status = ReadVarLen(pos, end, delta); status != SmfStatus::Ok) {
      return status;
    }
    tick += delta;
    if (pos >= end) return SmfStatus::Truncated;
    const std::uint8_t first = m_bytes[pos];

    if (first == 0xFF) {
      if (end - pos < 2) return SmfStatus::Truncated;
      const std::uint8_t type = m_bytes[pos + 1];
      pos += 2;
      std::uint32_t length = 0;
      if (const SmfStatus status = ReadVarLen(pos, end, length); status != SmfStatus::Ok) {
        return status;
      }
      // The meta data must lie inside the track before any type is acted on.
      if (length > end - pos) return SmfStatus::Truncated;
      if (type == 0x2F) {
        push(kTrackEndMark, 0, 0, 0);
        return SmfStatus::Ok;
      }
      // Only the first name in the first track is kept, and it is cut to kMaxNameBytes.
      if (type == 0x03 && m_trackStarts.size() == 1 && song.name.empty()) {
        const std::size_t keep = std::min<std::size_t>(length, MidiSong::kMaxNameBytes);
        song.name.assign(reinterpret_cast<const char*>(&m_bytes[pos]), keep);
      }
      if (type == 0x51) {
        if (length < 3) return SmfStatus::BadTempo;
        // The first three bytes are the tempo in microseconds per quarter note; any further bytes
        // are ignored.
        const std::uint32_t tempo = ReadBigEndian(&m_bytes[pos], 3);
        if (tempo == 0) return SmfStatus::BadTempo;
        push(kTempoMark, 0, 0, tempo);
      }
      pos += length;
      continue;
    }

    if (first == 0xF0 || first == 0xF7) {
      ++pos;
      std::uint32_t length = 0;
      if (const SmfStatus status = ReadVarLen(pos, end, length); status != SmfStatus::Ok) {
        return status;
      }
      if (length > end - pos) return SmfStatus::Truncated;
      // Both the leading F0 and the closing F7 are left out of the stored bytes. The event's extra
      // holds the index of its span in song.sysex.
      if (first == 0xF0 && length >= 1 && m_bytes[pos + length - 1] == 0xF7) {
        // The file size cap keeps both numbers far below 2^32.
        const SysexSpan span{static_cast<std::uint32_t>(song.sysexData.size()), length - 1};
        const auto from = m_bytes.subspan(pos, length - 1);
        song.sysexData.insert(song.sysexData.end(), from.begin(), from.end());
        push(0xF0, 0, 0, static_cast<std::uint32_t>(song.sysex.size()));
        song.sysex.push_back(span);
      }
      pos += length;
      continue;
    }

    if (first > 0xF0) return SmfStatus::BadEvent;
    std::uint8_t status = running;
    if (first & 0x80) {
      status = first;
      running = first;
      ++pos;
    } else if (running == 0) {
      return SmfStatus::NoRunningStatus;
    }
    const std::uint8_t kind = status & 0xF0;
    // Program change (Cn) and channel pressure (Dn) take one data byte, as in C0 05. All others
    // take two, as in 90 3C 64.
    const std::size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    if (end - pos < dataBytes) return SmfStatus::Truncated;
    const std::uint8_t d1 = m_bytes[pos];
    const std::uint8_t d2 = dataBytes == 2 ? m_bytes[pos + 1] : 0;
    // A set top bit means a status byte sits where a data byte belongs.
    if ((d1 | d2) & 0x80) return SmfStatus::BadEvent;
    pos += dataBytes;
    push(status, d1, d2, 0);
  }
  // No end-of-track event: the track ends with its last event.
  push(kTrackEndMark, 0, 0, 0);
  return SmfStatus::Ok;
}

// Splits time into segments at each tempo mark. With 480 ticks per quarter and the default tempo,
// tick 960 is 1,000,000 us; after a tempo of 250000 at that tick, tick 1440 is 1,250,000 us. SMPTE
// timing ignores tempo. Returns the latest end-of-track time, and never less than startUs.
std::int64_t SmfReader::ConvertTimes(std::size_t begin, std::size_t end, std::int64_t startUs) {
  long double baseUs = static_cast<long double>(startUs);
  std::uint64_t baseTick = 0;
  std::uint32_t tempo = kDefaultTempo;
  std::int64_t endUs = startUs;
  for (std::size_t i = begin; i < end; ++i) {
    MidiEvent& event = m_events[i];
    const auto tick = static_cast<std::uint64_t>(event.timeUs);
    long double us = 0;
    if (m_smpte) {
      us = static_cast<long double>(startUs) + static_cast<long double>(tick) * m_usPerTickSmpte;
    } else {
      // long double keeps large tick counts times tempo exact enough, and far from overflow,
      // before clamping.
      us = baseUs + static_cast<long double>(tick - baseTick) * tempo / m_ticksPerQuarter;
      if (event.status == kTempoMark) {
        baseUs = us;
        baseTick = tick;
        tempo = event.extra;
      }
    }
    event.timeUs = ClampTime(us);
    if (event.status == kTrackEndMark) endUs = std::max(endUs, event.timeUs);
  }
  return endUs;
}

}  // namespace mci
