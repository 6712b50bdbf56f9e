#pragma once
// What the layers assume of a screen they cannot ask. Each value is the
// answer of one place that has no better one; they are named here together
// so that the assumptions are read and changed in one place.

#include "platform/base/WinTypes.h"

namespace base {

// The classic screen's resolution: dialog fonts and dialog units are
// measured against it when no host says otherwise.
inline constexpr double kClassicDpi = 96.0;

// The work area of a host that does not say what its monitors are.
inline constexpr RECT kHostWorkArea{0, 0, 1280, 1024};
// The work area the window system assumes while no host is installed.
inline constexpr RECT kNoHostWorkArea{0, 0, 1024, 768};
// The work area of a display that lists no monitor.
inline constexpr RECT kNoMonitorWorkArea{0, 0, 640, 480};
// The headless host's monitor: a 1024×768 screen less a 30-pixel panel.
inline constexpr RECT kHeadlessWorkArea{0, 0, 1024, 738};

}  // namespace base
