/*
 * Looks up an error number's text by scanning the error table linearly, and copies a text into a
 * caller's buffer cut to fit with its NUL.
 */
#include "platform/mci/MciError.h"

#include <algorithm>
#include <cstring>

namespace mci {

std::string_view ErrorText(MCIERROR error) {
  for (const ErrorEntry& entry : kErrorTable) {
    if (ToNumber(entry.error) == error) return entry.text;
  }
  return {};
}

void CopyText(std::string_view text, char* buffer, UINT length) {
  if (buffer == nullptr || length == 0) return;
  // One byte is kept for the NUL: with "abcdef" and length 4, count is 3 and the buffer gets
  // "abc".
  const std::size_t count = std::min<std::size_t>(text.size(), length - 1);
  if (count > 0) std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
}

}  // namespace mci
