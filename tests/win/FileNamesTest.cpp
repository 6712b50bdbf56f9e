// The file dialog's name work on its own: paths collapsed and split, the
// wildcard match, the pattern and filter lists, and the listing order.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/FileNames.h"

namespace {

using namespace win::filenames;
using Strings = std::vector<std::string>;

TEST(FileNames, NormalizeCollapsesByTheTextAlone) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // Normalize works on the text alone: "." pieces and empty pieces between slashes are dropped,
  // and ".." removes the piece before it. It never climbs above the root, so "/a/../../b" pops
  // "a", finds nothing left to pop, and ends as "/b". Empty input becomes "/".
  const Case cases[] = {
      {"/", "/"},
      {"", "/"},
      {"//a///b/", "/a/b"},
      {"/a/./b/.", "/a/b"},
      {"/a/b/../c", "/a/c"},
      {"/../..", "/"},
      {"/a/../../b", "/b"},
      {"/a/..b/.c", "/a/..b/.c"},  // dots inside a name are part of it
      {"/曲/./x", "/曲/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Normalize(c.path), c.expected) << c.path;
}

TEST(FileNames, JoinParentAndLastComponent) {
  EXPECT_EQ(Join("/", "a"), "/a");
  EXPECT_EQ(Join("/m", "a.mid"), "/m/a.mid");
  struct Case {
    const char* path;
    const char* parent;
    const char* last;
  };
  // A path with no slash has "/" as its parent. The root's last component is empty.
  const Case cases[] = {
      {"/", "/", ""},
      {"/a", "/", "a"},
      {"/a/b.mid", "/a", "b.mid"},
      {"name", "/", "name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parent(c.path), c.parent) << c.path;
    EXPECT_EQ(LastComponent(c.path), c.last) << c.path;
  }
}

TEST(FileNames, WildcardsMatchWholeCharactersAndFoldOnlyAscii) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*", "", true},
      {"*", "anything.mid", true},
      {"*.*", "no-dot", true},
      {"*.mid", "a.mid", true},
      {"*.mid", "A.MID", true},
      {"*.MID", "a.mid", true},
      {"*.mid", "a.midi", false},
      {"*.mid", "a.mid.txt", false},
      {"*.mid", "mid", false},
      {"?.mid", "a.mid", true},
      {"?.mid", "曲.mid", true},  // "?" takes the whole three-byte character
      {"?.mid", "ab.mid", false},
      {"??", "曲", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"s*", "SONG.MID", true},
      {"É*", "é.mid", false},  // only ASCII letters fold
      {"", "", true},
      {"", "a", false},
      {"***", "a", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Matches(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
  EXPECT_TRUE(HasWildcard("a*"));
  EXPECT_TRUE(HasWildcard("?"));
  EXPECT_FALSE(HasWildcard("a.mid"));
}

TEST(FileNames, PatternListsSplitOnSemicolonsWithoutBlanks) {
  struct Case {
    const char* text;
    Strings patterns;
  };
  // Each piece is trimmed of spaces and tabs, and empty pieces are dropped, so ";;*.a;" yields one
  // pattern and " ; " yields none.
  const Case cases[] = {
      {"*.mid", {"*.mid"}}, {" *.mid ; *.midi\t", {"*.mid", "*.midi"}},
      {";;*.a;", {"*.a"}},  {"", {}},
      {" ; ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitPatterns(c.text), c.patterns) << c.text;
  // Joining puts no spaces around the semicolons, and an empty list joins to an empty string.
  EXPECT_EQ(JoinPatterns({"*.mid", "*.midi"}), "*.mid;*.midi");
  EXPECT_EQ(JoinPatterns({}), "");
}

TEST(FileNames, FilterListsPairDescriptionsWithPatterns) {
  // Descriptions and pattern lists alternate as NUL-separated strings. The literal's own
  // terminator supplies the final empty string that ends the list. Each pattern list is split the
  // way SplitPatterns splits, so "*.mid; *.MIDI" gives two patterns.
  std::vector<Filter> two = ParseFilters("MIDI\0*.mid; *.MIDI\0テキスト\0*.txt\0");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].description, "MIDI");
  EXPECT_EQ(two[0].patterns, (Strings{"*.mid", "*.MIDI"}));
  EXPECT_EQ(two[1].description, "テキスト");
  EXPECT_EQ(two[1].patterns, Strings{"*.txt"});
  // A description whose pattern list is missing ends the list.
  std::vector<Filter> cut = ParseFilters("only\0\0ignored\0*.x\0");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_TRUE(cut[0].patterns.empty());
  // A null pointer and an empty string both give no filters.
  EXPECT_TRUE(ParseFilters(nullptr).empty());
  EXPECT_TRUE(ParseFilters("").empty());
}

TEST(FileNames, NamesSortIgnoringAsciiCaseWithAFixedOrderForTies) {
  Strings names = {"b", "B", "a.mid", "A.MID", "曲", "Zeta", "sub", "_x", "ab", "a"};
  // Ties under folding put uppercase first ("A.MID" before "a.mid", "B" before "b"). "_" (0x5F)
  // sorting before the letters means the letters are compared as lowercase. "曲" comes last because
  // its UTF-8 lead byte is above every ASCII byte.
  std::sort(names.begin(), names.end(), NameLess);
  // "_" comes before the letters, a shorter name before the longer one it starts.
  EXPECT_EQ(names, (Strings{"_x", "a", "A.MID", "a.mid", "ab", "B", "b", "sub", "Zeta", "曲"}));
}

}  // namespace
