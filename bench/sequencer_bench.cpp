// Figures of the sequencer, one per line as "sequencer_name: value unit":
//   soundfont_load_ms        creating the synthesizer and reading the tables
//                            of the SoundFont the sound settings choose (what
//                            WarmUp does after the first frame); samples are
//                            loaded by play, for the song it plays
//   real_audio_output        1 if an audio driver opened, 0 if the figures
//                            below come from offline rendering
//   play_command_ms          the play command itself (opens the audio driver)
//   play_to_first_sound_ms   from sending play to the first non-silent sample
//                            leaving the render function, plus the output
//                            buffer (period x periods / rate). Without a real
//                            driver the periods are rendered offline as fast
//                            as possible, so this is the command, the
//                            rendering up to the note and the buffer.
//   output_buffer_ms         period x periods / rate
//   playing_cpu_percent      process CPU over 5 s of a song of about 30
//                            voices; through the real driver, or offline the
//                            CPU needed per second of audio
//   floor_cpu_percent        the floor for it: FluidSynth alone, its own file
//                            player rendering the same song offline with the
//                            same SoundFont, in CPU per second of audio
//   playing_cpu_percent_light, floor_cpu_percent_light
//                            the same two for a melody of one voice
//   dropouts_under_load      times the sound server ran out of audio while
//                            the dense song played 5 s with another process
//                            keeping a core busy (real driver only)
//   stop_command_ms          the stop command (real driver only; the driver
//                            is deleted in the background)
//   stopped_cpu_percent      process CPU over 2 s after stop (real driver only:
//                            the driver is closed, so this should be ~0)
//   close_open_play_ms       the three commands the program sends between two
//                            songs (real driver only)
//   soundfont_cold_read_mb   how much of the SoundFont is in the page cache
//                            after a song of ten instruments and drums has
//                            played its first second, the file having been
//                            dropped from the cache before the synthesizer
//                            was made: what a cold start reads of it
//   soundfont_size_mb        the SoundFont's size, for comparison
//   open_1m_events_ms        the open command for a file of a million events
//                            (reading it and finding the presets it selects),
//                            the median of five
//   sound_module_ns_per_event  the sound module's own cost, per event, of
//                            taking that file's events (as the scan at open
//                            does, with nothing behind it), the median of five
// The song is built here; nothing is read from outside but the SoundFont.

#include "platform/mci/Mci.h"
#include "platform/mci/MciSystem.h"
#include "platform/mci/PresetScan.h"
#include "platform/mci/PulseStream.h"
#include "platform/mci/SmfReader.h"
#include "platform/mci/Synthesizer.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
}

void PutVarLen(Bytes& out, std::uint32_t value) {
  Bytes reversed{static_cast<std::uint8_t>(value & 0x7F)};
  while ((value >>= 7) != 0) reversed.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
  out.insert(out.end(), reversed.rbegin(), reversed.rend());
}

void Put32(Bytes& out, std::uint32_t v) {
  Put(out, {int(v >> 24), int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)});
}

// A format 0 file of one track, 480 ticks a quarter note.
Bytes FormatZeroFile(const Bytes& track) {
  Bytes file;
  Put(file, {'M', 'T', 'h', 'd'});
  Put32(file, 6);
  Put(file, {0, 0, 0, 1, 480 >> 8, 480 & 255});
  Put(file, {'M', 'T', 'r', 'k'});
  Put32(file, static_cast<std::uint32_t>(track.size()));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

// A track built event by event, and the format 0 file that holds it.
struct Track {
  Bytes bytes;
  void Event(std::uint32_t delta, std::initializer_list<int> event) {
    PutVarLen(bytes, delta);
    Put(bytes, event);
  }
  // Ends the track and makes the file.
  Bytes File() {
    Event(0, {0xFF, 0x2F, 0x00});
    return FormatZeroFile(bytes);
  }
};

// Twelve seconds at 120 bpm: strings, piano chords, bass and drums, held so
// that about thirty voices sound at once.
Bytes BenchSong() {
  Track track;
  const auto event = [&track](std::uint32_t delta, std::initializer_list<int> bytes) {
    track.Event(delta, bytes);
  };
  event(0, {0xC0, 48});
  event(0, {0xC1, 0});
  event(0, {0xC2, 33});
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int bar = 0; bar < 6; ++bar) {
    const int* chord = chords[bar % 4];
    for (int n = 0; n < 3; ++n) event(0, {0x90, chord[n], 70});
    event(0, {0x92, chord[0] - 24, 100});
    for (int beat = 0; beat < 4; ++beat) {
      for (int n = 0; n < 3; ++n) event(0, {0x91, chord[n] + 12, 90});
      event(0, {0x99, beat % 2 == 0 ? 36 : 38, 110});
      event(0, {0x99, 42, 80});
      event(240, {0x99, 42, 70});
      for (int n = 0; n < 3; ++n) event(n == 0 ? 240 : 0, {0x81, chord[n] + 12, 0});
    }
    for (int n = 0; n < 3; ++n) event(0, {0x80, chord[n], 0});
    event(0, {0x82, chord[0] - 24, 0});
  }
  return track.File();
}

