#pragma once
// UTF-8 stepping and encoding shared by every layer that walks text: the
// edit control's caret, the file dialog's wildcards, committed input, and
// the renderer's offset mapping. Bytes that are not well-formed UTF-8 are
// stepped over one at a time, so no walk can get stuck.

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// True when `b` is a continuation byte (10xxxxxx).
constexpr bool IsUtf8Continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Length of the character that lead byte `b` starts; 1 for bytes that
// cannot lead a sequence.
constexpr std::size_t Utf8SequenceLength(unsigned char b) {
  if (b < 0xC0) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  return b < 0xF8 ? 4 : 1;
}

// The offset of the character boundary after `i` (at most four bytes on).
std::size_t NextCharBoundary(std::string_view s, std::size_t i);
// The offset of the character boundary before `i`.
std::size_t PrevCharBoundary(std::string_view s, std::size_t i);
// `i` clamped to the text and moved back to the start of its character.
std::size_t SnapToCharBoundary(std::string_view s, std::size_t i);

// Decodes one sequence at `s[*i]` and advances `*i`; bytes that are not a
// well-formed sequence come back one at a time as U+FFFD.
unsigned DecodeUtf8(std::string_view s, std::size_t* i);

// The length of the well-formed UTF-8 sequence at `s[i]`, or 0 when the
// byte there starts none. Overlong forms, surrogates and code points past
// U+10FFFF are not well-formed.
std::size_t WellFormedUtf8Length(std::string_view s, std::size_t i);

// Whether all of `s` is well-formed UTF-8.
bool IsValidUtf8(std::string_view s);

// Appends code point `cp` as UTF-8; false (and nothing appended) for
// surrogates and values past the last code point.
bool AppendUtf8(std::string& out, unsigned cp);

}  // namespace base
