#include "platform/mci/AudioOutput.h"

#include <fluidsynth.h>

#include <algorithm>
#include <system_error>

namespace mci {

AudioOutput::~AudioOutput() {
  Drain();
  {
    std::lock_guard lock(m_mutex);
    m_closerQuit = true;
  }
  m_closerWake.notify_all();
  if (m_closer.joinable()) m_closer.join();
}

Error AudioOutput::Open(fluid_settings_t* settings, RenderFn render, void* data,
                        const std::vector<std::string>& drivers) {
  // Holding the lock while the driver is made keeps the closer thread from
  // seeing a half-opened output; the driver's thread never takes it.
  std::lock_guard lock(m_mutex);
  m_timedClose.CancelLocked();
  if (m_open != nullptr) return Error::None;
  if (settings == nullptr) return Error::InternalError;
  auto link = std::make_unique<Link>();
  link->render = render;
  link->data = data;
  for (const std::string& name : drivers) {
    if (name == "pulseaudio") {
      double rate = 44100.0;
      fluid_settings_getnum(settings, "synth.sample-rate", &rate);
      link->pulse = PulseStream::Open(static_cast<int>(rate), &AudioOutput::Callback, link.get());
    } else if (fluid_settings_setstr(settings, "audio.driver", name.c_str()) == FLUID_OK) {
      link->driver = new_fluid_audio_driver2(settings, &AudioOutput::Callback, link.get());
    }
    if (link->HasDriver()) {
      m_open = std::move(link);
      m_driverName = name;
      return Error::None;
    }
  }
  return Error::NoAudioOutput;
}

void AudioOutput::Start() {
  std::lock_guard lock(m_mutex);
  if (m_open != nullptr && m_open->pulse != nullptr) m_open->pulse->Start();
}

void AudioOutput::OpenWithoutDriver() {
  std::lock_guard lock(m_mutex);
  m_timedClose.CancelLocked();
  if (m_open != nullptr) return;
  m_open = std::make_unique<Link>();
  m_driverName = kNoDriverName;
}

int AudioOutput::Callback(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
  Link* link = static_cast<Link*>(data);
  // Not every driver hands over zeroed buffers, and rendering adds to them.
  for (int i = 0; i < nout; ++i) std::fill(out[i], out[i] + len, 0.0f);
  for (int i = 0; i < nfx; ++i) std::fill(fx[i], fx[i] + len, 0.0f);
  std::lock_guard lock(link->mutex);
  if (link->detached) return FLUID_OK;
  return link->render(link->data, len, nfx, fx, nout, out);
}

void AudioOutput::DetachLocked() {
  if (m_open == nullptr) return;
  {
    // Waits for a render in progress, including any notification it posts.
    std::lock_guard linkLock(m_open->mutex);
    m_open->detached = true;
  }
  m_driverName.clear();
  std::unique_ptr<Link> link = std::move(m_open);
  if (link->HasDriver()) {
    m_toDelete.push_back(std::move(link));
    m_closerWake.notify_all();
  }
  m_closerDone.notify_all();
}

bool AudioOutput::StartCloserLocked() {
  if (m_closer.joinable()) return true;
  try {
    m_closer = std::thread([this] { CloserLoop(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void AudioOutput::DeleteQueued(std::unique_lock<std::mutex>& lock) {
  std::vector<std::unique_ptr<Link>> batch = std::move(m_toDelete);
  m_toDelete.clear();
  lock.unlock();
  for (const std::unique_ptr<Link>& link : batch) {
    if (link->driver != nullptr) delete_fluid_audio_driver(link->driver);
    link->pulse.reset();
  }
  batch.clear();
  lock.lock();
}

void AudioOutput::Close() {
  std::unique_lock lock(m_mutex);
  m_timedClose.CancelLocked();
  DetachLocked();
  // Without a closer thread the deletion happens here, slow as it may be.
  if (!m_toDelete.empty() && !StartCloserLocked()) DeleteQueued(lock);
}

void AudioOutput::CloseAfter(Clock::duration grace) {
  {
    std::lock_guard lock(m_mutex);
    if (m_open == nullptr) return;
    // Without a thread for the timed close the output closes at once rather
    // than staying open with nobody to close it.
    if (grace > Clock::duration::zero() && m_timedClose.SetLocked(Clock::now() + grace)) return;
  }
  Close();
}

bool AudioOutput::ExpireGrace() {
  return m_timedClose.ExpireNow();
}

void AudioOutput::CloseOnTime(std::unique_lock<std::mutex>& lock) {
  // An Open or Close before the time cancelled it, under the same lock, so a
  // play that took the output over is never left without it.
  DetachLocked();
  if (!m_toDelete.empty() && !StartCloserLocked()) DeleteQueued(lock);
  if (m_onGraceClosed != nullptr) {
    lock.unlock();
    m_onGraceClosed(m_onGraceClosedData);
    lock.lock();
  }
  m_closerDone.notify_all();
}

bool AudioOutput::WaitClosed(Clock::duration limit) {
  std::unique_lock lock(m_mutex);
  return m_closerDone.wait_for(lock, limit, [this] { return m_open == nullptr; });
}

void AudioOutput::Drain() {
  Close();
  std::unique_lock lock(m_mutex);
  m_closerDone.wait(lock, [this] { return m_toDelete.empty() && !m_closerBusy; });
}

bool AudioOutput::IsOpen() const {
  std::lock_guard lock(m_mutex);
  return m_open != nullptr;
}

std::string AudioOutput::DriverName() const {
  std::lock_guard lock(m_mutex);
  return m_driverName;
}

void AudioOutput::CloserLoop() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    if (!m_toDelete.empty()) {
      m_closerBusy = true;
      DeleteQueued(lock);
      m_closerBusy = false;
      m_closerDone.notify_all();
      continue;
    }
    if (m_closerQuit) return;
    m_closerWake.wait(lock);
  }
}

}  // namespace mci
