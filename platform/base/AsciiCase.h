#pragma once
// ASCII-only case folding. Mnemonics, wildcards, command words and aliases
// compare letters without regard to case, but only the 26 ASCII letters:
// bytes of multi-byte characters are never changed, whatever the locale.

#include <string_view>

namespace base {

constexpr char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr int FoldAscii(int c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace base
