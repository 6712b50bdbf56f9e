/*
 * Tests the base text helpers: how ampersand markers are shown and underlined, which key a marker
 * gives, ASCII-only case folding, and UTF-8 decoding, encoding, boundary stepping and validity.
 * Mnemonic cases run as a parameterized suite; the other tests loop over tables and stream each
 * case's text or name into the failure message, so a failing row names itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/AsciiCase.h"
#include "platform/base/MnemonicText.h"
#include "platform/base/Utf8.h"

namespace base {
namespace {

struct MnemonicCase {
  const char* input;
  bool prefix;
  const char* display;
  std::vector<MnemonicText::Range> underlined;
};

// Googletest prints a failing parameter through this overload; it shows only the input and the
// prefix flag, enough to tell the rows apart.
void PrintTo(const MnemonicCase& c, std::ostream* os) {
  *os << '"' << c.input << "\" prefix " << c.prefix;
}

class MnemonicTest : public testing::TestWithParam<MnemonicCase> {};

TEST_P(MnemonicTest, ShowsTextAndUnderlines) {
  const MnemonicCase& c = GetParam();
  const MnemonicText text(c.input, c.prefix);
  EXPECT_EQ(text.Display(), c.display);
  EXPECT_EQ(text.Underlined(), c.underlined);
}

// Underlined ranges are byte offsets into the shown text, end excluded: in 再生(&P) the two
// characters take six bytes and the parenthesis one, so P is 7 to 8, and &再生 underlines all three
// bytes of its first character. A doubled ampersand shows as one, a trailing one vanishes, and
// with prefix false the text is kept unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, MnemonicTest,
                         testing::Values(MnemonicCase{"&Play", true, "Play", {{0, 1}}},
                                         MnemonicCase{"a&&b", true, "a&b", {}},
                                         MnemonicCase{"end&", true, "end", {}},
                                         MnemonicCase{"&&&x", true, "&x", {{1, 2}}},
                                         MnemonicCase{"再生(&P)", true, "再生(P)", {{7, 8}}},
                                         MnemonicCase{"&再生", true, "再生", {{0, 3}}},
                                         MnemonicCase{"&a&b", true, "ab", {{0, 1}, {1, 2}}},
                                         MnemonicCase{"a&&b&", false, "a&&b&", {}}));

struct KeyCase {
  const char* text;
  int key;
};

TEST(MnemonicKeyTest, FirstSingleMarkerFoldedToLowerCase) {
  // The first single marker wins, as &a&b gives a; doubled ones are skipped, so &&&X gives x, and
  // text with no usable marker gives 0.
  const KeyCase cases[] = {
      {"&Play", 'p'},       {"a&&b", 0}, {"end&", 0},   {"&&&X", 'x'},
      {"再生(&S)...", 's'}, {"", 0},     {"&a&b", 'a'}, {"&1", '1'},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(MnemonicKey(c.text), c.key) << c.text;
}

TEST(AsciiCaseTest, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("MyAlias", "myalias"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("myseq", "myseq2"));
  // Bytes of multi-byte characters are never folded.
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC3\x80", "\xC3\xA0"));
  // '[' comes right after 'Z', and 0xC0 lies beyond ASCII; both must come back unchanged.
  EXPECT_EQ(FoldAscii('['), '[');
  EXPECT_EQ(FoldAscii(static_cast<char>(0xC0)), static_cast<char>(0xC0));
}

struct DecodeCase {
  const char* name;
  std::string input;
  std::vector<unsigned> codePoints;
};

TEST(Utf8Test, DecodesAndReplacesEachBadByte) {
  const DecodeCase cases[] = {
      {"ascii", "ab", {'a', 'b'}},
      {"japanese", "再", {0x518D}},
      {"four bytes", "\xF0\x9F\x8E\xB5", {0x1F3B5}},
      {"lone continuation",
       "\x80"
       "a",
       {0xFFFD, 'a'}},
      {"truncated", "a\xE3\x81", {'a', 0xFFFD, 0xFFFD}},
      {"bad lead", "\xFF", {0xFFFD}},
      {"broken sequence",
       "\xE3"
       "a",
       {0xFFFD, 'a'}},
  };
  // Each call reads one code point and moves i past the bytes it took; a bad byte yields U+FFFD
  // and advances one byte, so a cut-short sequence gives one replacement per byte and a following
  // 'a' is never swallowed.
  for (const DecodeCase& c : cases) {
    std::vector<unsigned> decoded;
    for (std::size_t i = 0; i < c.input.size();) decoded.push_back(DecodeUtf8(c.input, &i));
    EXPECT_EQ(decoded, c.codePoints) << c.name;
  }
}

TEST(Utf8Test, EncodesEveryRangeAndRefusesWhatHasNoEncoding) {
  // One code point for each encoded length from one byte to four, plus the last code point; each
  // must decode back and use up exactly the bytes written.
  for (unsigned cp : {0x41u, 0xE9u, 0x518Du, 0x1F3B5u, 0x10FFFFu}) {
    std::string text;
    ASSERT_TRUE(AppendUtf8(text, cp)) << cp;
    std::size_t i = 0;
    EXPECT_EQ(DecodeUtf8(text, &i), cp);
    EXPECT_EQ(i, text.size());
  }
  std::string text;
  // A surrogate and a value past U+10FFFF have no encoding: both calls fail and leave text empty.
  EXPECT_FALSE(AppendUtf8(text, 0xD800));
  EXPECT_FALSE(AppendUtf8(text, 0x110000));
  EXPECT_TRUE(text.empty());
}

TEST(Utf8Test, BoundariesStepWholeCharactersAndNeverStick) {
  const std::string s = "a再b";
  // In a再b the character 再 spans bytes 1 to 3, so stepping from 1 lands on 4, snapping from 2
  // falls back to 1, and a position past the end clamps to 5.
  EXPECT_EQ(NextCharBoundary(s, 0), 1u);
  EXPECT_EQ(NextCharBoundary(s, 1), 4u);
  EXPECT_EQ(NextCharBoundary(s, 5), 5u);
  EXPECT_EQ(PrevCharBoundary(s, 4), 1u);
  EXPECT_EQ(PrevCharBoundary(s, 0), 0u);
  EXPECT_EQ(SnapToCharBoundary(s, 2), 1u);
  EXPECT_EQ(SnapToCharBoundary(s, 99), 5u);
  // A run of continuation bytes longer than any character is crossed at
  // most three bytes at a time, so a walk over damaged text still ends.
  const std::string damaged = "\xE5\x80\x80\x80\x80\x80";
  EXPECT_EQ(NextCharBoundary(damaged, 0), 4u);
  EXPECT_EQ(NextCharBoundary(damaged, 4), 6u);
  EXPECT_EQ(PrevCharBoundary(damaged, 6), 2u);
}

}  // namespace
}  // namespace base

TEST(Utf8Test, TellsWellFormedTextFromOtherBytes) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"\xE6\x9B\xB2\xE5\x90\x8D", true},  // 曲名
      {"\xEF\xBF\xBD", true},              // U+FFFD spelled out
      {"\xF0\x9F\x8E\xB5", true},          // a four-byte character
      {"\x8B\xC8\x96\xBC", false},         // 曲名 in Shift_JIS
      {"\xE6\x9B", false},                 // cut short
      {"\xC0\xAF", false},                 // too long a form
      {"\xED\xA0\x80", false},             // a surrogate
      {"\xF4\x90\x80\x80", false},         // past the last code point
      {"\xF4\x8F\xBF\xBF", true},          // the last code point
      {"\xE0\xA0\x80", true},              // the first three-byte character
      {"\xE0\x9F\xBF", false},             // a three-byte form too long
      {"\xF0\x8F\xBF\xBF", false},         // a four-byte form too long
      {"\xF5\x80\x80\x80", false},         // a byte that leads nothing
      {"\xE6\x9B!", false},                // a third byte that does not continue
  };
  for (const auto& c : cases) EXPECT_EQ(base::IsValidUtf8(c.text), c.valid) << c.text;
}
