// The window menu's choice of SoundFont: the user picks a .sf2 or .sf3 file
// in the file dialog, and it becomes the soundfont line of the per-user sound
// settings file, every other line kept. The file is replaced as a whole, so
// a failure leaves the old one; a failure is reported by the framework's
// guard with the file error's message. The sequencer is told, and the next
// song is played with the new SoundFont.

#include <string>

#include "platform/framework/Afx.h"
#include "platform/framework/CFileDialog.h"
#include "platform/framework/files/AtomicFileWriter.h"
#include "platform/framework/files/CFile.h"
#include "platform/framework/files/CFileException.h"
#include "platform/framework/files/FileErrors.h"
#include "platform/framework/files/Folders.h"
#include "platform/mci/Mci.h"
#include "platform/mci/SoundSettings.h"
#include "ui/CPlayerDlg.h"

namespace {

// The whole file as it is, or "" if there is none yet.
std::string ReadWhole(const CString& path) {
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &error)) {
    if (error.m_lOsError == FileErrors::ERROR_FILE_NOT_FOUND ||
        error.m_lOsError == FileErrors::ERROR_PATH_NOT_FOUND) {
      return {};
    }
    throw error;
  }
  std::string text;
  char buffer[4096];
  while (const UINT got = file.Read(buffer, sizeof buffer)) text.append(buffer, got);
  file.Abort();
  return text;
}

}  // namespace

void CPlayerDlg::OnChooseSoundFont() {
  CFileDialog dialog(TRUE, "sf2", nullptr, OFN_HIDEREADONLY, "SoundFont(*.sf2;*.sf3)|*.sf2;*.sf3|");
  dialog.m_ofn.lpstrTitle = "音源ファイルを開く";
  if (dialog.DoModal() != IDOK) return;
  const CString chosen = dialog.GetPathName();
  if (!mci::FitsSettingsValue(chosen.str())) {
    AfxMessageBox("このファイルは音源として使えません.", MB_ICONSTOP);
    return;
  }
  const std::string file = mci::SoundPlaces::FromEnvironment().UserFile();
  if (file.empty()) {
    AfxMessageBox("音源の設定を保存する場所がありません.", MB_ICONSTOP);
    return;
  }
  MakeFolders(FolderOf(file));
  const std::string text = mci::WithSoundFont(ReadWhole(CString(file.c_str())), chosen.str());
  AtomicFileWriter writer(CString(file.c_str()), CFile::typeBinary);
  writer.Open();
  writer.WriteString(text.c_str());
  writer.Commit();
  mci::ReloadSoundSettings();
}
