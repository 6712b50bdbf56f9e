/*
 * Strips "&" mnemonic markers from UTF-8 label text, keeping the visible text and the byte ranges
 * to underline; "&&" yields a literal "&". MnemonicKey finds the marked key using the same
 * scanning rules.
 */
#include "platform/base/MnemonicText.h"

#include <algorithm>

#include "platform/base/AsciiCase.h"
#include "platform/base/Utf8.h"

namespace base {

MnemonicText::MnemonicText(std::string_view utf8, bool prefix) {
  if (!prefix) {
    m_display.assign(utf8);
    return;
  }
  m_display.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    if (utf8[i] != '&') {
      m_display.push_back(utf8[i]);
      ++i;
      continue;
    }
    if (i + 1 >= utf8.size()) break;  // a trailing "&" shows nothing
    if (utf8[i + 1] == '&') {
      m_display.push_back('&');
      i += 2;
      continue;
    }
    // The marked character's byte length is clamped to what remains, so a cut-off multi-byte
    // character at the end cannot read past the text.
    const std::size_t length =
        std::min(Utf8SequenceLength(static_cast<unsigned char>(utf8[i + 1])), utf8.size() - i - 1);
    const int start = static_cast<int>(m_display.size());
    m_display.append(utf8.substr(i + 1, length));
    m_underlined.push_back({start, static_cast<int>(m_display.size())});
    i += 1 + length;
  }
}

int MnemonicKey(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    // The key is the first byte after "&", folded to lower case only for ASCII letters.
    return FoldAscii(static_cast<int>(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

}  // namespace base
