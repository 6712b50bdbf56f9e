/*
 * The exported functions are thin forwarders. Each one passes its call straight to the single
 * MciSystem instance, and error texts are looked up here.
 */
#include "platform/mci/Mci.h"

#include "platform/mci/MciError.h"
#include "platform/mci/MciSystem.h"
#include "platform/mci/PulseStream.h"

MCIERROR mciSendStringA(LPCSTR command, LPSTR returnBuffer, UINT returnLength, HWND callback) {
  return mci::MciSystem::Instance().Execute(command, returnBuffer, returnLength, callback);
}

BOOL mciGetErrorStringA(MCIERROR error, LPSTR buffer, UINT length) {
  if (buffer == nullptr || length == 0) return FALSE;
  const std::string_view text = mci::ErrorText(error);
  mci::CopyText(text, buffer, length);
  // Returns FALSE when ErrorText has no text for the number, after copying what it returned.
  return text.empty() ? FALSE : TRUE;
}

namespace mci {

void SetNotificationPoster(PostFn post) {
  MciSystem::Instance().SetPoster(post);
}
void WarmUp() {
  MciSystem::Instance().WarmUp();
}
void Shutdown() {
  MciSystem::Instance().Shutdown();
}
void ReloadSoundSettings() {
  MciSystem::Instance().ReloadSoundSettings();
}

}  // namespace mci
