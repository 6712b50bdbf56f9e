#pragma once
// Names GDK keys the way the window system does: the virtual-key code of a
// keyval and the modifier keys held with it. Which message a key makes is
// the window system's business.

#include "platform/host/Host.h"

namespace host {

// The virtual-key code of a GDK keyval, or 0 for keys the window system has
// no code for. Letters map to 'A'..'Z' whatever their case, digits to
// '0'..'9', keypad keys to the keys they stand for when NumLock is off.
UINT VirtualKeyFromKeyval(unsigned keyval);

// The kMod* keys held with a key event: GDK's state (which is the state
// before the event) with the event's own modifier key added.
unsigned ModifiersOf(unsigned gdkState, unsigned keyval);

// The APPCOMMAND_* command of a media key (play, pause, stop, next,
// previous), or 0 for any other key.
int MediaCommandOfKeyval(unsigned keyval);

}  // namespace host
