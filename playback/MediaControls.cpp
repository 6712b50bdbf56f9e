// The desktop's media controls (media keys, the shell's player controls,
// playerctl): what plays is told to the window system whenever it may have
// changed, and the commands come back as WM_APPCOMMAND. A command is a press
// of the button it stands for and obeys the same rules: nothing for a
// button that is disabled, and (as the window system sees to) nothing while
// a modal window keeps the main window from input. Next and Previous move the run on as if the song
// that sounds had just ended.

#include "platform/framework/Afx.h"
#include "platform/mci/Mci.h"
#include "ui/CPlayerDlg.h"

#include <cstdlib>

namespace {

// Where the song that sounds has got to, from the sequencer's clock.
std::int64_t SequencerPositionUs() {
  char position[32] = {};
  if (mciSendStringA("status myseq position", position, sizeof position, nullptr) != 0) return 0;
  return std::atoll(position) * 1000;
}

}  // namespace

void CPlayerDlg::PublishMediaState() {
  if (!m_hWnd) return;
  base::MediaState state;
  CWnd* stop = GetDlgItem(IDC_STOP);
  state.playing = m_bContinue && stop && stop->IsWindowEnabled();
  // Play can be asked for whenever there is something to play, also while
  // a run plays (it then does nothing); the window system takes it away
  // while a modal window is up.
  state.canPlay = m_playlist.GetSize() > 0;
  if (state.playing && m_nSounding >= 0 && m_nSounding < m_playlist.GetSize()) {
    state.track = m_nSounding + 1;
    state.path = m_playlist[m_nSounding].str();
    state.lengthUs = m_soundingLengthUs;
    state.title = m_soundingTitle.str();
    state.positionUs = &SequencerPositionUs;
  }
  SetMediaState(m_hWnd, state);
}

LRESULT CPlayerDlg::OnAppCommand(WPARAM, LPARAM lParam) {
  const auto press = [this](int id) {
    CWnd* button = GetDlgItem(id);
    if (!button || !button->IsWindowEnabled()) return false;
    SendMessage(WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, BN_CLICKED)),
                reinterpret_cast<LPARAM>(button->m_hWnd));
    return true;
  };
  const bool running = m_bContinue && m_aliasOpen && GetDlgItem(IDC_STOP)->IsWindowEnabled();
  switch (GET_APPCOMMAND_LPARAM(lParam)) {
    case APPCOMMAND_MEDIA_PLAY: press(IDC_PLAY); break;
    case APPCOMMAND_MEDIA_STOP: press(IDC_STOP); break;
    case APPCOMMAND_MEDIA_PLAY_PAUSE:
      if (!press(IDC_PLAY)) press(IDC_STOP);
      break;
    case APPCOMMAND_MEDIA_PREVIOUSTRACK:
    case APPCOMMAND_MEDIA_NEXTTRACK:
      if (!running) break;
      if (GET_APPCOMMAND_LPARAM(lParam) == APPCOMMAND_MEDIA_PREVIOUSTRACK && m_nSounding >= 0) {
        // The entry before the one that sounds, wrapping to the last.
        const int count = m_playlist.GetSize();
        m_nNextSong = count > 0 ? (m_nSounding + count - 1) % count : 0;
      }
      // The song ends here: its notification reaches the run's wait, which
      // closes it and goes on with the entry m_nNextSong names.
      mciSendStringA("stop myseq", nullptr, 0, nullptr);
      break;
    case APPCOMMAND_CLOSE: press(IDOK); break;
    default: break;  // there is no pause
  }
  return TRUE;
}
