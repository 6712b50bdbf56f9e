/*
 * Feeds sequences of pointer presses to a ClickCounter built with 400 and 5 and checks which
 * presses it reports as the second press of a double click. The cases show what those numbers
 * bound: a press at most 400 ms after the previous one, at most 5 pixels away on each axis, with
 * the same button in the same window, is a double click. A press that completes a double click
 * resets the count, so the next press starts a new click.
 */
#include "platform/host/gtk/ClickCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

struct Press {
  int window;
  unsigned button;
  std::uint32_t time;
  int x;
  int y;
  bool isDouble;
};

struct ClickCase {
  const char* name;
  std::vector<Press> presses;
};

class ClickCounterTest : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickCounterTest, SecondQuickPressInPlaceIsTheDoubleClick) {
  ClickCounter counter(400, 5);
  // Two distinct addresses give the counter two different windows, and each press picks one by its
  // index.
  const int windows[2] = {};
  int index = 0;
  for (const Press& press : GetParam().presses) {
    EXPECT_EQ(counter.Press(&windows[press.window], press.button, press.time, press.x, press.y),
              press.isDouble)
        << "press " << index;
    ++index;
  }
}

// AtTheLimits presses again 400 ms later and 5 pixels off on each axis and still doubles, while
// 401 ms or 6 pixels does not. TimeWrapsAround expects the 32-bit time difference to be taken
// modulo 2^32: 0x50 − 0xFFFFFF00 gives 0x150, which is 336 ms.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ClickCounterTest,
    testing::Values(
        ClickCase{"Double", {{0, 1, 1000, 10, 10, false}, {0, 1, 1300, 12, 8, true}}},
        ClickCase{"AtTheLimits", {{0, 1, 1000, 10, 10, false}, {0, 1, 1400, 15, 5, true}}},
        ClickCase{"TooSlow", {{0, 1, 1000, 10, 10, false}, {0, 1, 1401, 10, 10, false}}},
        ClickCase{"TooFar", {{0, 1, 1000, 10, 10, false}, {0, 1, 1100, 16, 10, false}}},
        ClickCase{"OtherButton", {{0, 1, 1000, 10, 10, false}, {0, 3, 1100, 10, 10, false}}},
        ClickCase{"OtherWindow", {{0, 1, 1000, 10, 10, false}, {1, 1, 1100, 10, 10, false}}},
        // A third quick press starts a new click, and a fourth doubles it.
        ClickCase{"Quadruple",
                  {{0, 1, 1000, 10, 10, false},
                   {0, 1, 1100, 10, 10, true},
                   {0, 1, 1200, 10, 10, false},
                   {0, 1, 1300, 10, 10, true}}},
        ClickCase{
            "SlowThenQuick",
            {{0, 1, 1000, 10, 10, false}, {0, 1, 2000, 10, 10, false}, {0, 1, 2100, 10, 10, true}}},
        ClickCase{"RightDouble", {{0, 3, 1000, 10, 10, false}, {0, 3, 1100, 10, 10, true}}},
        ClickCase{"TimeWrapsAround",
                  {{0, 1, 0xFFFFFF00u, 10, 10, false}, {0, 1, 0x00000050u, 10, 10, true}}}),
    [](const testing::TestParamInfo<ClickCase>& row) { return row.param.name; });

}  // namespace
}  // namespace host
