#include "platform/render/SanitizedText.h"

#include <algorithm>

#include "platform/base/Utf8.h"

namespace render {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the character at `s[i]` as pango takes it, or 0 when it must be
// replaced: well-formed UTF-8 other than NUL, which would end the text
// early for C interfaces.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  return s[i] == '\0' ? 0 : base::WellFormedUtf8Length(s, i);
}

}  // namespace

SanitizedText::SanitizedText(std::string_view original)
    : m_originalSize(static_cast<int>(original.size())) {
  const std::size_t size = original.size();

  // Most text is valid; check first so the common case keeps no tables.
  std::size_t valid = 0;
  while (valid < size) {
    const std::size_t n = SequenceLength(original, valid);
    if (n == 0) break;
    valid += n;
  }
  if (valid == size) {
    m_text.assign(original);
    return;
  }

  m_text.reserve(size + 8);
  m_toSanitized.assign(size + 1, 0);
  m_toOriginal.reserve(size + 8);
  for (std::size_t i = 0; i < size;) {
    // A byte that starts no character is replaced on its own.
    const std::size_t n = SequenceLength(original, i);
    const std::size_t taken = n == 0 ? 1 : n;
    const std::string_view shown = n == 0 ? kReplacement : original.substr(i, taken);
    // Offsets inside a character map to the character's start either way.
    std::fill_n(m_toSanitized.begin() + static_cast<std::ptrdiff_t>(i), taken,
                static_cast<int>(m_text.size()));
    m_toOriginal.insert(m_toOriginal.end(), shown.size(), static_cast<int>(i));
    m_text.append(shown);
    i += taken;
  }
  m_toSanitized[size] = static_cast<int>(m_text.size());
  m_toOriginal.push_back(static_cast<int>(size));
}

int SanitizedText::ToSanitized(int offset) const {
  offset = std::clamp(offset, 0, m_originalSize);
  // Snap into the start of a multi-byte character so pango gets a boundary.
  if (Unchanged())
    return static_cast<int>(base::SnapToCharBoundary(m_text, static_cast<std::size_t>(offset)));
  return m_toSanitized[static_cast<std::size_t>(offset)];
}

int SanitizedText::ToOriginal(int offset) const {
  const int size = static_cast<int>(m_text.size());
  offset = std::clamp(offset, 0, size);
  if (Unchanged()) return offset;
  return m_toOriginal[static_cast<std::size_t>(offset)];
}

}  // namespace render
