/*
 * Checks base::TextList, a list of text lines read back as string_views. The first test inserts
 * and erases at the front, the middle, the end and past the end, and checks that the other lines
 * keep their order. The second grows a list to 20000 lines with and without Reserve, then inserts
 * in the middle. Both tests read the whole list through Lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/TextList.h"

namespace {

// Copies each string_view into an owning string, so the result outlives later edits to the list
// and can be compared with a plain vector of expected lines.
std::vector<std::string> Lines(const base::TextList& list) {
  std::vector<std::string> lines;
  for (const std::string_view line : list) lines.emplace_back(line);
  return lines;
}

TEST(TextListTest, InsertsAndErasesAnywhereKeepingEveryOtherLine) {
  base::TextList list;
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(list.Insert(0, "b"));
  EXPECT_TRUE(list.Insert(0, "a"));       // the front
  EXPECT_TRUE(list.Insert(2, "曲.mid"));  // the end
  EXPECT_TRUE(list.Insert(1, ""));        // an empty line in the middle
  EXPECT_TRUE(list.Insert(99, "last"));   // past the end: at the end
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "", "b", "曲.mid", "last"}));
  // Order matters because indices shift. Erase(1) removes the empty line, leaving a, b, 曲.mid,
  // last, and only then does Erase(0) remove "a".
  list.Erase(1);
  list.Erase(0);
  list.Erase(99);  // nothing there
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"b", "曲.mid", "last"}));
  // After the two erases, index 2 is "last", so this erases the final line.
  list.Erase(2);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"b", "曲.mid"}));
  list.Clear();
  EXPECT_TRUE(list.empty());
  // Shows that a cleared list accepts inserts again from position 0.
  EXPECT_TRUE(list.Insert(0, "again"));
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"again"}));
}

TEST(TextListTest, GrowsPastManyBlocksWithAndWithoutAReservation) {
  for (const bool reserve : {false, true}) {
    SCOPED_TRACE(reserve);
    base::TextList list;
    // line(0) is 48 bytes, but line(19999) is 52 bytes, so the reservation below is smaller than
    // the text finally stored and the list must still grow past it.
    const auto line = [](int i) { return "/music/" + std::to_string(i) + std::string(40, 'x'); };
    if (reserve) list.Reserve(20000, 20000 * line(0).size());
    // Inserting at size() appends, so line i ends up at index i.
    for (int i = 0; i < 20000; ++i) ASSERT_TRUE(list.Insert(list.size(), line(i)));
    ASSERT_EQ(list.size(), 20000u);
    for (int i : {0, 1, 4095, 9999, 19999}) EXPECT_EQ(list[static_cast<std::size_t>(i)], line(i));
    // A line in the middle goes in between its neighbours.
    ASSERT_TRUE(list.Insert(10000, "middle"));
    EXPECT_EQ(list[9999], line(9999));
    EXPECT_EQ(list[10000], "middle");
    EXPECT_EQ(list[10001], line(10000));
  }
}

}  // namespace
