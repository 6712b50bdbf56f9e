/*
 * Byte-string operations that are too long to define inline: substring replacement, printf-style
 * formatting and loading text from registered resources.
 */
#include "platform/framework/files/CString.h"

#include <cstdio>
#include <vector>

#include "platform/base/Resources.h"

int CString::Replace(const char* from, const char* to) {
  if (!from || !*from) return 0;
  // Copies, in case either points into this string.
  const std::string f(from);
  const std::string t(to ? to : "");
  int count = 0;
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // replaced again; for example, "%1" to "[%1]" in "%1%1" gives "[%1][%1]" and a count of 2.
  for (size_t hit = m_data.find(f); hit != std::string::npos;
       hit = m_data.find(f, hit + t.size())) {
    m_data.replace(hit, f.size(), t);
    ++count;
  }
  return count;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The first call only measures the length. It uses a copy because a va_list is used up once
  // read; a format error makes the string empty.
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) {
    m_data.clear();
  } else {
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    m_data.assign(buffer.data(), static_cast<size_t>(needed));
  }
  va_end(args);
}

BOOL CString::LoadString(UINT id) {
  const char* text = base::FindStringResource(id);
  if (!text) {
    m_data.clear();
    return FALSE;
  }
  m_data = text;
  return TRUE;
}
