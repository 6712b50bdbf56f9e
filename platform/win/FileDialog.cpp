// The file-open dialog: the current folder's path with a button one level
// up, a list of the folder's subfolders and of the files that match the
// chosen filter, the file-name field and the file-type box. A name typed in
// the field is taken in the current folder: a folder opens, a wildcard
// filters the list, anything else is the result, with the default
// extension added when it has none. Nothing is checked to exist unless the
// flags ask for it. The dialog's state lives on one OpenFileDialog object
// for the length of one GetOpenFileNameA call.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/FileNames.h"
#include "platform/win/Internals.h"
#include "platform/win/ModalLoop.h"

namespace win {

namespace {

using namespace filenames;

// The reason the last dialog of this thread failed: it is the contract of
// CommDlgExtendedError, read right after the call returns.
thread_local DWORD t_lastError = 0;

constexpr int kIdFolder = kFileDialogFolderId;
constexpr int kIdUp = kFileDialogUpId;
constexpr int kIdList = kFileDialogListId;
constexpr int kIdType = kFileDialogTypeId;
constexpr int kIdName = kFileDialogNameId;

constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT | WS_GROUP;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP;

// Template order is tab order: the name field, the list, the file type,
// then the buttons. Each label comes just before the control its mnemonic
// gives the focus to.
constexpr base::DialogItemTemplate kItems[] = {
    {"STATIC", IDC_STATIC, kLabel, 0, 7, 9, 30, 8, "場所:"},
    {"STATIC", kIdFolder, WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_SUNKEN | WS_GROUP, 0, 38, 7, 182,
     12, ""},
    {"STATIC", IDC_STATIC, kLabel, 0, 7, 143, 74, 8, "ファイル名(&N):"},
    {"EDIT", kIdName, WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 82,
     141, 134, 12, ""},
    {"LISTBOX", kIdList,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
     WS_EX_CLIENTEDGE, 7, 24, 266, 110, ""},
    {"STATIC", IDC_STATIC, kLabel, 0, 7, 161, 74, 8, "ファイルの種類(&T):"},
    {"LISTBOX", kIdType, WS_VISIBLE | WS_TABSTOP | WS_GROUP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
     WS_EX_CLIENTEDGE, 82, 159, 134, 12, ""},
    {"BUTTON", IDOK, kButton | WS_GROUP | BS_DEFPUSHBUTTON, 0, 223, 140, 50, 14, "開く(&O)"},
    {"BUTTON", IDCANCEL, kButton | BS_PUSHBUTTON, 0, 223, 158, 50, 14, "キャンセル"},
    {"BUTTON", kIdUp, kButton | WS_GROUP | BS_PUSHBUTTON, 0, 223, 6, 50, 14, "上へ(&U)"},
};

constexpr base::DialogTemplate kTemplate = {
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK,
    .exStyle = WS_EX_DLGMODALFRAME,
    .cx = 280,
    .cy = 180,
    .caption = "",
    .fontFace = kSystemDialogFace,
    .pointSize = kSystemDialogPointSize,
    .weight = 400,
    .items = kItems};

constexpr const char* kDefaultTitle = "ファイルを開く";

enum class Kind { Missing, File, Directory };

// What `path` names, following symbolic links.
Kind KindOf(const std::string& path) {
  struct stat info {};
  if (FileSystem::Current().Stat(path.c_str(), &info) != 0) return Kind::Missing;
  return S_ISDIR(info.st_mode) ? Kind::Directory : Kind::File;
}

std::string CurrentFolder() {
  std::string folder;
  return FileSystem::Current().GetCwd(folder) == 0 ? folder : std::string();
}

std::string ReasonText(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "アクセスが拒否されました。";
    case ENOENT:
    case ENOTDIR: return "フォルダーが見つかりません。";
    default: return {};
  }
}

class OpenFileDialog {
 public:
  explicit OpenFileDialog(OPENFILENAMEA* ofn) : m_ofn(ofn) {}
  BOOL Run();

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT FolderListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  void OnInit(HWND dialog);
  void OnCommand(int id, int code);
  void OnOk();
  void OnTypedName(const std::string& typed);
  void OnTypedPattern(const std::string& typed);
  void OnEntry(int index);
  void OnFilterChanged();
  void Choose(const std::string& path);

  bool ReadFolder(const std::string& path, std::vector<DirectoryEntry>& entries, bool report);
  bool OpenFolder(const std::string& path, const std::string& select = {});
  void ShowFolder(const std::string& select);
  std::vector<std::string> Patterns() const;
  void SetName(const std::string& text);
  std::string Name() const;
  void Warn(const std::string& text, UINT icon);
  BOOL Finish();

  HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
  int SelectedEntry() const;

  OPENFILENAMEA* m_ofn;
  HWND m_dialog = nullptr;
  std::string m_title;
  std::vector<Filter> m_filters;
  size_t m_filterIndex = 0;
  std::vector<std::string>
      m_typedPatterns;  // a wildcard typed in the name field, in force until the type changes
  std::string m_folder;
  std::vector<DirectoryEntry> m_entries;  // the folder as last read
  std::vector<DirectoryEntry> m_shown;    // the list's lines, in order
  std::string m_result;                   // the chosen path; empty until one is chosen
  bool m_done = false;
};

BOOL OpenFileDialog::Run() {
  m_title = m_ofn->lpstrTitle && *m_ofn->lpstrTitle ? m_ofn->lpstrTitle : kDefaultTitle;
  m_filters = ParseFilters(m_ofn->lpstrFilter);
  if (m_ofn->nFilterIndex >= 1 && m_ofn->nFilterIndex <= m_filters.size())
    m_filterIndex = m_ofn->nFilterIndex - 1;
  std::string initialName(m_ofn->lpstrFile, strnlen(m_ofn->lpstrFile, m_ofn->nMaxFile));
  if (HasWildcard(initialName) && initialName.find('/') == std::string::npos)
    m_typedPatterns = SplitPatterns(initialName);

  // The initial folder, else the current one; a folder that cannot be read
  // gives way to the next, so the dialog always opens somewhere.
  std::vector<std::string> candidates;
  std::string current = CurrentFolder();
  if (m_ofn->lpstrInitialDir && *m_ofn->lpstrInitialDir)
    candidates.push_back(Normalize(m_ofn->lpstrInitialDir[0] == '/'
                                       ? std::string(m_ofn->lpstrInitialDir)
                                       : Join(current, m_ofn->lpstrInitialDir)));
  if (!current.empty()) candidates.push_back(current);
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    candidates.push_back(Normalize(home));
  candidates.push_back("/");
  for (const std::string& candidate : candidates) {
    if (ReadFolder(candidate, m_entries, false)) {
      m_folder = candidate;
      break;
    }
  }
  if (m_folder.empty()) m_folder = "/";

  HWND owner = m_ofn->hwndOwner ? GetTopLevel(m_ofn->hwndOwner) : GetActiveWindow();
  base::DialogTemplate tmpl = kTemplate;
  tmpl.caption = m_title.c_str();
  HWND dialog = CreateDialogIndirectParamA(&tmpl, owner, &OpenFileDialog::Proc,
                                           reinterpret_cast<LPARAM>(this));
  if (!dialog) {
    t_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  // The dialog goes whichever way the loop ends, a test's script included.
  struct Destroy {
    HWND dialog;
    ~Destroy() { DestroyWindow(dialog); }
  } destroy{dialog};
  CenterWindowOver(dialog, owner);
  ShowWindow(dialog, SW_SHOW);
  win::ModalLoop loop(owner, win::DialogKeys(dialog));
  loop.Run(&m_done, dialog);
  loop.ReleaseOwner();
  return m_result.empty() ? FALSE : Finish();
}

// Hands the chosen path to the caller, if it fits where the caller asked.
BOOL OpenFileDialog::Finish() {
  const std::string& path = m_result;
  // Longer than the classic dialog's 16-bit offsets can count: not a name.
  if (path.size() > 0xFFFF) {
    t_lastError = FNERR_INVALIDFILENAME;
    return FALSE;
  }
  if (path.size() + 1 > m_ofn->nMaxFile) {
    t_lastError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::memcpy(m_ofn->lpstrFile, path.c_str(), path.size() + 1);
  if (!m_filters.empty()) m_ofn->nFilterIndex = static_cast<DWORD>(m_filterIndex + 1);
  // The folder may not exist (nothing asked for it to); the current folder
  // then simply stays where it is.
  if (!(m_ofn->Flags & OFN_NOCHANGEDIR)) (void)FileSystem::Current().Chdir(Parent(path).c_str());
  return TRUE;
}

LRESULT OpenFileDialog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<OpenFileDialog*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefDlgProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG: self->OnInit(hwnd); return TRUE;
    case WM_COMMAND: self->OnCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
    default: return DefDlgProcA(hwnd, message, wParam, lParam);
  }
}

// The folder list is a list box that also takes Backspace as "up one level".
LRESULT OpenFileDialog::FolderListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_BACK) {
    HWND dialog = GetParent(hwnd);
    HWND up = GetDlgItem(dialog, kIdUp);
    if (IsWindowEnabled(up))
      SendMessageA(dialog, WM_COMMAND, MAKELONG(kIdUp, BN_CLICKED), reinterpret_cast<LPARAM>(up));
    return 0;
  }
  return ListBoxWindowProc(hwnd, message, wParam, lParam);
}

