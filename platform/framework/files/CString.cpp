#include "platform/framework/files/CString.h"

#include <cstdio>
#include <vector>

#include "platform/base/Resources.h"

int CString::Replace(const char* from, const char* to) {
  if (!from || !*from) return 0;
  std::string_view f(from);
  std::string_view t(to ? to : "");
  std::string out;
  int count = 0;
  size_t pos = 0;
  while (true) {
    size_t hit = m_data.find(f, pos);
    if (hit == std::string::npos) break;
    out.append(m_data, pos, hit - pos);
    out.append(t);
    pos = hit + f.size();
    ++count;
  }
  if (count) {
    out.append(m_data, pos, std::string::npos);
    m_data = std::move(out);
  }
  return count;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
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