// Twelve seconds of a flute melody, one note at a time.
Bytes LightSong() {
  Track track;
  const auto event = [&track](std::uint32_t delta, std::initializer_list<int> bytes) {
    track.Event(delta, bytes);
  };
  event(0, {0xC0, 73});
  const int melody[8] = {72, 74, 76, 77, 79, 77, 76, 74};
  for (int beat = 0; beat < 48; ++beat) {
    const int key = melody[beat % 8];
    event(0, {0x90, key, 90});
    event(220, {0x80, key, 0});
    event(20, {0xB0, 1, beat % 16});
  }
  return track.File();
}

// Two seconds of ten instruments on ten channels, and drums.
Bytes TenInstrumentSong() {
  Track track;
  const auto event = [&track](std::uint32_t delta, std::initializer_list<int> bytes) {
    track.Event(delta, bytes);
  };
  const int programs[10] = {0, 24, 33, 48, 56, 65, 73, 81, 89, 11};
  const auto channel = [](int part) { return part < 9 ? part : 10; };
  for (int part = 0; part < 10; ++part) event(0, {0xC0 | channel(part), programs[part]});
  for (int step = 0; step < 8; ++step) {
    for (int part = 0; part < 10; ++part) {
      event(0, {0x90 | channel(part), 48 + part * 3 + step, 90});
    }
    event(0, {0x99, 36 + step % 4, 100});
    for (int part = 0; part < 10; ++part) {
      event(part == 0 ? 240 : 0, {0x80 | channel(part), 48 + part * 3 + step, 0});
    }
  }
  return track.File();
}

// Drops the file's pages from the page cache, as if the machine had just
// started.
void EvictFromPageCache(const char* path) {
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return;
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
}

// The file's size, and how much of it is in the page cache, in megabytes.
std::pair<double, double> FileAndCachedMegabytes(const char* path) {
  const int fd = open(path, O_RDONLY);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || info.st_size == 0) {
    if (fd >= 0) close(fd);
    return {0, 0};
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return {0, 0};
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((size + page - 1) / page);
  std::size_t cached = 0;
  if (mincore(map, size, resident.data()) == 0) {
    for (unsigned char r : resident) cached += (r & 1) != 0 ? page : 0;
  }
  munmap(map, size);
  return {static_cast<double>(size) / 1e6, static_cast<double>(cached) / 1e6};
}

