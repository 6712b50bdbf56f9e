#include "platform/mci/Synthesizer.h"

#include "platform/fs/FileSystem.h"
#include "platform/mci/SoundSettings.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <fluidsynth.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace mci {
namespace {

std::atomic<std::uint64_t> g_reads{0};
std::atomic<std::uint64_t> g_readsWhileRendering{0};
thread_local int t_rendering = 0;

// The file functions every SoundFont is read through. The file is opened
// through the file-system seam, only if it is a regular file and without
// waiting: a pipe named as a SoundFont must not hold the synthesizer's
// creation, and Play with it. It is then read through a buffered stream,
// since the loader reads its tables a few bytes at a time.
void* OpenFile(const char* path) {
  const int fd = FileSystem::Current().OpenRegularForReading(path);
  if (fd < 0) return nullptr;
  // Only the tables and the samples of the presets a song selects are
  // read, each sample where it lies; the kernel's read-ahead would bring in
  // much of the rest of a large SoundFont with them.
  posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) FileSystem::Current().Close(fd);
  return file;
}

int ReadFile(void* buffer, fluid_long_long_t count, void* handle) {
  g_reads.fetch_add(1, std::memory_order_relaxed);
  if (t_rendering > 0) g_readsWhileRendering.fetch_add(1, std::memory_order_relaxed);
  if (count < 0) return FLUID_FAILED;
  const auto size = static_cast<std::size_t>(count);
  return std::fread(buffer, 1, size, static_cast<std::FILE*>(handle)) == size ? FLUID_OK
                                                                              : FLUID_FAILED;
}

int SeekFile(void* handle, fluid_long_long_t offset, int origin) {
  return fseeko(static_cast<std::FILE*>(handle), static_cast<off_t>(offset), origin) == 0
             ? FLUID_OK
             : FLUID_FAILED;
}

int CloseFile(void* handle) {
  return std::fclose(static_cast<std::FILE*>(handle)) == 0 ? FLUID_OK : FLUID_FAILED;
}

fluid_long_long_t TellFile(void* handle) {
  return static_cast<fluid_long_long_t>(ftello(static_cast<std::FILE*>(handle)));
}

// The rate of the JACK server FluidSynth's driver has connected to, asked
// through a short-lived client of our own; 0 if it cannot be asked. The JACK
// library is the one the driver loaded, found at run time, so the program
// does not depend on it.
int JackServerRate() {
  using ClientOpen = void* (*)(const char* name, int options, int* status, ...);
  using ClientClose = int (*)(void* client);
  using GetRate = std::uint32_t (*)(void* client);
  void* library = dlopen("libjack.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return 0;
  const auto open = reinterpret_cast<ClientOpen>(dlsym(library, "jack_client_open"));
  const auto close = reinterpret_cast<ClientClose>(dlsym(library, "jack_client_close"));
  const auto rate = reinterpret_cast<GetRate>(dlsym(library, "jack_get_sample_rate"));
  int result = 0;
  if (open != nullptr && close != nullptr && rate != nullptr) {
    constexpr int kNoStartServer = 0x01;
    int status = 0;
    if (void* client = open("vusk-rate", kNoStartServer, &status); client != nullptr) {
      result = static_cast<int>(rate(client));
      close(client);
    }
  }
  dlclose(library);
  return result;
}

void Report(const std::string& line) {
  std::fprintf(stderr, "vusk: %s\n", line.c_str());
}

}  // namespace

Synthesizer::RenderScope::RenderScope() {
  ++t_rendering;
}
Synthesizer::RenderScope::~RenderScope() {
  --t_rendering;
}

std::uint64_t Synthesizer::SoundFontReads() {
  return g_reads.load();
}
std::uint64_t Synthesizer::SoundFontReadsWhileRendering() {
  return g_readsWhileRendering.load();
}

Synthesizer::~Synthesizer() {
  Destroy();
}

void Synthesizer::SetSoundFontPath(std::string path) {
  std::lock_guard lock(m_mutex);
  m_soundFontPath = std::move(path);
}

