#pragma once
// The running executable's own path, read through the file-system seam so
// that tests can run the program as if it were installed elsewhere, split
// into the two parts the framework and the program take from it.

#include "platform/framework/files/CString.h"

// Where the kernel names the running executable.
inline constexpr const char kModulePathLink[] = "/proc/self/exe";

struct ModulePath {
  CString folder;  // ends in "/"
  CString title;   // the file name without its extension
};

// Fills `out` and returns 0, or returns the errno of the failed read.
int ReadModulePath(ModulePath& out);
