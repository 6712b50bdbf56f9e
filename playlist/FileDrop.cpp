// Files and folders dropped on the window from another program (a file
// manager). On the list they are added at its end, in the order given, in
// one change of the list file; a folder adds the MIDI files inside it and
// its sub-folders, in name order. Only Standard MIDI Files and RMID files,
// told by their first bytes, are added; anything else is skipped, and a drop
// that adds nothing changes nothing and says nothing. One file dropped on
// the chosen-file field becomes the chosen file, as ファイル選択 makes it.
// This works while a song plays too: the handler runs in the run's wait.

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/Afx.h"
#include "platform/fs/FileSystem.h"
#include "ui/CPlayerDlg.h"

namespace {

// Folders are walked at most this deep, so a loop of links ends.
constexpr int kMaxDepth = 32;

// Whether the file is a Standard MIDI File or an RMID file, by its first
// bytes; read without waiting, and only from a regular file.
bool IsMidiFile(const std::string& path) {
  FileSystem& fs = FileSystem::Current();
  const int fd = fs.OpenRegularForReading(path.c_str());
  if (fd < 0) return false;
  char head[12] = {};
  std::size_t got = 0;
  while (got < sizeof head) {
    const ssize_t n = fs.Read(fd, head + got, sizeof head - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  fs.Close(fd);
  if (got >= 4 && std::memcmp(head, "MThd", 4) == 0) return true;
  return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
         std::memcmp(head + 8, "RMID", 4) == 0;
}

// A path the list file can hold: one line, without the line breaks that
// would split it.
bool FitsListLine(const std::string& path) {
  return !path.empty() && path.find_first_of("\r\n") == std::string::npos;
}

void Collect(const std::string& path, int depth, std::vector<std::string>& found) {
  struct stat info {};
  if (!FitsListLine(path) || FileSystem::Current().Stat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    if (depth >= kMaxDepth) return;
    std::vector<DirectoryEntry> entries;
    if (FileSystem::Current().ReadDirectory(path.c_str(), entries) != 0) return;
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    const std::string folder = path.back() == '/' ? path : path + "/";
    for (const DirectoryEntry& entry : entries) Collect(folder + entry.name, depth + 1, found);
    return;
  }
  if (S_ISREG(info.st_mode) && IsMidiFile(path)) found.push_back(path);
}

// Whether client point `at` of `dialog` lies on its control `id`.
bool IsOn(CWnd* dialog, int id, POINT at) {
  CWnd* control = dialog->GetDlgItem(id);
  if (!control) return false;
  RECT c, d;
  GetWindowRect(control->m_hWnd, &c);
  GetWindowRect(dialog->m_hWnd, &d);
  const int x = at.x + d.left;
  const int y = at.y + d.top;
  return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

}  // namespace

LRESULT CPlayerDlg::OnDropFiles(WPARAM wParam, LPARAM) {
  const auto drop = reinterpret_cast<HDROP>(wParam);
  std::vector<std::string> paths;
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::string path(DragQueryFileA(drop, i, nullptr, 0), '\0');
    DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
    paths.push_back(std::move(path));
  }
  POINT at{};
  DragQueryPoint(drop, &at);
  DragFinish(drop);

  if (IsOn(this, IDC_SELECTED_FILE, at)) {
    // The chosen-file field takes one file, as the file dialog gives one.
    std::vector<std::string> found;
    if (paths.size() == 1) Collect(paths[0], kMaxDepth, found);
    if (found.size() != 1) return 0;
    m_strSelectedFile = CString(found[0].c_str());
    UpdateData(FALSE);
    GetDlgItem(IDC_ADD)->EnableWindow(TRUE);
    return 0;
  }
  if (!IsOn(this, IDC_PLAYLIST, at)) return 0;
  std::vector<std::string> found;
  for (const std::string& path : paths) Collect(path, 0, found);
  if (found.empty()) return 0;
  ChangePlaylist([&found](CStringArray& entries, bool) {
    for (const std::string& path : found) entries.Add(CString(path.c_str()));
    return true;
  });
  ShowPlaylist(true);
  return 0;
}
