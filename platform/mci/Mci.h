#pragma once
// The string command interface to the MIDI sequencer.
//
// Commands (words separated by blanks; a word in double quotes may contain
// blanks, and "" inside the quotes is one quotation mark; keywords and
// aliases ignore ASCII case):
//   open <path> [type sequencer] [alias <name>] [notify]
//   play <alias> [notify]
//   stop <alias> [notify]
//   close <alias> [notify]
//   status <alias> mode | length | position
// open reads and checks the whole file; without an alias, the path is the
// alias. play starts the song from its beginning (or lets it go on if it is
// already playing); with notify and a callback window, MM_MCINOTIFY is posted
// to that window exactly once: MCI_NOTIFY_SUCCESSFUL when playback reaches
// the end of the song, MCI_NOTIFY_ABORTED at once when the device is stopped
// or closed first, MCI_NOTIFY_SUPERSEDED when a later play with notify takes
// its place. lParam is the device's number. For the other commands, notify
// posts MCI_NOTIFY_SUCCESSFUL when the command has been carried out.
// stop cuts every sound at once and rewinds the song; close stops the device
// and forgets it. Only one device plays at a time: playing another aborts
// the one that was playing. status answers "playing" or "stopped" for mode,
// and milliseconds for length and position. Without a warm-up, the first
// play waits while the synthesizer is created.
//
// A command returns 0 or one of the numbers of platform/mci/MciError.h.
// Results are written to the return buffer, cut to fit with the NUL; the
// buffer may be null with a length of 0.
//
// Notifications are posted through the function the program installs
// (PostMessageA); it may be called on the audio thread.

#include "platform/base/WinTypes.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

MCIERROR mciSendStringA(LPCSTR command, LPSTR returnBuffer, UINT returnLength, HWND callback);
// Copies the text of an error into the buffer (cut to fit). FALSE for a
// number that is not an error of this interface, or for no buffer.
BOOL mciGetErrorStringA(MCIERROR error, LPSTR buffer, UINT length);

namespace mci {

using PostFn = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

void SetNotificationPoster(PostFn post);
// Starts creating the synthesizer and reading the SoundFont's tables in the
// background, so that the first play sounds at once. A program calls it once
// its window is on the screen: nothing of the SoundFont is read before.
void WarmUp();
// The sound settings file has changed: the song played next, and every one
// after it, is played with the new settings (a new SoundFont, for one).
void ReloadSoundSettings();
// Closes every device (pending notifications are aborted), stops the audio
// and frees the synthesizer. Commands may be sent again afterwards.
void Shutdown();

// Tests and benchmarks reach further through MciSystem (MciSystem.h).

}  // namespace mci
