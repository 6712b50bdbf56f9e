// The main dialog's side of the playlist store: where the list file is, and
// moving the playlist between the file, memory and the list box. The file is
// the truth; memory and the list box show it as it was last read.

#include "platform/framework/files/CFileException.h"
#include "playlist/store/ListFile.h"
#include "ui/CPlayerDlg.h"

CString CPlayerDlg::GetProgramDir() {
  return ::GetProgramDir();
}

void CPlayerDlg::ReadPlaylist() {
  // A list file that exists but cannot be read throws here and leaves the
  // playlist in memory as it was, so nothing overwrites it.
  m_playlist = ReadListFile(m_listPlace.ReadPath());
}

void CPlayerDlg::LoadPlaylist() {
  ReadPlaylist();
  ShowPlaylist();
}

void CPlayerDlg::ChangePlaylist(const ListChange& change) {
  m_playlist = ChangeListFile(m_listPlace, change);
}

void CPlayerDlg::SavePlaylist() {
  ChangePlaylist([](CStringArray&, bool) { return true; });
  ShowPlaylist(true);
}

void CPlayerDlg::FollowPlaylist() {
  // Another window's change is shown; a file that cannot be read now is
  // reported at the next change made here, not in the middle of whatever
  // the user is doing.
  try {
    ReadPlaylist();
  } catch (const CFileException&) {
    return;
  }
  ShowPlaylist(true);
}

void CPlayerDlg::WatchPlaylist() {
  SetFileWatch(m_hWnd, m_listPlace.folderFile, WM_LISTFILE_CHANGED);
  if (m_listPlace.UsesUserStore()) SetFileWatch(m_hWnd, m_listPlace.userFile, WM_LISTFILE_CHANGED);
}

LRESULT CPlayerDlg::OnListFileChanged(WPARAM, LPARAM) {
  // One save makes several changes; one reading of the file covers them all.
  MSG pending;
  while (PeekMessageA(&pending, m_hWnd, WM_LISTFILE_CHANGED, WM_LISTFILE_CHANGED, PM_REMOVE)) {
  }
  FollowPlaylist();
  return 0;
}

void CPlayerDlg::ShowPlaylist(bool keepSelection) {
  int selected = keepSelection ? m_listBox.GetCurSel() : static_cast<int>(LB_ERR);
  int top = m_listBox.GetTopIndex();
  CString selectedText;
  if (selected != LB_ERR) m_listBox.GetText(selected, selectedText);
  m_listBox.ResetContent();
  for (const CString& entry : m_playlist) m_listBox.AddString(entry);
  const int kept =
      selected != LB_ERR ? FindShownEntry(m_playlist, selected, selectedText) : int{LB_ERR};
  // The view stays where it was scrolled to, as far as the list still goes.
  if (keepSelection) m_listBox.SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(top));
  if (kept != LB_ERR) m_listBox.SetCurSel(kept);
  if (keepSelection) GetDlgItem(IDC_DELETE)->EnableWindow(kept != LB_ERR);
  UpdateData(FALSE);
  PublishMediaState();
}
