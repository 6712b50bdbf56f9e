/*
 * Maps GDK key values to the window system's virtual-key codes, modifier flags and media commands,
 * without keeping any state. VirtualKeyFromKeyval first tests the ranges for letters, digits,
 * keypad digits and F1 to F12, then scans the named-key table. ModifiersOf calls it so that a
 * modifier key's own event counts as held, then adds GDK's state bits. MediaCommandOfKeyval is a
 * separate switch over the audio keys.
 */
#include "platform/host/gtk/KeyTranslation.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

namespace host {

namespace {

// The keys with names rather than characters, each with the keyvals that
// stand for it (a keypad key for the key it stands for when NumLock is
// off); a shorter list ends in zeros, which are no keyval.
struct NamedKey {
  // The code returned for any keyval in this entry.
  UINT vk;
  // Four slots fit the longest entry, VK_MENU; aggregate initialisation fills the unused slots of
  // shorter entries with zero.
  unsigned keyvals[4];
};
// Scanned in order, and the first entry whose list holds the keyval wins.
constexpr NamedKey kNamedKeys[] = {
    {VK_LEFT, {GDK_KEY_Left, GDK_KEY_KP_Left}},
    {VK_RIGHT, {GDK_KEY_Right, GDK_KEY_KP_Right}},
    {VK_UP, {GDK_KEY_Up, GDK_KEY_KP_Up}},
    {VK_DOWN, {GDK_KEY_Down, GDK_KEY_KP_Down}},
    {VK_HOME, {GDK_KEY_Home, GDK_KEY_KP_Home}},
    {VK_END, {GDK_KEY_End, GDK_KEY_KP_End}},
    {VK_PRIOR, {GDK_KEY_Page_Up, GDK_KEY_KP_Page_Up}},
    {VK_NEXT, {GDK_KEY_Page_Down, GDK_KEY_KP_Page_Down}},
    {VK_TAB, {GDK_KEY_Tab, GDK_KEY_KP_Tab, GDK_KEY_ISO_Left_Tab}},
    {VK_RETURN, {GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_ISO_Enter}},
    {VK_ESCAPE, {GDK_KEY_Escape}},
    {VK_BACK, {GDK_KEY_BackSpace}},
    {VK_DELETE, {GDK_KEY_Delete, GDK_KEY_KP_Delete}},
    {VK_INSERT, {GDK_KEY_Insert, GDK_KEY_KP_Insert}},
    {VK_SPACE, {GDK_KEY_space, GDK_KEY_KP_Space}},
    {VK_APPS, {GDK_KEY_Menu}},
    {VK_SHIFT, {GDK_KEY_Shift_L, GDK_KEY_Shift_R}},
    {VK_CONTROL, {GDK_KEY_Control_L, GDK_KEY_Control_R}},
    {VK_MENU, {GDK_KEY_Alt_L, GDK_KEY_Alt_R, GDK_KEY_Meta_L, GDK_KEY_Meta_R}},
};

}  // namespace

UINT VirtualKeyFromKeyval(unsigned keyval) {
  // Both cases fold to the upper-case code: GDK_KEY_c gives 'A' + 2, which is 'C', the same as
  // GDK_KEY_C.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
  // Keypad digits give the main-row digit codes, so KP_7 gives '7'.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return '0' + (keyval - GDK_KEY_KP_0);
  // Relies on F1 to F12 being consecutive in both GDK and the VK range: F5 gives VK_F1 + 4.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
  for (const NamedKey& key : kNamedKeys)
    for (unsigned named : key.keyvals)
      if (named != 0 && named == keyval) return key.vk;
  return 0;
}

unsigned ModifiersOf(unsigned gdkState, unsigned keyval) {
  // A modifier key counts as held in its own event.
  unsigned modifiers = 0;
  // Shift_L pressed with an empty state still gives kModShift, because GDK's state does not yet
  // include the key being pressed.
  switch (VirtualKeyFromKeyval(keyval)) {
    case VK_SHIFT: modifiers = kModShift; break;
    case VK_CONTROL: modifiers = kModControl; break;
    case VK_MENU: modifiers = kModAlt; break;
    default: break;
  }
  if (gdkState & GDK_SHIFT_MASK) modifiers |= kModShift;
  if (gdkState & GDK_CONTROL_MASK) modifiers |= kModControl;
  // MOD1 is the bit taken to mean Alt.
  if (gdkState & GDK_MOD1_MASK) modifiers |= kModAlt;
  return modifiers;
}

int MediaCommandOfKeyval(unsigned keyval) {
  switch (keyval) {
    case GDK_KEY_AudioPlay: return APPCOMMAND_MEDIA_PLAY_PAUSE;
    case GDK_KEY_AudioPause: return APPCOMMAND_MEDIA_PAUSE;
    case GDK_KEY_AudioStop: return APPCOMMAND_MEDIA_STOP;
    case GDK_KEY_AudioNext: return APPCOMMAND_MEDIA_NEXTTRACK;
    case GDK_KEY_AudioPrev: return APPCOMMAND_MEDIA_PREVIOUSTRACK;
    default: return 0;
  }
}

}  // namespace host
