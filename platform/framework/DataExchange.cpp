/*
 * Copies text between a dialog's controls and its members, or binds control objects to them. The
 * direction comes from m_bSaveAndValidate, and controls are found by id on the dialog.
 */
#include "platform/framework/DataExchange.h"

#include "platform/framework/CWnd.h"

HWND CDataExchange::PrepareCtrl(int id) const {
  return ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareCtrl(id);
  // An id with no control on the dialog is skipped silently.
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    CWnd::FromHandle(control)->GetWindowText(value);
  } else {
    SetWindowTextA(control, value);
  }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // An object already bound keeps its window, so repeated exchanges change nothing.
  if (control.m_hWnd) return;
  control.SubclassWindow(dx->PrepareCtrl(id));
}
