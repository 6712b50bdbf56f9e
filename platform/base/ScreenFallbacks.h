#pragma once
// What the layers assume of a screen they cannot ask, named in one place.

#include "platform/base/WinTypes.h"

namespace base {

// The classic screen's resolution, which dialog units are measured against.
inline constexpr double kClassicDpi = 96.0;

// The work area of a host that says nothing of its monitors, of the window
// system while no host is installed, of a display that lists no monitor,
// and of the headless host's monitor (1024×768 less a 30-pixel panel).
inline constexpr RECT kHostWorkArea{0, 0, 1280, 1024};
inline constexpr RECT kNoHostWorkArea{0, 0, 1024, 768};
inline constexpr RECT kNoMonitorWorkArea{0, 0, 640, 480};
inline constexpr RECT kHeadlessWorkArea{0, 0, 1024, 738};

}  // namespace base