// A million events, as the densest real files have them: notes on all
// sixteen channels with running status, a controller or a program change now
// and then, and a GS system exclusive message every few thousand events.
Bytes MillionEventSong() {
  Bytes track;
  std::uint32_t seed = 1;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>(seed >> 16);
  };
  int events = 0;
  int lastStatus = -1;
  while (events < 1000000) {
    const int channel = next() % 16;
    const int kind = next() % 64;
    PutVarLen(track, static_cast<std::uint32_t>(next() % 4));
    if (events % 4096 == 0) {
      // GS: part 11 a rhythm part, then back; with its checksum.
      const int value = (events / 4096) % 2;
      Put(track, {0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12, 0x40, 0x1A, 0x15, value,
                  (128 - (0x40 + 0x1A + 0x15 + value) % 128) % 128, 0xF7});
      lastStatus = -1;
    } else {
      int status = 0x90 | channel;
      Bytes data = {static_cast<std::uint8_t>(next() % 128),
                    static_cast<std::uint8_t>(1 + next() % 127)};
      if (kind == 0) {
        status = 0xC0 | channel;
        data.pop_back();
      } else if (kind < 4) {
        status = 0xB0 | channel;
        data[0] = kind == 1 ? 0 : 7;
      }
      if (status != lastStatus) Put(track, {status});
      lastStatus = status;
      track.insert(track.end(), data.begin(), data.end());
    }
    ++events;
  }
  Put(track, {0x00, 0xFF, 0x2F, 0x00});
  return FormatZeroFile(track);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds() {
  return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

void WriteFile(const char* path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// What synthesis alone costs: FluidSynth with its own file player renders
// the file offline, as its command line's fast render does, at 44.1 kHz in
// blocks of 512 frames. The first pass loads what the song needs; the
// second is measured. In percent of a core per second of audio.
double FloorCpuPercent(const char* file, const char* soundFont) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  double percent = -1;
  if (fluid_synth_sfload(synth, soundFont, 1) != FLUID_FAILED) {
    std::vector<float> left(512);
    std::vector<float> right(512);
    for (int pass = 0; pass < 2; ++pass) {
      fluid_player_t* player = new_fluid_player(synth);
      fluid_player_add(player, file);
      fluid_player_play(player);
      const double cpu0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      long frames = 0;
      while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
        fluid_synth_write_float(synth, 512, left.data(), 0, 1, right.data(), 0, 1);
        frames += 512;
      }
      const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
      delete_fluid_player(player);
      if (frames > 0) percent = 100.0 * cpu / (static_cast<double>(frames) / 44100.0);
    }
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return percent;
}

// Keeps one core busy in another process until stopped.
pid_t StartLoad() {
  const pid_t pid = fork();
  if (pid == 0) {
    std::atomic<unsigned long> spins{0};
    for (;;) spins.fetch_add(1, std::memory_order_relaxed);
  }
  return pid;
}

void StopLoad(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Process CPU, in percent of a core, while the song that plays goes on for
// the time given.
double PlayingCpuPercent(std::chrono::seconds time) {
  const double cpu0 = ProcessCpuSeconds();
  const auto wall0 = Clock::now();
  std::this_thread::sleep_for(time);
  return 100.0 * (ProcessCpuSeconds() - cpu0) / (Ms(Clock::now() - wall0) / 1000.0);
}

// The first non-silent sample, seen from the render function's thread.
std::mutex g_mutex;
std::condition_variable g_heard;
bool g_sounded = false;
Clock::time_point g_soundedAt;

void Observe(const float* left, const float* right, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (std::fabs(left[i]) > 1e-4f || std::fabs(right[i]) > 1e-4f) {
      std::lock_guard lock(g_mutex);
      if (!g_sounded) {
        g_sounded = true;
        g_soundedAt = Clock::now();
        g_heard.notify_all();
      }
      return;
    }
  }
}

void Print(const char* name, double value, const char* unit) {
  // Prefixed, so that these figures of the sequencer alone stand apart
  // from the whole program's figures of the same name.
  std::printf("sequencer_%s: %.2f %s\n", name, value, unit);
}

}  // namespace