std::string Synthesizer::PreferredDriver() const {
  std::lock_guard lock(m_mutex);
  return m_preferredDriver;
}

void Synthesizer::StartWarmUp() {
  std::lock_guard lock(m_mutex);
  if (m_state != State::Idle) return;
  m_state = State::Loading;
  try {
    m_thread = std::thread([this] { Create(); });
  } catch (const std::system_error&) {
    // No thread to be had: report the failure to whoever waits rather than
    // leave them waiting for a creation that never runs.
    m_state = State::Failed;
    m_error = Error::InternalError;
  }
}

Error Synthesizer::WaitReady() {
  StartWarmUp();
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_state == State::Ready || m_state == State::Failed; });
  return m_state == State::Ready ? Error::None : m_error;
}

void Synthesizer::Destroy() {
  std::thread thread;
  {
    std::lock_guard lock(m_mutex);
    thread = std::move(m_thread);
  }
  if (thread.joinable()) thread.join();
  std::lock_guard lock(m_mutex);
  if (m_synth != nullptr) delete_fluid_synth(m_synth);
  if (m_settings != nullptr) delete_fluid_settings(m_settings);
  m_synth = nullptr;
  m_settings = nullptr;
  m_held.clear();
  m_preferredDriver.clear();
  m_state = State::Idle;
  m_error = Error::None;
}

bool Synthesizer::LoadSoundFonts(fluid_synth_t* synth, const std::vector<std::string>& paths) {
  bool any = false;
  // Each load goes on top of the stack, so the bottom one is loaded first.
  // No channel is given a preset yet, so no sample is read here.
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
    // Checked here too, so that no loader of FluidSynth's is ever tried on
    // a file that is not one.
    const int fd = FileSystem::Current().OpenRegularForReading(it->c_str());
    if (fd < 0) {
      const int error = errno;
      Report("cannot load the SoundFont " + *it + ": " +
             (error == EINVAL ? std::string("not a regular file") : std::strerror(error)));
      continue;
    }
    FileSystem::Current().Close(fd);
    if (fluid_synth_sfload(synth, it->c_str(), 0) == FLUID_FAILED) {
      Report("cannot load the SoundFont " + *it);
    } else {
      any = true;
    }
  }
  return any;
}

void Synthesizer::Create() {
  std::string override;
  {
    std::lock_guard lock(m_mutex);
    override = m_soundFontPath;
  }
  Error error = Error::None;
  std::string driver;
  fluid_settings_t* settings = new_fluid_settings();
  fluid_synth_t* synth = nullptr;
  if (settings == nullptr) {
    error = Error::InternalError;
  } else {
    SoundPlaces places = SoundPlaces::FromEnvironment();
    char* fluidDefault = nullptr;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &fluidDefault) == FLUID_OK &&
        fluidDefault != nullptr) {
      places.fluidDefault = fluidDefault;
    }
    fluid_free(fluidDefault);
    SoundSettings sound;
    if (override.empty()) {
      std::vector<std::string> problems;
      sound = LoadSoundSettings(places, problems);
      for (const std::string& problem : problems) Report(problem);
    } else {
      sound.soundFonts = {override};
    }
    driver = sound.audioDriver;

    // More than 16 channels overflows inside FluidSynth 2.3. Samples are
    // loaded per preset (see Hold), never all at once.
    fluid_settings_setint(settings, "synth.midi-channels", 16);
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(settings, "synth.sample-rate", sound.sampleRate.value_or(kSampleRate));
    fluid_settings_setint(settings, "audio.period-size", kPeriodSize);
    fluid_settings_setint(settings, "audio.periods", kPeriods);
    if (sound.gain) fluid_settings_setnum(settings, "synth.gain", *sound.gain);
    if (sound.reverb) fluid_settings_setint(settings, "synth.reverb.active", *sound.reverb ? 1 : 0);
    if (sound.chorus) fluid_settings_setint(settings, "synth.chorus.active", *sound.chorus ? 1 : 0);
    synth = new_fluid_synth(settings);
    fluid_sfloader_t* loader = synth != nullptr ? new_fluid_defsfloader(settings) : nullptr;
    if (synth == nullptr || loader == nullptr) {
      if (loader != nullptr) delete_fluid_sfloader(loader);
      error = Error::InternalError;
    } else {
      fluid_sfloader_set_callbacks(loader, OpenFile, ReadFile, SeekFile, TellFile, CloseFile);
      // Added loaders are tried first; the synthesizer frees it.
      fluid_synth_add_sfloader(synth, loader);
      bool loaded = !sound.soundFonts.empty() && LoadSoundFonts(synth, sound.soundFonts);
      if (!loaded && override.empty()) {
        const std::vector<std::string> fallback = DefaultSoundFonts(places);
        if (!sound.soundFonts.empty() && !fallback.empty()) {
          Report("none of the SoundFonts of the sound settings loads; using " + fallback[0]);
        }
        if (fallback.empty()) {
          Report(
              "no SoundFont found: install a General MIDI SoundFont (such as the package "
              "fluid-soundfont-gm) or name one in " +
              places.UserFile());
        }
        loaded = !fallback.empty() && LoadSoundFonts(synth, fallback);
      }
      if (!loaded) error = Error::NoSoundFont;
    }
  }
  double rate = kSampleRate;
  if (settings != nullptr) fluid_settings_getnum(settings, "synth.sample-rate", &rate);

  std::lock_guard lock(m_mutex);
  m_settings = settings;
  m_synth = synth;
  m_preferredDriver = driver;
  m_sampleRate = static_cast<int>(rate);
  m_error = error;
  m_state = error == Error::None ? State::Ready : State::Failed;
  m_changed.notify_all();
}

