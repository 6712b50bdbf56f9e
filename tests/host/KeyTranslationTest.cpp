/*
 * Checks two translations from GDK key events. VirtualKeyFromKeyval maps a GDK keyval to a
 * virtual-key code. ModifiersOf combines an event's modifier state with its keyval into kMod
 * flags. Letters map to their upper-case code in either case, and keypad digits, arrows, Home, End
 * and Enter map like the main keys. Left and right modifier keys map alike, and a keyval with no
 * code of its own, including 0, gives 0.
 */
#include "platform/host/gtk/KeyTranslation.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace host {
namespace {

struct KeyvalCase {
  unsigned keyval;
  UINT vk;
};

// gtest calls this overload to print a failing parameter, so a failure shows the keyval in hex
// instead of the struct's raw bytes.
void PrintTo(const KeyvalCase& c, std::ostream* os) {
  *os << "keyval 0x" << std::hex << c.keyval;
}

class KeyvalTest : public testing::TestWithParam<KeyvalCase> {};

TEST_P(KeyvalTest, MapsToTheVirtualKey) {
  EXPECT_EQ(VirtualKeyFromKeyval(GetParam().keyval), GetParam().vk);
}

// F12 is written as VK_F1 + 11, which relies on the function keys' codes being consecutive.
// Shift+Tab's ISO_Left_Tab gives VK_TAB like Tab, and F13 must give 0, so the mapping stops at
// F12.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyvalTest,
    testing::Values(KeyvalCase{GDK_KEY_a, 'A'}, KeyvalCase{GDK_KEY_z, 'Z'},
                    KeyvalCase{GDK_KEY_P, 'P'}, KeyvalCase{GDK_KEY_0, '0'},
                    KeyvalCase{GDK_KEY_9, '9'}, KeyvalCase{GDK_KEY_KP_7, '7'},
                    KeyvalCase{GDK_KEY_F1, VK_F1}, KeyvalCase{GDK_KEY_F4, VK_F4},
                    KeyvalCase{GDK_KEY_F10, VK_F10}, KeyvalCase{GDK_KEY_F12, VK_F1 + 11},
                    KeyvalCase{GDK_KEY_Left, VK_LEFT}, KeyvalCase{GDK_KEY_KP_Up, VK_UP},
                    KeyvalCase{GDK_KEY_Down, VK_DOWN}, KeyvalCase{GDK_KEY_Right, VK_RIGHT},
                    KeyvalCase{GDK_KEY_Home, VK_HOME}, KeyvalCase{GDK_KEY_KP_End, VK_END},
                    KeyvalCase{GDK_KEY_Page_Up, VK_PRIOR}, KeyvalCase{GDK_KEY_Page_Down, VK_NEXT},
                    KeyvalCase{GDK_KEY_Tab, VK_TAB}, KeyvalCase{GDK_KEY_ISO_Left_Tab, VK_TAB},
                    KeyvalCase{GDK_KEY_Return, VK_RETURN}, KeyvalCase{GDK_KEY_KP_Enter, VK_RETURN},
                    KeyvalCase{GDK_KEY_Escape, VK_ESCAPE}, KeyvalCase{GDK_KEY_BackSpace, VK_BACK},
                    KeyvalCase{GDK_KEY_Delete, VK_DELETE}, KeyvalCase{GDK_KEY_Insert, VK_INSERT},
                    KeyvalCase{GDK_KEY_space, VK_SPACE}, KeyvalCase{GDK_KEY_Menu, VK_APPS},
                    KeyvalCase{GDK_KEY_Shift_R, VK_SHIFT},
                    KeyvalCase{GDK_KEY_Control_L, VK_CONTROL}, KeyvalCase{GDK_KEY_Alt_L, VK_MENU},
                    KeyvalCase{GDK_KEY_Alt_R, VK_MENU},
                    // Keys without a code of their own.
                    KeyvalCase{GDK_KEY_Cyrillic_a, 0}, KeyvalCase{GDK_KEY_exclam, 0},
                    KeyvalCase{GDK_KEY_F13, 0}, KeyvalCase{GDK_KEY_kana_A, 0},
                    // No keyval at all (a key with no symbol in the layout).
                    KeyvalCase{0, 0}));

TEST(KeyTranslationTest, ModifierKeysCountAsHeldInTheirOwnEvents) {
  struct Case {
    unsigned state;
    unsigned keyval;
    unsigned modifiers;
  };
  // A modifier key's own keyval counts as held even when the state lacks its mask. Meta counts as
  // Alt, and a keyval of 0 leaves the state alone to decide.
  const Case cases[] = {
      {0, GDK_KEY_a, 0},
      {GDK_SHIFT_MASK, GDK_KEY_a, kModShift},
      {GDK_MOD1_MASK | GDK_CONTROL_MASK, GDK_KEY_F4, kModAlt | kModControl},
      // Alt's own press (GDK's state is the one before it) and its release.
      {0, GDK_KEY_Alt_L, kModAlt},
      {GDK_MOD1_MASK, GDK_KEY_Alt_R, kModAlt},
      {0, GDK_KEY_Meta_L, kModAlt},
      {0, GDK_KEY_Control_R, kModControl},
      {0, GDK_KEY_Shift_L, kModShift},
      // Pointer events give no key of their own.
      {GDK_CONTROL_MASK, 0, kModControl},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModifiersOf(c.state, c.keyval), c.modifiers) << "keyval 0x" << std::hex << c.keyval;
  }
}

}  // namespace
}  // namespace host