void OpenFileDialog::OnInit(HWND dialog) {
  m_dialog = dialog;
  SetWindowLongPtrA(Item(kIdList), GWLP_WNDPROC,
                    reinterpret_cast<LPARAM>(&OpenFileDialog::FolderListProc));
  for (const Filter& filter : m_filters)
    SendMessageA(Item(kIdType), LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(filter.description.c_str()));
  if (!m_filters.empty()) SendMessageA(Item(kIdType), LB_SETCURSEL, m_filterIndex, 0);
  SetName(std::string(m_ofn->lpstrFile, strnlen(m_ofn->lpstrFile, m_ofn->nMaxFile)));
  ShowFolder({});
}

void OpenFileDialog::OnCommand(int id, int code) {
  switch (id) {
    case IDOK: OnOk(); return;
    case IDCANCEL: m_done = true; return;
    case kIdUp:
      if (code == BN_CLICKED && m_folder != "/")
        OpenFolder(Parent(m_folder), LastComponent(m_folder));
      return;
    case kIdList: {
      const int index = SelectedEntry();
      if (index < 0) return;
      if (code == LBN_SELCHANGE && !m_shown[static_cast<size_t>(index)].isDirectory)
        SetName(m_shown[static_cast<size_t>(index)].name);
      else if (code == LBN_DBLCLK)
        OnEntry(index);
      return;
    }
    case kIdType:
      if (code == LBN_SELCHANGE) OnFilterChanged();
      return;
    default: return;
  }
}

void OpenFileDialog::OnOk() {
  // Enter in the list acts on the line there, as a double click would.
  if (const int index = SelectedEntry(); index >= 0 && GetFocus() == Item(kIdList)) {
    OnEntry(index);
    return;
  }
  std::string typed = Name();
  if (typed.empty()) return;
  if (HasWildcard(typed))
    OnTypedPattern(typed);
  else
    OnTypedName(typed);
}

void OpenFileDialog::OnTypedPattern(const std::string& typed) {
  // "sub/*.txt" opens sub and filters with "*.txt".
  size_t slash = typed.rfind('/');
  std::string folder = m_folder;
  if (slash != std::string::npos) {
    std::string part = typed.substr(0, slash + 1);
    folder = Normalize(part[0] == '/' ? part : Join(m_folder, part));
  }
  std::string pattern = typed.substr(slash == std::string::npos ? 0 : slash + 1);
  std::vector<std::string> previous = std::move(m_typedPatterns);
  m_typedPatterns = SplitPatterns(pattern);
  if (!OpenFolder(folder)) {
    m_typedPatterns = std::move(previous);
    return;
  }
  SetName(pattern);
}

void OpenFileDialog::OnTypedName(const std::string& typed) {
  std::string path = Normalize(typed[0] == '/' ? typed : Join(m_folder, typed));
  if (KindOf(path) == Kind::Directory) {
    if (OpenFolder(path)) SetName(JoinPatterns(Patterns()));
    return;
  }
  if (typed.back() == '/') {
    // A name that ends in a slash can only mean a folder, and there is none.
    std::vector<DirectoryEntry> unused;
    ReadFolder(path, unused, true);
    return;
  }
  std::string last = LastComponent(path);
  if (last.find('.') == std::string::npos && m_ofn->lpstrDefExt && *m_ofn->lpstrDefExt)
    path += std::string(".") + m_ofn->lpstrDefExt;
  Choose(path);
}

void OpenFileDialog::OnEntry(int index) {
  const DirectoryEntry entry = m_shown[static_cast<size_t>(index)];
  if (entry.isDirectory)
    OpenFolder(Join(m_folder, entry.name));
  else
    Choose(Join(m_folder, entry.name));
}

void OpenFileDialog::OnFilterChanged() {
  int index = static_cast<int>(SendMessageA(Item(kIdType), LB_GETCURSEL, 0, 0));
  if (index < 0 || index >= static_cast<int>(m_filters.size())) return;
  m_filterIndex = static_cast<size_t>(index);
  m_typedPatterns.clear();
  if (HasWildcard(Name())) SetName(JoinPatterns(Patterns()));
  OpenFolder(m_folder);
}

