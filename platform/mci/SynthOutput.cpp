#include "platform/mci/SynthOutput.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>

namespace mci {

static_assert(static_cast<int>(Generator::VibLfoToPitch) == GEN_VIBLFOTOPITCH);
static_assert(static_cast<int>(Generator::FilterFc) == GEN_FILTERFC);
static_assert(static_cast<int>(Generator::FilterQ) == GEN_FILTERQ);
static_assert(static_cast<int>(Generator::ChorusSend) == GEN_CHORUSSEND);
static_assert(static_cast<int>(Generator::ReverbSend) == GEN_REVERBSEND);
static_assert(static_cast<int>(Generator::Pan) == GEN_PAN);
static_assert(static_cast<int>(Generator::VibLfoDelay) == GEN_VIBLFODELAY);
static_assert(static_cast<int>(Generator::VibLfoFreq) == GEN_VIBLFOFREQ);
static_assert(static_cast<int>(Generator::VolEnvAttack) == GEN_VOLENVATTACK);
static_assert(static_cast<int>(Generator::VolEnvDecay) == GEN_VOLENVDECAY);
static_assert(static_cast<int>(Generator::VolEnvRelease) == GEN_VOLENVRELEASE);
static_assert(static_cast<int>(Generator::Attenuation) == GEN_ATTENUATION);
static_assert(static_cast<int>(Generator::CoarseTune) == GEN_COARSETUNE);
static_assert(static_cast<int>(Generator::FineTune) == GEN_FINETUNE);

std::optional<PresetKey> SynthOutput::Resolve(fluid_synth_t* synth, const PresetUse& use) {
  if (synth == nullptr) return std::nullopt;
  const int count = fluid_synth_sfcount(synth);
  for (int t = 0; t < use.count; ++t) {
    const BankProgram& wanted = use.tries[static_cast<unsigned>(t)];
    for (int i = 0; i < count; ++i) {
      fluid_sfont_t* font = fluid_synth_get_sfont(synth, static_cast<unsigned>(i));
      if (font != nullptr && fluid_sfont_get_preset(font, wanted.bank, wanted.program) != nullptr) {
        return PresetKey{fluid_sfont_get_id(font), wanted.bank, wanted.program};
      }
    }
  }
  return std::nullopt;
}

void SynthOutput::Attach(fluid_synth_t* synth, float gain) {
  m_synth = synth;
  m_gain = gain;
  m_channelsSplit = false;
  m_voices.assign(synth != nullptr ? static_cast<std::size_t>(fluid_synth_get_polyphony(synth)) : 0,
                  nullptr);
}

void SynthOutput::ResetAll() {
  // The reset releases the voices and puts every channel on the default
  // preset of its kind, which the module then replaces with its own choice.
  fluid_synth_system_reset(m_synth);
  m_channelsSplit = false;
}

void SynthOutput::Select(int part, const PresetUse& use) {
  const std::optional<PresetKey> key = Resolve(m_synth, use);
  if (!key) {
    fluid_synth_unset_program(m_synth, part);
    return;
  }
  fluid_synth_set_channel_type(m_synth, part,
                               use.IsDrumKit() ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
  fluid_synth_program_select(m_synth, part, key->soundFont, key->bank, key->program);
  if (m_record != nullptr) m_record->push_back(*key);
}

void SynthOutput::NoteOn(int part, int key, int velocity, const NoteTweak* tweak) {
  fluid_synth_noteon(m_synth, part, key, velocity);
  if (tweak == nullptr || m_voices.empty()) return;
  // The voices this note started are the part's voices of that key with the
  // newest id: all voices of one note-on share an id, and ids grow.
  fluid_synth_get_voicelist(m_synth, m_voices.data(), static_cast<int>(m_voices.size()), -1);
  unsigned newest = 0;
  bool any = false;
  for (fluid_voice_t* voice : m_voices) {
    if (voice == nullptr) break;
    if (fluid_voice_get_channel(voice) != part || fluid_voice_get_key(voice) != key ||
        !fluid_voice_is_on(voice)) {
      continue;
    }
    const unsigned id = fluid_voice_get_id(voice);
    if (!any || id > newest) newest = id;
    any = true;
  }
  if (!any) return;
  for (fluid_voice_t* voice : m_voices) {
    if (voice == nullptr) break;
    if (fluid_voice_get_channel(voice) != part || fluid_voice_get_key(voice) != key ||
        fluid_voice_get_id(voice) != newest) {
      continue;
    }
    for (int i = 0; i < tweak->count; ++i) {
      const NoteTweak::Change& change = tweak->changes[static_cast<unsigned>(i)];
      const int generator = static_cast<int>(change.generator);
      fluid_voice_gen_incr(voice, generator, change.amount);
      fluid_voice_update_param(voice, generator);
    }
  }
  // The synthesizer queues changes to its voices and hands them to the
  // rendering only when a call into its interface returns; the voices are
  // changed outside one, so a cheap query hands them over before the note's
  // first sample.
  fluid_synth_get_gain(m_synth);
}

void SynthOutput::Pass(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  const int channel = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80:
    case 0x90: fluid_synth_noteoff(m_synth, channel, data1); break;
    case 0xA0: fluid_synth_key_pressure(m_synth, channel, data1, data2); break;
    case 0xB0: fluid_synth_cc(m_synth, channel, data1, data2); break;
    case 0xD0: fluid_synth_channel_pressure(m_synth, channel, data1); break;
    case 0xE0: fluid_synth_pitch_bend(m_synth, channel, data1 | (data2 << 7)); break;
    default: break;
  }
}

void SynthOutput::PassTuning(std::span<const std::uint8_t> bytes) {
  // The synthesizer takes universal messages addressed to every device; a
  // copy on the stack readdresses it. The longest tuning message, a bulk
  // dump of 128 keys, fits.
  std::array<char, 1024> message{};
  if (bytes.size() > message.size()) return;
  std::copy(bytes.begin(), bytes.end(), message.begin());
  message[1] = 0x7F;
  fluid_synth_sysex(m_synth, message.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                    nullptr, 0);
}

void SynthOutput::SelectTuning(int part, int bank, int program) {
  fluid_synth_activate_tuning(m_synth, part, bank, program, 1);
}

void SynthOutput::SetGenerator(int part, Generator generator, float amount) {
  fluid_synth_set_gen(m_synth, part, static_cast<int>(generator), amount);
}

void SynthOutput::SetPitchBendRange(int part, int semitones) {
  fluid_synth_pitch_wheel_sens(m_synth, part, semitones);
}

void SynthOutput::SetMono(int part, bool mono) {
  // The synthesizer keeps modes per group of channels, all sixteen in one
  // after a reset; a part of its own needs every channel in a group of its
  // own first.
  if (!m_channelsSplit) {
    if (!mono) return;
    fluid_synth_reset_basic_channel(m_synth, -1);
    const int channels = fluid_synth_count_midi_channels(m_synth);
    for (int channel = 0; channel < channels; ++channel) {
      fluid_synth_set_basic_channel(m_synth, channel, FLUID_CHANNEL_MODE_OMNIOFF_POLY, 1);
    }
    m_channelsSplit = true;
  }
  fluid_synth_reset_basic_channel(m_synth, part);
  fluid_synth_set_basic_channel(
      m_synth, part, mono ? FLUID_CHANNEL_MODE_OMNIOFF_MONO : FLUID_CHANNEL_MODE_OMNIOFF_POLY, 1);
}

void SynthOutput::NotesOff(int part) {
  fluid_synth_all_notes_off(m_synth, part);
}

void SynthOutput::SetMasterVolume(float factor) {
  fluid_synth_set_gain(m_synth, m_gain * factor);
}

}  // namespace mci
