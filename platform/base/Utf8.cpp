/*
 * Steps, decodes, encodes and validates UTF-8. The boundary functions pass over at most three
 * continuation bytes, so stray bytes count as single characters. DecodeUtf8 checks the lead and
 * continuation bytes and returns U+FFFD for a single byte when they fail. WellFormedUtf8Length,
 * which IsValidUtf8 loops over, also rejects overlong forms, surrogates and values past U+10FFFF.
 */
#include "platform/base/Utf8.h"

#include <algorithm>

namespace base {

namespace {

bool ContinuationAt(std::string_view s, std::size_t i) {
  return i < s.size() && IsUtf8Continuation(static_cast<unsigned char>(s[i]));
}

}  // namespace

// A character is at most four bytes, so at most three continuation bytes are
// skipped; stray continuation bytes then count as characters of their own.
std::size_t NextCharBoundary(std::string_view s, std::size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  for (int k = 0; k < 3 && ContinuationAt(s, i); ++k) ++i;
  return i;
}

std::size_t PrevCharBoundary(std::string_view s, std::size_t i) {
  // Starts from the byte before i, with i clamped to the end, and snaps back to that character's
  // start.
  return i == 0 ? 0 : SnapToCharBoundary(s, std::min(i, s.size()) - 1);
}

std::size_t SnapToCharBoundary(std::string_view s, std::size_t i) {
  i = std::min(i, s.size());
  for (int k = 0; k < 3 && i > 0 && ContinuationAt(s, i); ++k) --i;
  return i;
}

unsigned DecodeUtf8(std::string_view s, std::size_t* i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  // *i must lie inside the text, because this read is not checked.
  const unsigned c = byte(*i);
  if (c < 0x80) {
    ++*i;
    return c;
  }
  const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(c));
  if (length == 1 || *i + length > s.size()) {
    ++*i;
    return 0xFFFD;
  }
  // The lead byte keeps 7 minus length payload bits: for C3 A9, C3 & 0x1F gives 3, and (3 << 6) |
  // 0x29 gives U+00E9.
  unsigned cp = c & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsUtf8Continuation(byte(*i + k))) {
      ++*i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(*i + k) & 0x3Fu);
  }
  *i += length;
  return cp;
}

bool AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Surrogate halves are rejected before any byte is appended, so out is unchanged when this
    // returns false.
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    // For U+20AC this yields E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    return false;
  }
  return true;
}

std::size_t WellFormedUtf8Length(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char b0 = at(0);
  if (b0 < 0x80) return 1;
  // C0 and C1 could only start overlong two-byte forms, and F5 and above would pass U+10FFFF, so
  // they start nothing.
  const std::size_t length = b0 < 0xC2 ? 0 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : b0 < 0xF5 ? 4 : 0;
  if (length == 0 || s.size() - i < length) return 0;
  // The second byte's range rules out overlong forms (after E0 and F0),
  // surrogates (after ED) and code points past U+10FFFF (after F4).
  const unsigned char low = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (!IsUtf8Continuation(at(k))) return 0;
  return length;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t length = WellFormedUtf8Length(s, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace base