int main() {
  char path[] = "/tmp/sequencer_bench_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 1;
  close(fd);
  WriteFile(path, BenchSong());
  // The SoundFont the bench's sound settings name; the floor uses it too.
  const char* soundFont = std::getenv("VUSK_BENCH_SOUNDFONT");
  if (soundFont == nullptr) soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  const std::string open = std::string("open \"") + path + "\" type sequencer alias bench";

  const auto loadStart = Clock::now();
  mci::WarmUp();
  // A play of a song that ends at once waits for the warm-up and nothing else.
  if (mciSendStringA(open.c_str(), nullptr, 0, nullptr) != 0) return 1;
  mci::MciSystem::Instance().UseOfflineRendering(true);
  mciSendStringA("play bench", nullptr, 0, nullptr);
  mciSendStringA("stop bench", nullptr, 0, nullptr);
  mci::MciSystem::Instance().UseOfflineRendering(false);
  Print("soundfont_load_ms", Ms(Clock::now() - loadStart), "ms");

  const double bufferMs = 1000.0 * mci::Synthesizer::kPeriodSize * mci::Synthesizer::kPeriods /
                          mci::MciSystem::Instance().SampleRate();
  mci::MciSystem::Instance().ObserveRendering(&Observe);

  const auto playStart = Clock::now();
  const MCIERROR played = mciSendStringA("play bench", nullptr, 0, nullptr);
  const auto playReturned = Clock::now();
  if (played == 0) {
    Print("real_audio_output", 1, "flag");
    Print("play_command_ms", Ms(playReturned - playStart), "ms");
    {
      std::unique_lock lock(g_mutex);
      g_heard.wait_for(lock, std::chrono::seconds(5), [] { return g_sounded; });
    }
    Print("play_to_first_sound_ms", Ms(g_soundedAt - playStart) + bufferMs, "ms");
    Print("output_buffer_ms", bufferMs, "ms");
    Print("playing_cpu_percent", PlayingCpuPercent(std::chrono::seconds(5)), "%");
    Print("floor_cpu_percent", FloorCpuPercent(path, soundFont), "%");
    const auto stopStart = Clock::now();
    mciSendStringA("stop bench", nullptr, 0, nullptr);
    Print("stop_command_ms", Ms(Clock::now() - stopStart), "ms");
    const double cpu1 = ProcessCpuSeconds();
    const auto wall1 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Print("stopped_cpu_percent",
          100.0 * (ProcessCpuSeconds() - cpu1) / (Ms(Clock::now() - wall1) / 1000.0), "%");
    // What the program sends between two songs.
    const auto changeStart = Clock::now();
    mciSendStringA("close bench", nullptr, 0, nullptr);
    mciSendStringA(open.c_str(), nullptr, 0, nullptr);
    mciSendStringA("play bench", nullptr, 0, nullptr);
    Print("close_open_play_ms", Ms(Clock::now() - changeStart), "ms");
    mciSendStringA("stop bench", nullptr, 0, nullptr);

    // Another process keeps a core busy while the dense song plays.
    mciSendStringA("play bench", nullptr, 0, nullptr);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const unsigned long long dropouts0 = mci::PulseStream::Dropouts();
    const pid_t load = StartLoad();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    StopLoad(load);
    Print("dropouts_under_load", static_cast<double>(mci::PulseStream::Dropouts() - dropouts0),
          "count");
    mciSendStringA("close bench", nullptr, 0, nullptr);

    // A melody of one voice.
    WriteFile(path, LightSong());
    mciSendStringA(open.c_str(), nullptr, 0, nullptr);
    mciSendStringA("play bench", nullptr, 0, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Print("playing_cpu_percent_light", PlayingCpuPercent(std::chrono::seconds(5)), "%");
    mciSendStringA("stop bench", nullptr, 0, nullptr);
    Print("floor_cpu_percent_light", FloorCpuPercent(path, soundFont), "%");
  } else {
    // No audio output here: the same render function, run offline.
    Print("real_audio_output", 0, "flag");
    mci::MciSystem::Instance().UseOfflineRendering(true);
    const auto start = Clock::now();
    mciSendStringA("play bench", nullptr, 0, nullptr);
    Print("play_command_ms", Ms(Clock::now() - start), "ms");
    while (!g_sounded)
      mci::MciSystem::Instance().RenderFrames(mci::Synthesizer::kPeriodSize, nullptr, nullptr);
    Print("play_to_first_sound_ms", Ms(g_soundedAt - start) + bufferMs, "ms");
    Print("output_buffer_ms", bufferMs, "ms");
    const int rate = mci::MciSystem::Instance().SampleRate();
    const double cpu0 = ProcessCpuSeconds();
    for (int i = 0; i < 5 * rate / mci::Synthesizer::kPeriodSize; ++i) {
      mci::MciSystem::Instance().RenderFrames(mci::Synthesizer::kPeriodSize, nullptr, nullptr);
    }
    Print("playing_cpu_percent", 100.0 * (ProcessCpuSeconds() - cpu0) / 5.0, "%");
    mciSendStringA("stop bench", nullptr, 0, nullptr);
  }
  mci::MciSystem::Instance().ObserveRendering(nullptr);
  mciSendStringA("close bench", nullptr, 0, nullptr);

  const Bytes large = MillionEventSong();
  WriteFile(path, large);
  std::vector<double> opens;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    if (mciSendStringA(open.c_str(), nullptr, 0, nullptr) != 0) return 1;
    opens.push_back(Ms(Clock::now() - start));
    mciSendStringA("close bench", nullptr, 0, nullptr);
  }
  Print("open_1m_events_ms", Median(opens), "ms");
  mci::MidiSong parsed;
  if (mci::SmfReader::Read(large, parsed) != mci::SmfStatus::Ok) return 1;
  std::vector<double> perEvent;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    const std::vector<mci::PresetUse> uses = mci::ScanPresets(parsed);
    perEvent.push_back(Ms(Clock::now() - start) * 1e6 / static_cast<double>(parsed.events.size()));
    if (uses.empty()) return 1;
  }
  Print("sound_module_ns_per_event", Median(perEvent), "ns");

  // A cold start: the synthesizer made anew with the SoundFont out of the
  // page cache, and a song of ten instruments played offline for a second.
  mci::Shutdown();
  EvictFromPageCache(soundFont);
  WriteFile(path, TenInstrumentSong());
  mci::MciSystem::Instance().UseOfflineRendering(true);
  if (mciSendStringA(open.c_str(), nullptr, 0, nullptr) == 0 &&
      mciSendStringA("play bench", nullptr, 0, nullptr) == 0) {
    for (int i = 0; i < mci::MciSystem::Instance().SampleRate() / mci::Synthesizer::kPeriodSize;
         ++i) {
      mci::MciSystem::Instance().RenderFrames(mci::Synthesizer::kPeriodSize, nullptr, nullptr);
    }
    const auto [size, cached] = FileAndCachedMegabytes(soundFont);
    Print("soundfont_cold_read_mb", cached, "MB");
    Print("soundfont_size_mb", size, "MB");
  }
  mci::Shutdown();
  unlink(path);
  return 0;
}
