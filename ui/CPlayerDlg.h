#pragma once
// The main dialog: the playlist, the chosen file, the line of the song now
// playing and seven buttons. It owns the playlist and the playback state;
// its handlers live with the subsystem they belong to (playlist/, playback/).

#include "platform/framework/CDialog.h"
#include "platform/framework/CListBox.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/files/CStringArray.h"
#include "playlist/store/ListFile.h"
#include "res/resource.h"

// Posted by the file watches on the list file.
constexpr UINT WM_LISTFILE_CHANGED = WM_USER + 0x100;

class CPlayerDlg : public CDialog {
 public:
  explicit CPlayerDlg(CWnd* parent = nullptr);

  CString m_strProgramDir;    // the executable's directory, ending in "/"
  CStringArray m_playlist;    // full paths of MIDI files, in play order
  int m_nNextSong = 0;        // index of the entry to play next
  BOOL m_bContinue = FALSE;   // TRUE while continuous playback is wanted
  CListBox m_listBox;         // control 1004
  CString m_strSelectedFile;  // shown in control 1003
  CString m_strNowPlaying;    // shown in control 1007
  HICON m_hIcon = nullptr;    // the program icon

  ListPlace m_listPlace;  // where the list file is read and written
  // The version of the list file that m_playlist holds; a change the file
  // watch reports is read only if the file is another version by now (a
  // save of this window's own is not).
  FileVersion m_listVersion;

  // The playlist store.
  CString GetProgramDir();
  // Reads the list file and shows it; a failure is thrown.
  void LoadPlaylist();
  // Writes the list file back as it is now, in its clean form.
  void SavePlaylist();
  // Shows the list file as it is now, keeping the selection on the same
  // entry; a file that cannot be read leaves the list as it was, and one
  // still at the version shown is not read again.
  void FollowPlaylist();
  // Takes at most one message from the queue and dispatches it; waits for
  // one when the queue is empty.
  void PumpOneMessage();
  // What every completion notification does, once: close the alias and
  // end the wait for the song.
  void SongNotified();
  // Tells the desktop's media controls what plays now; nothing when that
  // has not changed.
  void PublishMediaState();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnSelectFile();
  void OnPlay();
  void OnStop();
  void OnExplain();
  void OnAdd();
  void OnDelete();
  void OnSelChangeList();
  // The window menu's choice of the synthesizer's SoundFont.
  void OnChooseSoundFont();
  LRESULT OnMciNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnListFileChanged(WPARAM wParam, LPARAM lParam);
  // A command of the desktop's media controls: a press of the button it
  // stands for, under the same rules.
  LRESULT OnAppCommand(WPARAM wParam, LPARAM lParam);
  // Files dropped from another program on the list or the chosen-file field.
  LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);

  static const afx::MessageEntry kMessageEntries[];
  static const afx::MessageMap messageMap;
  const afx::MessageMap* GetMessageMap() const override;

 private:
  // Reads the list file into m_playlist.
  void ReadPlaylist();
  // Makes `change` on the list file as it is now (see ChangeListFile) and
  // takes the file's entries into m_playlist.
  void ChangePlaylist(const ListChange& change);
  // Refills the list box from m_playlist and shows the fields. With
  // `keepSelection`, the entry selected before stays selected when it is
  // still there (at its place, else the first with its text).
  void ShowPlaylist(bool keepSelection = false);
  // Watches the list file (and the per-user one) for changes by others.
  void WatchPlaylist();
  // Opens `path` under the sequencer alias; false if it cannot be opened.
  bool OpenSong(const CString& path);
  // Reports a song that cannot be opened or played and ends the run.
  void EndRunOnFailure();
  // Pumps messages while playback goes on and the playlist stays as it is.
  void RestWhileListUnchanged();
  bool m_aliasOpen = false;  // "myseq" is open and not yet closed
  // The entry that sounds, for the media controls: its place in the list
  // and its length; -1 while none does.
  int m_nSounding = -1;
  long long m_soundingLengthUs = 0;
  CString m_soundingTitle;  // its name from the file, UTF-8; "" when none
};