// The checks the caller asked for, then the end of the dialog.
void OpenFileDialog::Choose(const std::string& path) {
  if ((m_ofn->Flags & OFN_PATHMUSTEXIST) && KindOf(Parent(path)) != Kind::Directory) {
    Warn(Parent(path) + "\nパスが見つかりません。\nパスが正しいかどうか確認してください。",
         MB_ICONEXCLAMATION);
    return;
  }
  if ((m_ofn->Flags & OFN_FILEMUSTEXIST) && KindOf(path) != Kind::File) {
    Warn(LastComponent(path) +
             "\nファイルが見つかりません。\nファイル名が正しいかどうか確認してください。",
         MB_ICONEXCLAMATION);
    return;
  }
  m_result = path;
  m_done = true;
}

bool OpenFileDialog::ReadFolder(const std::string& path, std::vector<DirectoryEntry>& entries,
                                bool report) {
  entries.clear();
  if (FileSystem::Current().ReadDirectory(path.c_str(), entries) == 0) return true;
  if (report) {
    std::string reason = ReasonText(errno);
    Warn(path + "\nフォルダーを開けません。" + (reason.empty() ? "" : "\n" + reason), MB_ICONSTOP);
  }
  return false;
}

// Reads `path` and shows it; a folder that cannot be read is reported and
// the dialog stays as it was.
bool OpenFileDialog::OpenFolder(const std::string& path, const std::string& select) {
  std::vector<DirectoryEntry> entries;
  if (!ReadFolder(path, entries, true)) return false;
  m_folder = path;
  m_entries = std::move(entries);
  ShowFolder(select);
  return true;
}

// Shows m_folder and the entries of it that the patterns let through,
// folders first, with folder `select` selected.
void OpenFileDialog::ShowFolder(const std::string& select) {
  SetWindowTextA(Item(kIdFolder), m_folder.c_str());
  HWND up = Item(kIdUp);
  const bool canGoUp = m_folder != "/";
  // A button that loses its enabling takes the focus with it; the list keeps it.
  if (!canGoUp && GetFocus() == up) SetFocus(Item(kIdList));
  EnableWindow(up, canGoUp);

  std::vector<std::string> patterns = Patterns();
  std::vector<DirectoryEntry> folders;
  std::vector<DirectoryEntry> files;
  for (const DirectoryEntry& entry : m_entries) {
    if (entry.name.empty() || entry.name[0] == '.') continue;
    if (entry.isDirectory) {
      folders.push_back(entry);
    } else if (std::any_of(patterns.begin(), patterns.end(),
                           [&](const std::string& p) { return Matches(p, entry.name); })) {
      files.push_back(entry);
    }
  }
  auto byName = [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return NameLess(a.name, b.name);
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  m_shown = std::move(folders);
  m_shown.insert(m_shown.end(), files.begin(), files.end());

  HWND list = Item(kIdList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const DirectoryEntry& entry : m_shown) {
    std::string line = entry.isDirectory ? entry.name + "/" : entry.name;
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  for (size_t i = 0; i < m_shown.size() && !select.empty(); ++i) {
    if (m_shown[i].isDirectory && m_shown[i].name == select) SendMessageA(list, LB_SETCURSEL, i, 0);
  }
}

std::vector<std::string> OpenFileDialog::Patterns() const {
  if (!m_typedPatterns.empty()) return m_typedPatterns;
  if (m_filterIndex < m_filters.size() && !m_filters[m_filterIndex].patterns.empty())
    return m_filters[m_filterIndex].patterns;
  return {"*"};
}

// The list line selected, or -1 for none.
int OpenFileDialog::SelectedEntry() const {
  const int index = static_cast<int>(SendMessageA(Item(kIdList), LB_GETCURSEL, 0, 0));
  return index < static_cast<int>(m_shown.size()) ? index : -1;
}

void OpenFileDialog::SetName(const std::string& text) {
  SetWindowTextA(Item(kIdName), text.c_str());
}

std::string OpenFileDialog::Name() const {
  const Window* edit = FromHandle(Item(kIdName));
  return edit ? edit->text : std::string();
}

void OpenFileDialog::Warn(const std::string& text, UINT icon) {
  MessageBoxA(m_dialog, text.c_str(), m_title.c_str(), icon);
}

}  // namespace

}  // namespace win

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) {
  win::t_lastError = 0;
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
    win::t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    win::t_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  win::OpenFileDialog dialog(ofn);
  return dialog.Run();
}

DWORD CommDlgExtendedError() {
  return win::t_lastError;
}
