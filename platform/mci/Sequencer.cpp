#include "platform/mci/Sequencer.h"

#include "platform/mci/Synthesizer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>

namespace mci {
namespace {

// After the song has ended the synthesizer is still rendered while voices
// release and the reverb dies away; this long after the last voice, the
// output is silence and synthesis stops.
constexpr int kTailSeconds = 3;
constexpr int kMaxBuffers = 16;

}  // namespace

void Sequencer::Attach(fluid_synth_t* synth, int sampleRate) {
  std::lock_guard lock(m_mutex);
  if (synth != m_synth) {
    // The master volume scales the level the settings gave, not the gain
    // that the last song's master volume left.
    double gain = 0.2;
    if (synth != nullptr)
      fluid_settings_getnum(fluid_synth_get_settings(synth), "synth.gain", &gain);
    m_output.Attach(synth, static_cast<float>(gain));
  }
  m_synth = synth;
  m_sampleRate = sampleRate > 0 ? sampleRate : 44100;
}

void Sequencer::Detach() {
  std::lock_guard lock(m_mutex);
  m_synth = nullptr;
  m_finishing.reset();
  m_output.Attach(nullptr, 0.0f);
}

void Sequencer::RecordSelections(bool on) {
  std::lock_guard lock(m_mutex);
  m_selections.clear();
  m_output.RecordSelections(on ? &m_selections : nullptr);
}

std::vector<PresetKey> Sequencer::Selections() const {
  std::lock_guard lock(m_mutex);
  return m_selections;
}

std::int64_t Sequencer::FrameOf(std::int64_t us) const {
  // Split so that the product cannot overflow for any time the reader makes.
  return (us / 1000000) * m_sampleRate + (us % 1000000) * m_sampleRate / 1000000;
}

bool Sequencer::EndsAtOnce(const MidiSong& song) const {
  std::lock_guard lock(m_mutex);
  return song.events.empty() && FrameOf(song.lengthUs) == 0;
}

void Sequencer::Play(std::shared_ptr<const MidiSong> song, DWORD deviceId, HWND notifyWindow,
                     std::vector<Notice>& notices) {
  std::lock_guard lock(m_mutex);
  if (m_track.song != nullptr && m_deviceId == deviceId && m_playing) {
    if (notifyWindow != nullptr) {
      if (m_notifyWindow != nullptr) {
        notices.push_back({m_notifyWindow, MCI_NOTIFY_SUPERSEDED, static_cast<LPARAM>(deviceId)});
      }
      m_notifyWindow = notifyWindow;
    }
    return;
  }
  if (m_track.song != nullptr) StopLocked(notices);

  m_track = {std::move(song), 0, 0, 0};
  m_track.endFrame = FrameOf(m_track.song->lengthUs);
  m_deviceId = deviceId;
  m_announced = false;
  m_quietFrames = 0;
  if (m_track.song->events.empty() && m_track.endFrame == 0) {
    if (notifyWindow != nullptr) {
      notices.push_back({notifyWindow, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(deviceId)});
    }
    return;
  }
  // Each song starts from the module's power-on state: mode, programs,
  // controllers, tuning and master volume of the song before do not carry
  // over. A song that waits for a closed one's end powers on when it starts.
  if (m_synth != nullptr && !m_finishing) m_module.PowerOn();
  m_playing = true;
  m_notifyWindow = notifyWindow;
}

void Sequencer::StopLocked(std::vector<Notice>& notices) {
  if (m_notifyWindow != nullptr) {
    notices.push_back({m_notifyWindow, MCI_NOTIFY_ABORTED, static_cast<LPARAM>(m_deviceId)});
    m_notifyWindow = nullptr;
  }
  m_playing = false;
  m_track.nextEvent = 0;
  m_track.frame = 0;
  m_finishing.reset();
  // The system reset clears the reverb and chorus and resets the channels,
  // but it only releases the voices; cutting every sound after it silences
  // them at once. In the other order FluidSynth 2.3 lets the voices ring on.
  if (m_synth != nullptr) {
    fluid_synth_system_reset(m_synth);
    fluid_synth_all_sounds_off(m_synth, -1);
  }
}

void Sequencer::Stop(DWORD deviceId, std::vector<Notice>& notices) {
  std::lock_guard lock(m_mutex);
  if (m_track.song == nullptr || m_deviceId != deviceId) return;
  StopLocked(notices);
}

void Sequencer::Unload(DWORD deviceId, std::vector<Notice>& notices) {
  std::lock_guard lock(m_mutex);
  if (m_track.song == nullptr || m_deviceId != deviceId) return;
  if (m_playing && m_announced && !m_finishing) {
    // A song change: the song sounds to its end, and the next starts there.
    m_finishing = std::move(m_track);
    m_playing = false;
  } else {
    StopLocked(notices);
  }
  m_track = {};
  m_deviceId = 0;
}

bool Sequencer::IsPlaying() const {
  std::lock_guard lock(m_mutex);
  return m_playing;
}

bool Sequencer::IsPlaying(DWORD deviceId) const {
  std::lock_guard lock(m_mutex);
  return m_playing && m_deviceId == deviceId;
}

void Sequencer::ForgetFinishing() {
  std::lock_guard lock(m_mutex);
  if (!m_playing) m_finishing.reset();
}

bool Sequencer::IsFinishing() const {
  std::lock_guard lock(m_mutex);
  return m_finishing.has_value();
}

std::int64_t Sequencer::FinishingUs() const {
  std::lock_guard lock(m_mutex);
  return m_finishing ? UsOf(m_finishing->endFrame - m_finishing->frame) : 0;
}

std::int64_t Sequencer::UsOf(std::int64_t frame) const {
  return (frame / m_sampleRate) * 1000000 + (frame % m_sampleRate) * 1000000 / m_sampleRate;
}

std::int64_t Sequencer::PositionUs(DWORD deviceId) const {
  std::lock_guard lock(m_mutex);
  if (m_track.song == nullptr || m_deviceId != deviceId) return 0;
  return UsOf(m_track.frame);
}

int Sequencer::RenderCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
  static_cast<Sequencer*>(data)->Render(len, nfx, fx, nout, out);
  return FLUID_OK;
}

