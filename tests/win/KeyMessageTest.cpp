// Which message a key makes: Alt makes every key a system key and marks
// it, F10 alone is a system key, everything else is a plain key.

#include <gtest/gtest.h>

#include "platform/host/Host.h"
#include "platform/win/Internals.h"

namespace {

struct MessageCase {
  UINT vk;
  bool press;
  unsigned modifiers;
  UINT message;
  LPARAM lParam;
};

TEST(KeyMessageTest, AltAndF10MakeSystemKeys) {
  const MessageCase cases[] = {
      {'A', true, 0, WM_KEYDOWN, 0},
      {'A', false, 0, WM_KEYUP, 0},
      {'A', true, host::kModShift | host::kModControl, WM_KEYDOWN, 0},
      {'P', true, host::kModAlt, WM_SYSKEYDOWN, KF_ALTDOWN_LPARAM},
      {'P', false, host::kModAlt, WM_SYSKEYUP, KF_ALTDOWN_LPARAM},
      {VK_MENU, true, host::kModAlt, WM_SYSKEYDOWN, KF_ALTDOWN_LPARAM},
      {VK_F4, true, host::kModAlt, WM_SYSKEYDOWN, KF_ALTDOWN_LPARAM},
      {VK_F10, true, 0, WM_SYSKEYDOWN, 0},
      {VK_F10, false, 0, WM_SYSKEYUP, 0},
      {VK_F10, true, host::kModShift, WM_SYSKEYDOWN, 0},
      {VK_F1, true, 0, WM_KEYDOWN, 0},
  };
  for (const MessageCase& c : cases) {
    const win::KeyMessage key = win::KeyMessageFor(c.vk, c.press, c.modifiers);
    EXPECT_EQ(key.message, c.message)
        << "vk 0x" << std::hex << c.vk << " modifiers " << c.modifiers;
    EXPECT_EQ(key.lParam, c.lParam) << "vk 0x" << std::hex << c.vk;
  }
}

}  // namespace
