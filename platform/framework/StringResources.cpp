// The one member of CString that needs the program's registered resources;
// it lives with the windows so that the file classes link without them.

#include "platform/framework/files/CString.h"
#include "platform/win/Resources.h"

BOOL CString::LoadString(UINT id) {
  const char* text = win::FindStringResource(id);
  if (!text) {
    m_data.clear();
    return FALSE;
  }
  m_data = text;
  return TRUE;
}
