// The main dialog's side of the playlist store: where the list file is, and
// moving the playlist between the file, memory and the list box. The file is
// the truth; memory and the list box show it as it was last read.

#include <malloc.h>
#include <algorithm>

#include <climits>

#include "platform/framework/files/CFileException.h"
#include "playlist/store/ListFile.h"
#include "ui/CPlayerDlg.h"

CString CPlayerDlg::GetProgramDir() {
  return ::GetProgramDir();
}

CString CPlayerDlg::ListFilePath() const {
  return m_strProgramDir + kListFileName;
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

namespace {

// Lists from this many entries on are long enough for their copies to
// matter.
constexpr int kLongList = 10000;

}  // namespace

void CPlayerDlg::ShowPlaylist(bool keepSelection) {
  int selected = keepSelection ? m_listBox.GetCurSel() : static_cast<int>(LB_ERR);
  int top = m_listBox.GetTopIndex();
  CString selectedText;
  if (selected != LB_ERR) m_listBox.GetText(selected, selectedText);
  m_listBox.ResetContent();
  // The list box takes the lines in one block, sized for them beforehand.
  std::size_t bytes = 0;
  for (const CString& entry : m_playlist) bytes += static_cast<std::size_t>(entry.GetLength());
  m_listBox.InitStorage(m_playlist.GetSize(),
                        static_cast<UINT>(std::min<std::size_t>(bytes, UINT_MAX)));
  for (const CString& entry : m_playlist) m_listBox.AddString(entry);
  int kept = LB_ERR;
  if (selected != LB_ERR) {
    if (selected < m_playlist.GetSize() && m_playlist[selected] == selectedText) kept = selected;
    for (int i = 0; kept == LB_ERR && i < m_playlist.GetSize(); ++i)
      if (m_playlist[i] == selectedText) kept = i;
  }
  // The view stays where it was scrolled to, as far as the list still goes.
  if (keepSelection) m_listBox.SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(top));
  if (kept != LB_ERR) m_listBox.SetCurSel(kept);
  if (keepSelection) GetDlgItem(IDC_DELETE)->EnableWindow(kept != LB_ERR);
  UpdateData(FALSE);
  PublishMediaState();
  // Reading a long list makes a new copy of it before the old one goes, and
  // the old copy's memory is left free in the middle of the heap; the pages
  // go back to the system rather than staying with the program.
  if (m_playlist.GetSize() >= kLongList) malloc_trim(0);
}
