#pragma once
// A list's entries as plain strings, for comparing with EXPECT_EQ.

#include <string>
#include <vector>

#include "platform/framework/files/CString.h"
#include "platform/framework/files/CStringArray.h"

using Entries = std::vector<std::string>;

inline Entries ToVector(const CStringArray& array) {
  Entries out;
  for (const CString& entry : array) out.push_back(entry.str());
  return out;
}
