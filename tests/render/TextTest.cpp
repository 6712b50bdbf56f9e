/*
 * Tests SanitizedText on byte strings. Each parameterized case checks the replaced text and the
 * Unchanged flag. It checks that the two string ends map to each other, and that every original
 * offset maps, never decreasing, onto a character start. A second test pins offsets that fall
 * inside multi-byte characters, and offsets out of range.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/SanitizedText.h"

namespace render {
namespace {

// UTF-8 bytes of U+FFFD, the replacement character.
const std::string kFffd = "\xEF\xBF\xBD";

struct SanitizeCase {
  const char* name;
  std::string input;
  std::string expected;
};

class SanitizeTest : public testing::TestWithParam<SanitizeCase> {};

TEST_P(SanitizeTest, ReplacesEachBadByteAndMapsOffsetsBothWays) {
  const SanitizeCase& c = GetParam();
  const SanitizedText text(c.input);
  EXPECT_EQ(text.Text(), c.expected);
  EXPECT_EQ(text.Unchanged(), c.input == c.expected);
  EXPECT_EQ(text.ToSanitized(static_cast<int>(c.input.size())),
            static_cast<int>(c.expected.size()));
  // For "a\xFF" "b", the 3-byte input end maps to the 5-byte output end, and back again.
  EXPECT_EQ(text.ToOriginal(static_cast<int>(c.expected.size())), static_cast<int>(c.input.size()));
  // Every original offset maps to a character start that maps back to an
  // offset at or before it, and the mapping never goes backwards.
  int previous = 0;
  for (int offset = 0; offset <= static_cast<int>(c.input.size()); ++offset) {
    const int sanitized = text.ToSanitized(offset);
    EXPECT_GE(sanitized, previous) << "offset " << offset;
    EXPECT_LE(text.ToOriginal(sanitized), offset) << "offset " << offset;
    // At the end offset this reads the terminating NUL, which passes. Elsewhere the byte must not
    // be a continuation byte of the form 10xxxxxx.
    EXPECT_NE(static_cast<unsigned char>(text.Text().c_str()[sanitized]) & 0xC0, 0x80)
        << "offset " << offset;
    previous = sanitized;
  }
}

// Each rejected byte gets its own replacement, so a truncated pair yields two, and a surrogate
// yields three.
INSTANTIATE_TEST_SUITE_P(
    Bytes, SanitizeTest,
    testing::Values(SanitizeCase{"Ascii", "abc", "abc"}, SanitizeCase{"Japanese", "再生", "再生"},
                    SanitizeCase{"LoneHighByte",
                                 "a\xFF"
                                 "b",
                                 "a" + kFffd + "b"},
                    SanitizeCase{"TruncatedAtEnd", "ab\xE3\x81", "ab" + kFffd + kFffd},
                    SanitizeCase{"Overlong", "\xC0\xAF", kFffd + kFffd},
                    SanitizeCase{"Surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
                    SanitizeCase{"AboveUnicode", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
                    SanitizeCase{"EmbeddedNul", std::string("a\0b", 3), "a" + kFffd + "b"},
                    SanitizeCase{"ContinuationAlone",
                                 "\x80"
                                 "あ",
                                 kFffd + "あ"}),
    [](const testing::TestParamInfo<SanitizeCase>& row) { return row.param.name; });

TEST(SanitizedTextTest, OffsetsInsideCharactersSnapToTheirStart) {
  // 'a' is at 0, "あ" takes bytes 1 to 3, and 'b' is at 4, so offsets 2 and 3 snap to 1.
  const SanitizedText valid("aあb");
  EXPECT_EQ(valid.ToSanitized(2), 1);
  EXPECT_EQ(valid.ToSanitized(3), 1);
  EXPECT_EQ(valid.ToSanitized(4), 4);

  // "\xFF" becomes three bytes; each of them maps back to the one byte.
  const SanitizedText invalid(
      "\xFF"
      "あ");
  // Offset 1 is the start of "あ", which lands at 3, after the 3-byte replacement.
  EXPECT_EQ(invalid.ToSanitized(1), 3);
  EXPECT_EQ(invalid.ToSanitized(2), 3);
  EXPECT_EQ(invalid.ToOriginal(2), 0);
  EXPECT_EQ(invalid.ToOriginal(3), 1);
  // Out-of-range offsets clamp: -5 gives 0, and 99 gives 6, the sanitized length.
  EXPECT_EQ(invalid.ToSanitized(-5), 0);
  EXPECT_EQ(invalid.ToSanitized(99), 6);
}

}  // namespace
}  // namespace render