void Sequencer::Synthesize(int offset, int len, int nfx, float* fx[], int nout, float* out[]) {
  if (len <= 0 || nout < 2) return;
  std::array<float*, kMaxBuffers> outs{};
  std::array<float*, kMaxBuffers> effects{};
  const int outCount = std::min(nout, kMaxBuffers) & ~1;
  for (int i = 0; i < outCount; ++i) outs[i] = out[i] + offset;
  int effectCount = std::min(nfx, kMaxBuffers) & ~1;
  if (effectCount > 0) {
    for (int i = 0; i < effectCount; ++i) effects[i] = fx[i] + offset;
  } else {
    // Drivers without effect buffers get reverb and chorus mixed into the
    // dry pair; FluidSynth wraps the effect channels around onto it.
    effects[0] = outs[0];
    effects[1] = outs[1];
    effectCount = 2;
  }
  fluid_synth_process(m_synth, len, effectCount, effects.data(), outCount, outs.data());
}

int Sequencer::Advance(Track& track, int done, int len, int nfx, float* fx[], int nout,
                       float* out[], Notice* announce) {
  const std::vector<MidiEvent>& events = track.song->events;
  const std::int64_t lead = FrameOf(kEndNoticeLeadUs);
  for (;;) {
    while (track.nextEvent < events.size() &&
           FrameOf(events[track.nextEvent].timeUs) <= track.frame) {
      m_module.Send(events[track.nextEvent++], *track.song);
    }
    const bool announcing = announce != nullptr && m_notifyWindow != nullptr;
    if (announcing && track.endFrame - track.frame <= lead) {
      *announce = {m_notifyWindow, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(m_deviceId)};
      m_notifyWindow = nullptr;
      m_announced = true;
    }
    if (track.Ended() || done == len) return done;
    // Render up to the next event, the announcement or the end, whichever
    // comes first; events never lie past the end, so the step is at least
    // a frame.
    std::int64_t target = track.endFrame;
    if (track.nextEvent < events.size()) {
      target = std::min(target, FrameOf(events[track.nextEvent].timeUs));
    }
    if (announcing && track.endFrame - track.frame > lead) {
      target = std::min(target, track.endFrame - lead);
    }
    const int step =
        static_cast<int>(std::clamp<std::int64_t>(target - track.frame, 1, len - done));
    Synthesize(done, step, nfx, fx, nout, out);
    done += step;
    track.frame += step;
  }
}

void Sequencer::Render(int len, int nfx, float* fx[], int nout, float* out[]) {
  const Synthesizer::RenderScope rendering;
  Notice ended;
  {
    std::lock_guard lock(m_mutex);
    if (m_synth == nullptr || len <= 0) return;
    int done = 0;
    if (m_finishing) {
      m_quietFrames = 0;
      done = Advance(*m_finishing, done, len, nfx, fx, nout, out, nullptr);
      if (m_finishing->Ended()) {
        m_finishing.reset();
        // The next song starts on the frame where the closed one ended.
        if (m_playing) m_module.PowerOn();
      }
    }
    if (m_playing && !m_finishing) {
      m_quietFrames = 0;
      done = Advance(m_track, done, len, nfx, fx, nout, out, &ended);
      if (m_track.Ended()) m_playing = false;
    }
    if (done < len) {
      if (fluid_synth_get_active_voice_count(m_synth) > 0) m_quietFrames = 0;
      if (m_quietFrames < std::int64_t{kTailSeconds} * m_sampleRate) {
        Synthesize(done, len - done, nfx, fx, nout, out);
        m_quietFrames += len - done;
      }
    }
  }
  if (const Observer observer = m_observer.load(); observer != nullptr && nout >= 2) {
    observer(out[0], out[1], len);
  }
  if (ended.window != nullptr && m_sink != nullptr) m_sink(ended);
}

}  // namespace mci
