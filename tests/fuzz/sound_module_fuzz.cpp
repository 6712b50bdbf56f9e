// libFuzzer entry for the whole path a song takes: the reader, the scan of
// its presets, and the sound module driving a real FluidSynth synthesizer
// (offline, with the small General MIDI SoundFont), rendering between the
// song's events. Besides the sanitizers' checks, it checks the promise the
// preloading rests on: every preset that playing selects is one the scan
// found, resolved the same way.

#include "platform/mci/PresetScan.h"
#include "platform/mci/SmfReader.h"
#include "platform/mci/SoundModule.h"
#include "platform/mci/SynthOutput.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Rendering is what costs; a few blocks between events reach the voices'
// code without making each input slow.
constexpr int kBlock = 64;
constexpr int kMaxRenderedBlocks = 64;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

fluid_synth_t* Synth() {
  static fluid_synth_t* synth = [] {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* created = new_fluid_synth(settings);
    Require(fluid_synth_sfload(created, kSoundFont, 0) != FLUID_FAILED);
    return created;
  }();
  return synth;
}

void Render(fluid_synth_t* synth) {
  std::array<float, kBlock> left{};
  std::array<float, kBlock> right{};
  fluid_synth_write_float(synth, kBlock, left.data(), 0, 1, right.data(), 0, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mci::MidiSong song;
  if (mci::SmfReader::Read({data, size}, song) != mci::SmfStatus::Ok) return 0;

  fluid_synth_t* synth = Synth();
  std::set<mci::PresetKey> scanned;
  for (const mci::PresetUse& use : mci::ScanPresets(song)) {
    if (const auto key = mci::SynthOutput::Resolve(synth, use)) scanned.insert(*key);
  }

  mci::SynthOutput output;
  output.Attach(synth, 0.2f);
  std::vector<mci::PresetKey> selected;
  output.RecordSelections(&selected);
  mci::SoundModule module(output);
  module.PowerOn();
  int rendered = 0;
  std::int64_t lastTime = 0;
  for (const mci::MidiEvent& event : song.events) {
    if (event.timeUs != lastTime && rendered < kMaxRenderedBlocks) {
      Render(synth);
      ++rendered;
    }
    lastTime = event.timeUs;
    module.Send(event, song);
  }
  Render(synth);
  for (const mci::PresetKey& key : selected) Require(scanned.count(key) == 1);

  // Leave the synthesizer as the next input expects to find it.
  fluid_synth_all_sounds_off(synth, -1);
  fluid_synth_system_reset(synth);
  fluid_synth_set_gain(synth, 0.2f);
  Render(synth);
  return 0;
}
