#pragma once
// The standard 16-colour palette that icon images number their colours by.

#include "platform/base/WinTypes.h"

namespace base {

// The standard VGA colours as 0xRRGGBB, in the order icon images number them.
extern const DWORD kPalette16[16];

}  // namespace base