std::vector<PresetKey> Synthesizer::Resolve(const std::vector<PresetUse>& uses) const {
  std::vector<PresetKey> keys;
  for (const PresetUse& use : uses) {
    if (const std::optional<PresetKey> key = SynthOutput::Resolve(m_synth, use)) {
      keys.push_back(*key);
    }
  }
  return keys;
}

int Synthesizer::FollowOutputRate(const std::string& driver) {
  if (m_synth == nullptr || m_settings == nullptr) return m_sampleRate;
  double rate = m_sampleRate;
  fluid_settings_getnum(m_settings, "synth.sample-rate", &rate);
  // FluidSynth's JACK driver sets the synthesizer to the server's rate but
  // leaves the setting as it was, and offers no way to read the rate back;
  // the server itself tells it.
  if (driver == "jack") {
    if (const int server = JackServerRate(); server > 0) rate = server;
  }
  const int frames = static_cast<int>(std::lround(rate));
  if (frames == m_sampleRate || frames <= 0) return m_sampleRate;
    // Deprecated because a change cuts what sounds and restarts the effects;
    // it happens only when an output opens, before anything plays. Where the
    // driver has made the change already, making it again changes nothing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  fluid_synth_set_sample_rate(m_synth, static_cast<float>(frames));
#pragma GCC diagnostic pop
  Report("the audio output runs at " + std::to_string(frames) + " frames a second");
  std::lock_guard lock(m_mutex);
  m_sampleRate = frames;
  return frames;
}

void Synthesizer::Hold(const std::vector<PresetKey>& presets) {
  if (m_synth == nullptr || !m_holding) return;
  for (const PresetKey& key : presets) {
    if (m_held.count(key) != 0) continue;
    if (fluid_synth_pin_preset(m_synth, key.soundFont, key.bank, key.program) == FLUID_OK) {
      m_held.insert(key);
    }
  }
}

void Synthesizer::Release(const std::set<PresetKey>& keep) {
  if (m_synth == nullptr) return;
  std::erase_if(m_held, [&](const PresetKey& key) {
    if (keep.count(key) != 0) return false;
    fluid_synth_unpin_preset(m_synth, key.soundFont, key.bank, key.program);
    return true;
  });
}

void Synthesizer::ClearChannels() {
  if (m_synth == nullptr) return;
  const int channels = fluid_synth_count_midi_channels(m_synth);
  for (int channel = 0; channel < channels; ++channel) fluid_synth_unset_program(m_synth, channel);
}

}  // namespace mci
