// Editing the playlist: choosing a file, adding it, deleting the selected
// entry. Every change is made on the list file as it is now, under its lock,
// and reaches the disk before the handler returns; the window then shows the
// file. A change that fails changes nothing anywhere.

#include "platform/framework/CFileDialog.h"
#include "playlist/store/ListFile.h"
#include "ui/CPlayerDlg.h"

void CPlayerDlg::OnSelectFile() {
  CFileDialog dialog(TRUE, "mid", "*.mid", OFN_HIDEREADONLY, "midiﾌｧｲﾙ(*.mid) | *.mid|");
  if (dialog.DoModal() != IDOK) return;
  m_strSelectedFile = dialog.GetPathName();
  UpdateData(FALSE);
  GetDlgItem(IDC_ADD)->EnableWindow(!m_strSelectedFile.IsEmpty());
}

void CPlayerDlg::OnAdd() {
  // An empty entry is never added: it would be a blank line in the list
  // file and a song that cannot play.
  if (m_strSelectedFile.IsEmpty()) return;
  const CString added = m_strSelectedFile;
  ChangePlaylist([&added](CStringArray& entries, bool) {
    entries.Add(added);
    return true;
  });
  ShowPlaylist();
}

void CPlayerDlg::OnDelete() {
  int index = m_listBox.GetCurSel();
  if (index == LB_ERR || index >= m_playlist.GetSize()) return;
  const CString text = m_playlist[index];
  // The file may have changed since the window last showed it: the entry
  // goes from where it is shown if it is still there, else its first copy;
  // when it is gone, nothing is removed and the window shows the file.
  ChangePlaylist([index, &text](CStringArray& entries, bool) {
    const int at = FindShownEntry(entries, index, text);
    if (at < 0) return false;
    entries.RemoveAt(at);
    return true;
  });
  ShowPlaylist();
  GetDlgItem(IDC_DELETE)->EnableWindow(FALSE);
}

void CPlayerDlg::OnSelChangeList() {
  GetDlgItem(IDC_DELETE)->EnableWindow(TRUE);
}
