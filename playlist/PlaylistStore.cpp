// The main dialog's side of the playlist store: where the list file is, and
// moving the playlist between the file, memory and the list box. The file is
// the truth; memory and the list box show it as it was last read.

#include <malloc.h>

#include <algorithm>
#include <climits>

#include "platform/framework/files/CFileException.h"
#include "playlist/store/ListFile.h"
#include "ui/CPlayerDlg.h"

namespace {

// Lists from this many entries on are long enough for their copies to
// matter.
constexpr int kLongList = 10000;

// Puts `entries` in place of the playlist. A new list is made before the
// old one goes, so a long list's old copy leaves its memory free in the
// middle of the heap; its pages go back to the system rather than staying
// with the program.
void Replace(CStringArray& playlist, CStringArray entries) {
  const bool wasLong = playlist.GetSize() >= kLongList;
  playlist = std::move(entries);
  if (wasLong) malloc_trim(0);
}

}  // namespace

CString CPlayerDlg::GetProgramDir() {
  return ::GetProgramDir();
}

void CPlayerDlg::ReadPlaylist() {
  // A list file that exists but cannot be read throws here and leaves the
  // playlist in memory as it was, so nothing overwrites it. The version is
  // taken before the read: a save in between makes it older than what was
  // read, which costs only a second reading at the next change.
  const CString path = m_listPlace.ReadPath();
  const FileVersion version = VersionOf(path);
  Replace(m_playlist, ReadListFile(path));
  m_listVersion = version;
}

void CPlayerDlg::LoadPlaylist() {
  ReadPlaylist();
  ShowPlaylist();
}

void CPlayerDlg::ChangePlaylist(const ListChange& change) {
  // The change is made on the playlist itself while the file is still the
  // version it was read from; a new reading takes its place otherwise.
  const bool wasLong = m_playlist.GetSize() >= kLongList;
  if (ChangeListFile(m_listPlace, change, m_playlist, m_listVersion) && wasLong) malloc_trim(0);
}

void CPlayerDlg::SavePlaylist() {
  ChangePlaylist([](CStringArray&, bool) { return true; });
  ShowPlaylist(true);
}

void CPlayerDlg::FollowPlaylist() {
  // A file still at the version shown is not read again: between two songs
  // of a long list that reading would be heard.
  if (VersionOf(m_listPlace.ReadPath()) == m_listVersion) return;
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
  // This window's own save, already shown, is not read again.
  FollowPlaylist();
  return 0;
}

void CPlayerDlg::ShowPlaylist(bool keepSelection) {
  int selected = keepSelection ? m_listBox.GetCurSel() : static_cast<int>(LB_ERR);
  int top = m_listBox.GetTopIndex();
  CString selectedText;
  if (selected != LB_ERR) m_listBox.GetText(selected, selectedText);
  // The list box is refilled as one change, shown once, and takes the
  // lines in one block sized for them beforehand.
  m_listBox.SetRedraw(FALSE);
  m_listBox.ResetContent();
  std::size_t bytes = 0;
  for (const CString& entry : m_playlist) bytes += static_cast<std::size_t>(entry.GetLength());
  m_listBox.InitStorage(m_playlist.GetSize(),
                        static_cast<UINT>(std::min<std::size_t>(bytes, UINT_MAX)));
  for (const CString& entry : m_playlist) m_listBox.AddString(entry);
  m_listBox.SetRedraw(TRUE);
  const int kept =
      selected != LB_ERR ? FindShownEntry(m_playlist, selected, selectedText) : int{LB_ERR};
  // The view stays where it was scrolled to, as far as the list still goes.
  if (keepSelection) m_listBox.SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(top));
  if (kept != LB_ERR) m_listBox.SetCurSel(kept);
  if (keepSelection) GetDlgItem(IDC_DELETE)->EnableWindow(kept != LB_ERR);
  UpdateData(FALSE);
  PublishMediaState();
}
