#include "platform/mci/MciSystem.h"

#include "platform/base/AsciiCase.h"
#include "platform/base/Utf8.h"
#include "platform/mci/MidiFileLoader.h"

#include <iconv.h>

#include <cstdio>
#include <exception>
#include <set>
#include <string_view>
#include <system_error>

namespace mci {
namespace {

// A song's name as the file gives it: UTF-8 when it is that, else read as
// Shift_JIS (the Japanese files' own encoding), else nothing.
std::string SongNameAsUtf8(const std::string& raw) {
  if (raw.empty()) return {};
  if (base::IsValidUtf8(raw)) return raw;
  iconv_t convert = iconv_open("UTF-8", "CP932");
  if (convert == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = raw;
  std::string out(raw.size() * 3 + 4, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t fromLeft = in.size();
  std::size_t toLeft = out.size();
  const std::size_t done = iconv(convert, &from, &fromLeft, &to, &toLeft);
  iconv_close(convert);
  if (done == static_cast<std::size_t>(-1) || fromLeft != 0) return {};
  out.resize(out.size() - toLeft);
  return out;
}

// The notification of a command carried out, if it asked for one.
void NotifyDone(const Command& command, HWND callback, DWORD deviceId,
                std::vector<Notice>& notices) {
  if (command.Has(Keyword::Notify)) {
    notices.push_back({callback, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(deviceId)});
  }
}

}  // namespace

MciSystem& MciSystem::Instance() {
  static MciSystem instance;
  return instance;
}

MciSystem::MciSystem()
    : m_sequencer(&MciSystem::PostFromSequencer), m_output(&MciSystem::GraceClosed, this) {}

void MciSystem::GraceClosed(void* self) {
  auto* system = static_cast<MciSystem*>(self);
  std::lock_guard lock(system->m_mutex);
  system->m_sequencer.ForgetFinishing();
  system->ReleaseLaterIfSilent();
}

void MciSystem::ReleaseLaterIfSilent() {
  if (m_output.IsOpen() || m_sequencer.IsPlaying()) return;
  // Without a thread to wait, the samples are let go at once.
  if (m_presetLinger <= std::chrono::milliseconds::zero() ||
      !m_release.SetLocked(DeadlineThread::Clock::now() + m_presetLinger)) {
    ReleaseIfSilent();
  }
}

bool MciSystem::ExpirePresetLinger() {
  return m_release.ExpireNow();
}

void MciSystem::UsePresetLinger(std::optional<std::chrono::milliseconds> linger) {
  std::lock_guard lock(m_mutex);
  m_presetLinger = linger.value_or(kPresetLinger);
}

std::vector<PresetKey> MciSystem::Needs(const Device& device) const {
  // The scan includes the power-on defaults that every reset of the
  // synthesizer, at each play and stop, selects.
  return m_synthesizer.Resolve(device.presets);
}

void MciSystem::ReleaseUnneeded() {
  // A closed song that still sounds its end keeps its presets until then.
  if (!m_sequencer.IsFinishing()) m_finishingPresets.clear();
  std::set<PresetKey> keep(m_finishingPresets.begin(), m_finishingPresets.end());
  for (const Device* device : m_devices.All()) {
    for (const PresetKey& key : Needs(*device)) keep.insert(key);
  }
  m_synthesizer.Release(keep);
}

void MciSystem::ReleaseIfSilent() {
  if (m_output.IsOpen() || m_sequencer.IsPlaying()) return;
  ReleaseUnneeded();
  m_synthesizer.ClearChannels();
}

std::vector<std::string> MciSystem::Drivers() const {
  if (!m_drivers.empty()) return m_drivers;
  // PulseAudio first (PipeWire desktops serve it too), then ALSA, then SDL.
  // FluidSynth's SDL driver opens only in a process that has initialised
  // SDL's audio itself, which this program does not; it is tried last so
  // that a build whose host does so gets it without a change here. The
  // sound settings' driver goes before them all.
  std::vector<std::string> drivers = {"pulseaudio", "alsa", "sdl2"};
  const std::string preferred = m_synthesizer.PreferredDriver();
  if (!preferred.empty()) {
    std::erase(drivers, preferred);
    drivers.insert(drivers.begin(), preferred);
  }
  return drivers;
}

MciSystem::~MciSystem() {
  // At process exit the program's windows and queue may already be gone, so
  // the notifications that closing would give are dropped.
  std::vector<Notice> dropped;
  {
    std::lock_guard lock(m_mutex);
    Teardown(dropped);
  }
}

void MciSystem::PostFromSequencer(const Notice& notice) {
  Instance().Post({notice});
}

void MciSystem::Post(const std::vector<Notice>& notices) const {
  const PostFn post = m_poster.load();
  if (post == nullptr) return;
  for (const Notice& notice : notices) {
    if (notice.window != nullptr) post(notice.window, MM_MCINOTIFY, notice.flag, notice.deviceId);
  }
}

// A new command is one row here and the member it names.
std::span<const CommandRow> MciSystem::Commands() {
  static constexpr KeywordSyntax kOpen[] = {{"type", Keyword::Type, ArgKind::Value},
                                            {"alias", Keyword::Alias, ArgKind::Value},
                                            {"notify", Keyword::Notify, ArgKind::Flag}};
  static constexpr KeywordSyntax kNotify[] = {{"notify", Keyword::Notify, ArgKind::Flag}};
  static constexpr KeywordSyntax kStatus[] = {{"mode", Keyword::Mode, ArgKind::Item},
                                              {"length", Keyword::Length, ArgKind::Item},
                                              {"position", Keyword::Position, ArgKind::Item}};
  static constexpr KeywordSyntax kInfo[] = {{"name", Keyword::Name, ArgKind::Item}};
  static constexpr CommandRow kCommands[] = {
      {"open", kOpen, &MciSystem::Open},
      {"play", kNotify, &MciSystem::Play},
      {"stop", kNotify, &MciSystem::Stop},
      {"close", kNotify, &MciSystem::Close},
      {"status", kStatus, nullptr, &MciSystem::Status},
      {"info", kInfo, nullptr, &MciSystem::Info},
  };
  return kCommands;
}

MCIERROR MciSystem::Execute(const char* text, char* returnBuffer, UINT returnLength,
                            HWND callback) {
  CopyText({}, returnBuffer, returnLength);
  std::string result;
  std::vector<Notice> notices;
  Error error = Error::None;
  try {
    Command command;
    const CommandRow* row = nullptr;
    error = CommandParser::Parse(text, Commands(), command, row);
    if (error == Error::None) {
      std::lock_guard lock(m_mutex);
      error = row->action ? (this->*row->action)(command, callback, notices)
                          : (this->*row->query)(command, result);
    }
  } catch (const std::exception&) {
    // Only running out of memory can throw here; the command fails and
    // whatever it had finished stays valid.
    error = Error::InternalError;
  }
  // Posting happens outside the lock so that a poster may do as it likes.
  Post(notices);
  if (error == Error::None) CopyText(result, returnBuffer, returnLength);
  return ToNumber(error);
}

Error MciSystem::Open(const Command& command, HWND callback, std::vector<Notice>& notices) {
  if (command.Has(Keyword::Type) &&
      !base::EqualsIgnoringAsciiCase(command.Value(Keyword::Type), "sequencer")) {
    return Error::UnsupportedDeviceType;
  }
  const std::string& alias =
      command.Has(Keyword::Alias) ? command.Value(Keyword::Alias) : command.device;
  if (alias.empty()) return Error::MissingArgument;
  if (m_devices.Find(alias) != nullptr) return Error::DuplicateAlias;

  auto song = std::make_shared<MidiSong>();
  if (const Error error = MidiFileLoader::Load(command.device, *song); error != Error::None) {
    return error;
  }
  const Device* device = m_devices.Add(alias, command.device, std::move(song));
  if (device == nullptr) return Error::InternalError;
  NotifyDone(command, callback, device->id, notices);
  return Error::None;
}

Error MciSystem::EnsureSynthesizer() {
  if (const Error error = m_synthesizer.WaitReady(); error != Error::None) return error;
  m_sequencer.Attach(m_synthesizer.Synth(), m_synthesizer.SampleRate());
  return Error::None;
}

Error MciSystem::Play(const Command& command, HWND callback, std::vector<Notice>& notices) {
  const Device* device = m_devices.Find(command.device);
  if (device == nullptr) return Error::UnknownAlias;
  if (m_settingsChanged && !m_sequencer.IsPlaying() && !m_sequencer.IsFinishing()) {
    // New sound settings: the next song is played by a synthesizer made
    // with them.
    m_settingsChanged = false;
    DestroySynthesizer();
  }
  if (const Error error = EnsureSynthesizer(); error != Error::None) return error;

  // The output opens before the song starts, so a failure leaves nothing
  // half started; until the song starts, the output renders only what may
  // still be sounding from before. An output kept open after the last song
  // is taken over here. The song's samples are loaded first, here and not
  // on the audio thread.
  if (!m_sequencer.EndsAtOnce(*device->song)) {
    m_release.CancelLocked();
    m_synthesizer.Hold(Needs(*device));
    ReleaseUnneeded();
    if (m_offline) {
      m_output.OpenWithoutDriver();
    } else if (const Error error = m_output.Open(
                   m_synthesizer.Settings(), &Sequencer::RenderCallback, &m_sequencer, Drivers());
               error != Error::None) {
      std::string tried;
      for (const std::string& driver : Drivers()) tried += (tried.empty() ? "" : ", ") + driver;
      std::fprintf(stderr, "vusk: no audio output could be opened (tried %s)\n", tried.c_str());
      CloseOutputIfIdle();
      return error;
    }
    // The sequencer counts time in frames of the rate the output runs at.
    m_sequencer.Attach(m_synthesizer.Synth(),
                       m_synthesizer.FollowOutputRate(m_output.DriverName()));
  }
  m_sequencer.Play(device->song, device->id, command.Has(Keyword::Notify) ? callback : nullptr,
                   notices);
  m_output.Start();
  // A song that ended at once is a song change like any other: the next
  // song may follow at once.
  CloseOutputLaterIfIdle();
  return Error::None;
}

Error MciSystem::Stop(const Command& command, HWND callback, std::vector<Notice>& notices) {
  const Device* device = m_devices.Find(command.device);
  if (device == nullptr) return Error::UnknownAlias;
  m_sequencer.Stop(device->id, notices);
  CloseOutputIfIdle();
  ReleaseLaterIfSilent();
  NotifyDone(command, callback, device->id, notices);
  return Error::None;
}

Error MciSystem::Close(const Command& command, HWND callback, std::vector<Notice>& notices) {
  const Device* device = m_devices.Find(command.device);
  if (device == nullptr) return Error::UnknownAlias;
  const DWORD id = device->id;
  m_sequencer.Unload(id, notices);
  if (m_sequencer.IsFinishing()) m_finishingPresets = Needs(*device);
  m_devices.Remove(command.device);
  CloseOutputLaterIfIdle();
  ReleaseLaterIfSilent();
  NotifyDone(command, callback, id, notices);
  return Error::None;
}

Error MciSystem::Status(const Command& command, std::string& result) {
  const Device* device = m_devices.Find(command.device);
  if (device == nullptr) return Error::UnknownAlias;
  if (command.Has(Keyword::Mode)) {
    result = m_sequencer.IsPlaying(device->id) ? "playing" : "stopped";
  } else if (command.Has(Keyword::Length)) {
    result = std::to_string(device->song->lengthUs / 1000);
  } else {
    result = std::to_string(m_sequencer.PositionUs(device->id) / 1000);
  }
  return Error::None;
}

Error MciSystem::Info(const Command& command, std::string& result) {
  const Device* device = m_devices.Find(command.device);
  if (device == nullptr) return Error::UnknownAlias;
  result = SongNameAsUtf8(device->song->name);
  return Error::None;
}

void MciSystem::CloseOutputIfIdle() {
  // Closing waits for the driver's thread to leave the render function, so
  // any notification it was posting has been posted when this returns.
  if (!m_sequencer.IsPlaying()) m_output.Close();
}

void MciSystem::CloseOutputLaterIfIdle() {
  // A closed song sounding its end keeps the output that much longer.
  if (!m_sequencer.IsPlaying()) {
    m_output.CloseAfter(m_outputCloseGrace + std::chrono::microseconds(m_sequencer.FinishingUs()));
  }
}

void MciSystem::Teardown(std::vector<Notice>& notices) {
  for (const Device* device : m_devices.All()) m_sequencer.Unload(device->id, notices);
  m_devices.Clear();
  m_release.CancelLocked();
  DestroySynthesizer();
}

void MciSystem::DestroySynthesizer() {
  // Every driver must be gone before the synthesizer and its settings are.
  m_output.Drain();
  m_sequencer.Detach();
  m_synthesizer.Destroy();
}

void MciSystem::WarmUp() {
  std::lock_guard lock(m_mutex);
  m_synthesizer.StartWarmUp();
}

void MciSystem::Shutdown() {
  std::vector<Notice> notices;
  {
    std::lock_guard lock(m_mutex);
    Teardown(notices);
  }
  Post(notices);
}

void MciSystem::UseSoundFont(const std::string& path) {
  std::lock_guard lock(m_mutex);
  m_synthesizer.SetSoundFontPath(path);
}

void MciSystem::ReloadSoundSettings() {
  std::lock_guard lock(m_mutex);
  m_settingsChanged = true;
}

void MciSystem::UsePresetHolding(bool on) {
  std::lock_guard lock(m_mutex);
  m_synthesizer.SetHolding(on);
}

namespace {

// Presets as "bank:program", in the order of the keys, each once.
std::vector<std::string> Names(const std::set<PresetKey>& keys) {
  std::vector<std::string> names;
  names.reserve(keys.size());
  for (const PresetKey& key : keys) {
    names.push_back(std::to_string(key.bank) + ":" + std::to_string(key.program));
  }
  return names;
}

}  // namespace

std::vector<std::string> MciSystem::HeldPresets() {
  std::lock_guard lock(m_mutex);
  return Names(m_synthesizer.Held());
}

std::vector<std::string> MciSystem::SelectedPresets() const {
  const std::vector<PresetKey> selections = m_sequencer.Selections();
  return Names({selections.begin(), selections.end()});
}

void MciSystem::UseOfflineRendering(bool offline) {
  std::lock_guard lock(m_mutex);
  // An output of the other kind, kept open after a song, must not be taken
  // over by the next play.
  if (offline != m_offline) m_output.Close();
  m_offline = offline;
}

void MciSystem::UseOutputCloseGrace(std::optional<std::chrono::milliseconds> grace) {
  std::lock_guard lock(m_mutex);
  m_outputCloseGrace = grace.value_or(kOutputCloseGrace);
}

void MciSystem::UseAudioDrivers(const std::vector<std::string>& drivers) {
  std::lock_guard lock(m_mutex);
  m_drivers = drivers;
}

void MciSystem::RenderFrames(int frames, float* left, float* right) {
  if (frames <= 0) return;
  // A buffer the caller did not give is made here; rendering adds to what
  // is in the buffers, so they start as silence.
  std::vector<float> scratch[2];
  float* out[2] = {left, right};
  for (int i = 0; i < 2; ++i) {
    if (out[i] == nullptr) {
      scratch[i].resize(static_cast<std::size_t>(frames));
      out[i] = scratch[i].data();
    }
    std::fill(out[i], out[i] + frames, 0.0f);
  }
  m_sequencer.Render(frames, 0, nullptr, 2, out);
}

int MciSystem::SampleRate() {
  std::lock_guard lock(m_mutex);
  return m_synthesizer.SampleRate();
}

std::string MciSystem::OpenAudioDriver() {
  std::lock_guard lock(m_mutex);
  return m_output.DriverName();
}

}  // namespace mci
