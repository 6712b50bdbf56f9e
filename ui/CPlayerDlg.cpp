/*
 * Runs the player dialog. A static message table routes window messages, button commands and the
 * playlist's selection change to handlers, and falls through to CDialog's table for anything
 * unlisted. Setup adds About and SoundFont entries to the window menu, sets the icon, finds the
 * playlist file beside the program, and starts Stop, Delete and Add disabled. It then watches,
 * loads, saves and publishes the playlist in that order.
 */
#include "ui/CPlayerDlg.h"

#include "platform/framework/Afx.h"
#include "ui/CAboutDlg.h"

const afx::MessageEntry CPlayerDlg::kMessageEntries[] = {
    afx::Message(WM_SYSCOMMAND, &CPlayerDlg::OnSysCommand),
    afx::Message(WM_PAINT, &CPlayerDlg::OnPaint),
    afx::Message(WM_QUERYDRAGICON, &CPlayerDlg::OnQueryDragIcon),
    afx::Command(IDC_SELECT_FILE, &CPlayerDlg::OnSelectFile),
    afx::Command(IDC_PLAY, &CPlayerDlg::OnPlay),
    afx::Command(IDC_STOP, &CPlayerDlg::OnStop),
    afx::Command(IDCANCEL, &CPlayerDlg::OnExplain),
    afx::Command(IDC_ADD, &CPlayerDlg::OnAdd),
    afx::Command(IDC_DELETE, &CPlayerDlg::OnDelete),
    afx::ControlNotify(LBN_SELCHANGE, IDC_PLAYLIST, &CPlayerDlg::OnSelChangeList),
    // Completion notifications dispatched by loops that neither the playback
    // wait nor the application's pre-filter sees (message boxes, the file
    // dialog, the window menu) still end the song.
    afx::Message(MM_MCINOTIFY, &CPlayerDlg::OnMciNotify),
    afx::Message(WM_LISTFILE_CHANGED, &CPlayerDlg::OnListFileChanged),
    afx::Message(WM_APPCOMMAND, &CPlayerDlg::OnAppCommand),
    afx::Message(WM_DROPFILES, &CPlayerDlg::OnDropFiles),
};

// Chaining to CDialog::messageMap lets messages missing from kMessageEntries reach the base
// dialog's handlers.
const afx::MessageMap CPlayerDlg::messageMap = {&CDialog::messageMap, kMessageEntries};

const afx::MessageMap* CPlayerDlg::GetMessageMap() const {
  return &messageMap;
}

CPlayerDlg::CPlayerDlg(CWnd* parent) : CDialog(IDD_PLAYER_DIALOG, parent) {
  m_strSelectedFile = "";
  m_strNowPlaying = "";
  m_hIcon = LoadIconA(IDR_MAINFRAME);
}

void CPlayerDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PLAYLIST, m_listBox);
  DDX_Text(dx, IDC_SELECTED_FILE, m_strSelectedFile);
  DDX_Text(dx, IDC_NOW_PLAYING, m_strNowPlaying);
}

BOOL CPlayerDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  CString aboutMenu;
  aboutMenu.LoadString(IDS_ABOUTBOX);
  // Both menu entries, SoundFont included, are added only when the About string loads.
  if (!aboutMenu.IsEmpty()) {
    if (CMenu* sysMenu = GetSystemMenu(FALSE)) {
      sysMenu->AppendMenu(MF_SEPARATOR);
      sysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, aboutMenu);
      CString soundFontMenu;
      soundFontMenu.LoadString(IDS_SOUNDFONT);
      sysMenu->AppendMenu(MF_STRING, IDM_SOUNDFONT, soundFontMenu);
    }
  }

  // TRUE sets the large icon and FALSE the small one.
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  m_strProgramDir = GetProgramDir();
  m_listPlace = LocateListFile(m_strProgramDir);
  m_strSelectedFile.Empty();

  GetDlgItem(IDC_STOP)->EnableWindow(FALSE);
  GetDlgItem(IDC_DELETE)->EnableWindow(FALSE);
  GetDlgItem(IDC_ADD)->EnableWindow(FALSE);

  DragAcceptFiles(m_hWnd, TRUE);
  WatchPlaylist();
  LoadPlaylist();
  SavePlaylist();
  PublishMediaState();
  return TRUE;
}

void CPlayerDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // The system reserves the low four bits of WM_SYSCOMMAND ids, so they are masked off before
  // comparing.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about;
    about.DoModal();
  } else if ((id & 0xFFF0) == IDM_SOUNDFONT) {
    OnChooseSoundFont();
  } else {
    CDialog::OnSysCommand(id, lParam);
  }
}

void CPlayerDlg::OnPaint() {
  if (IsIconic()) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    // Lets the default handling erase the background before the icon is drawn.
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    int cxIcon = GetSystemMetrics(SM_CXICON);
    int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    // The +1 rounds an odd leftover up: a 33-pixel-wide client area with a 32-pixel icon gives (33
    // - 32 + 1) / 2 = 1.
    int x = (rect.right - rect.left - cxIcon + 1) / 2;
    int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &ps);
  } else {
    CDialog::OnPaint();
  }
}

HCURSOR CPlayerDlg::OnQueryDragIcon() {
  return m_hIcon;
}

// IDCANCEL is mapped here, so Cancel and Escape open the About box instead of closing the dialog.
void CPlayerDlg::OnExplain() {
  CAboutDlg about;
  about.DoModal();
}

void CPlayerDlg::OnOK() {
  m_bContinue = FALSE;
  CDialog::OnOK();
}
