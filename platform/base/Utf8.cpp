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
  return i == 0 ? 0 : SnapToCharBoundary(s, std::min(i, s.size()) - 1);
}

std::size_t SnapToCharBoundary(std::string_view s, std::size_t i) {
  i = std::min(i, s.size());
  for (int k = 0; k < 3 && i > 0 && ContinuationAt(s, i); ++k) --i;
  return i;
}

unsigned DecodeUtf8(std::string_view s, std::size_t* i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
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
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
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

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    const unsigned cp = DecodeUtf8(s, &i);
    const std::size_t length = i - at;
    // A replacement character stands for a bad byte unless the text spells
    // it out in its three bytes; longer forms than needed, surrogates and
    // values past the last code point are not UTF-8 either.
    if (cp == 0xFFFD && length != 3) return false;
    if ((length == 2 && cp < 0x80) ||
        (length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
      return false;
    }
  }
  return true;
}

}  // namespace base
