// Continuous repeat playback: Play plays every entry of the list file in
// turn through the sequencer and starts again at the top, keeping the
// window alive with its own message pump while a song sounds; Stop ends it.
// The sequencer reports the end of a song by posting MM_MCINOTIFY to the
// main dialog. The pump gives the dialog its keyboard (Tab, arrows, Space,
// Enter, Escape) as the dialog's own loop does, so Stop can be reached
// without a mouse.
//
// Two ways a run could go wrong are handled here. A song that cannot be
// opened or played ends the run: after the message box the buttons are idle
// again, so nothing is left asking for Stop. And a list whose every entry
// ends the moment it starts (songs with no events) would otherwise be opened
// and played over and over without a pause; once a whole round of the list
// has gone by without a sound, the run rests, waiting for messages, until
// Stop, Exit or a change of the list.

#include "app/CPlayerApp.h"
#include "platform/framework/Afx.h"
#include "platform/mci/Mci.h"
#include "ui/CPlayerDlg.h"

#include <cstdlib>

namespace {

CPlayerApp* App() {
  return static_cast<CPlayerApp*>(AfxGetApp());
}

void ReportOpenFailure() {
  AfxMessageBox("Midiファイルがオープンできません.", MB_ICONSTOP);
}

// Whether the song just played was already stopped when play returned: it
// holds nothing to sound. (The sequencer's EndsAtOnce is the rule behind
// it; this is what the program sees of it through the command interface.)
bool StartedSilent() {
  char mode[32] = {};
  if (mciSendStringA("status myseq mode", mode, sizeof mode, nullptr) != 0) return false;
  return CString(mode) == "stopped";
}

// Room for a song's name from its file (256 bytes read as Shift_JIS take at
// most three bytes each in UTF-8).
constexpr int MidiTitleBytes = 800;

bool SameList(const CStringArray& a, const CStringArray& b) {
  if (a.GetSize() != b.GetSize()) return false;
  for (int i = 0; i < a.GetSize(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

bool CPlayerDlg::OpenSong(const CString& path) {
  // The path goes in double quotes so that blanks are part of it; a double
  // quote of its own is written twice. The command grows with the path, so
  // any path the file system takes fits.
  CString quoted = path;
  quoted.Replace("\"", "\"\"");
  CString command;
  command.Format("open \"%s\" type sequencer alias myseq", static_cast<const char*>(quoted));
  char result[60] = {};
  if (mciSendStringA(command, result, sizeof result, nullptr) != 0) return false;
  m_aliasOpen = true;
  return true;
}

void CPlayerDlg::OnPlay() {
  // However the run ends, the media controls hear of it.
  struct Published {
    CPlayerDlg* dialog;
    ~Published() {
      if (!dialog->m_bContinue) dialog->m_nSounding = -1;
      dialog->PublishMediaState();
    }
  } published{this};
  m_nNextSong = 0;
  // Play plays what the list file holds now, and writes it only to make it
  // when there is none: another window's change is never written over.
  ChangePlaylist([](CStringArray&, bool fileExists) { return !fileExists; });
  ShowPlaylist(true);
  if (m_playlist.GetSize() == 0) return;
  m_bContinue = TRUE;
  CPlayerApp* app = App();
  // Songs in a row that ended the moment they started.
  int silentInARow = 0;
  for (bool first = true;; first = false) {
    // Each next song comes from the list file as it is then.
    if (!first) FollowPlaylist();
    int count = m_playlist.GetSize();
    if (count == 0) return;
    int index = m_nNextSong;
    if (index >= count) index = 0;
    CString path = m_playlist[index];

    m_strNowPlaying.Format("%d/%d  ", index + 1, count);
    m_strNowPlaying += path;
    UpdateData(FALSE);

    m_nNextSong = index + 1;
    if (m_nNextSong >= count) m_nNextSong = 0;

    if (!OpenSong(path)) {
      EndRunOnFailure();
      return;
    }
    if (mciSendStringA("play myseq notify", nullptr, 0, m_hWnd) != 0) {
      mciSendStringA("close myseq", nullptr, 0, nullptr);
      m_aliasOpen = false;
      EndRunOnFailure();
      return;
    }
    GetDlgItem(IDC_PLAY)->EnableWindow(FALSE);
    GetDlgItem(IDC_STOP)->EnableWindow(TRUE);
    app->m_bSounding = TRUE;
    silentInARow = StartedSilent() ? silentInARow + 1 : 0;
    m_nSounding = index;
    char length[32] = {};
    m_soundingLengthUs = mciSendStringA("status myseq length", length, sizeof length, nullptr) == 0
                             ? std::atoll(length) * 1000
                             : 0;
    char title[MidiTitleBytes] = {};
    m_soundingTitle =
        mciSendStringA("info myseq name", title, sizeof title, nullptr) == 0 ? title : "";
    PublishMediaState();

    while (app->m_bSounding && m_bContinue) PumpOneMessage();
    if (!m_bContinue) return;
    if (silentInARow >= m_playlist.GetSize()) {
      RestWhileListUnchanged();
      if (!m_bContinue) return;
      silentInARow = 0;
    }
  }
}

void CPlayerDlg::EndRunOnFailure() {
  ReportOpenFailure();
  // The run is over: nothing plays and nothing is open, so the buttons go
  // back to idle and Stop has nothing left to do.
  m_bContinue = FALSE;
  App()->m_bSounding = FALSE;
  m_nSounding = -1;
  GetDlgItem(IDC_PLAY)->EnableWindow(TRUE);
  GetDlgItem(IDC_STOP)->EnableWindow(FALSE);
  PublishMediaState();
}

void CPlayerDlg::RestWhileListUnchanged() {
  const CStringArray rested = m_playlist;
  while (m_bContinue && SameList(rested, m_playlist)) PumpOneMessage();
}

void CPlayerDlg::PumpOneMessage() {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Nothing to do until the next message: wait for it instead of
    // asking again and again.
    WaitMessage();
    return;
  }
  if (msg.message == MM_MCINOTIFY) SongNotified();
  // Keys go through the dialog's own key handling, as in the framework's
  // loop; the application's pre-filter is not asked here.
  if (m_hWnd && PreTranslateMessage(&msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void CPlayerDlg::SongNotified() {
  if (m_aliasOpen) {
    mciSendStringA("close myseq", nullptr, 0, nullptr);
    m_aliasOpen = false;
  }
  App()->m_bSounding = FALSE;
}

LRESULT CPlayerDlg::OnMciNotify(WPARAM, LPARAM) {
  SongNotified();
  return 0;
}

void CPlayerDlg::OnStop() {
  CWnd* stop = GetDlgItem(IDC_STOP);
  if (!stop || !stop->IsWindowEnabled()) return;
  // While a run rests on a list of songs that sound nothing, the last one
  // has ended and been closed: there is nothing to stop, and no error.
  MCIERROR error = m_aliasOpen ? mciSendStringA("stop myseq", nullptr, 0, nullptr) : 0;
  App()->m_bSounding = FALSE;
  m_bContinue = FALSE;
  if (error != 0) AfxMessageBox("停止コマンドエラー", MB_ICONSTOP);
  m_strSelectedFile.Empty();
  UpdateData(FALSE);
  GetDlgItem(IDC_PLAY)->EnableWindow(TRUE);
  GetDlgItem(IDC_STOP)->EnableWindow(FALSE);
  // The chosen-file field is empty now, and Add never adds an empty entry.
  GetDlgItem(IDC_ADD)->EnableWindow(FALSE);
  m_nSounding = -1;
  PublishMediaState();
}
