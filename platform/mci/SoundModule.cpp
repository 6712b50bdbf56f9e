#include "platform/mci/SoundModule.h"

#include <algorithm>
#include <cmath>

namespace mci {
namespace {

// Universal system exclusive messages may be addressed to every device.
constexpr std::uint8_t kAllDevices = 0x7F;
constexpr std::uint8_t kNull = 0x7F;

bool IsDevice(std::uint8_t id, bool allowBroadcast) {
  return id <= 0x1F || (allowBroadcast && id == kAllDevices);
}

// A level of 0-127 (or 0-16383) as a factor of amplitude, on the square law
// that the synthesizer's own volume controller follows.
float LevelFactor(int value, int full) {
  const float ratio = static_cast<float>(value) / static_cast<float>(full);
  return ratio * ratio;
}

// How a part NRPN's step from its centre reaches a generator: tuned so that
// the full range of a setting is a clearly heard but musical change.
struct PartParamMapping {
  Generator generator;
  float perStep;
};
constexpr std::array<PartParamMapping, 8> kPartParamMappings = {{
    {Generator::VibLfoFreq, 1200.0f / 64},   // rate: an octave each way
    {Generator::VibLfoToPitch, 50.0f / 63},  // depth: up to 50 cents more
    {Generator::VibLfoDelay, 150.0f},        // delay: timecents
    {Generator::FilterFc, 60.0f},            // cutoff: about three octaves each way
    {Generator::FilterQ, 3.0f},              // resonance: centibels
    {Generator::VolEnvAttack, 150.0f},       // envelope times: timecents
    {Generator::VolEnvDecay, 150.0f},
    {Generator::VolEnvRelease, 150.0f},
}};

// A 7-bit address of three bytes as one number, so that the addresses of a
// message's later data bytes are found by adding.
std::uint32_t Address(std::uint8_t high, std::uint8_t middle, std::uint8_t low) {
  return (std::uint32_t{high} << 14) | (std::uint32_t{middle} << 7) | low;
}

struct AddressParts {
  std::uint8_t high;
  std::uint8_t middle;
  std::uint8_t low;
};
AddressParts Split(std::uint32_t address) {
  return {static_cast<std::uint8_t>((address >> 14) & 0x7F),
          static_cast<std::uint8_t>((address >> 7) & 0x7F),
          static_cast<std::uint8_t>(address & 0x7F)};
}

// GS part blocks 40 1x: x = 0 is part 10, 1-9 are parts 1-9, A-F parts 11-16.
int PartOfGsBlock(std::uint8_t block) {
  if (block == 0) return SoundModule::kDrumPart;
  return block <= 9 ? block - 1 : block;
}

}  // namespace

SoundModule::SoundModule(ModuleOutput& output) : m_output(output) {
  for (Part& part : m_parts) {
    for (DrumKey& key : part.drumKeys) key.fill(kUnset);
  }
}

void SoundModule::PowerOn() {
  m_random = 1;
  ResetParts(ModuleMode::Gs);
}

void SoundModule::ResetParts(ModuleMode mode) {
  m_mode = mode;
  m_output.ResetAll();
  for (int index = 0; index < kParts; ++index) {
    Part& part = m_parts[static_cast<unsigned>(index)];
    // Field by field: the key table is large and rarely changed, so it is
    // cleared only when it was.
    if (part.keysChanged) {
      for (DrumKey& key : part.drumKeys) key.fill(kUnset);
    }
    part.keysChanged = false;
    part.mono = false;
    part.bankMsb = part.bankLsb = part.program = 0;
    part.nrpnSelected = false;
    part.paramMsb = part.paramLsb = kNull;
    part.pitchBendRange = 2;
    part.fineTune = 8192;
    part.coarseTune = 64;
    part.tuningBank = 0;
    part.params.fill(64);
    part.drum = index == kDrumPart;
    if (mode == ModuleMode::Xg && part.drum) part.bankMsb = 127;
    if (mode == ModuleMode::Gm2) part.bankMsb = part.drum ? 120 : 121;
  }
  m_masterFine = 0.0f;
  m_masterCoarse = 0;
  m_keyShift = 0;
  m_tuneNibbles = {0, 4, 0, 0};
  m_output.SetMasterVolume(1.0f);
  for (int part = 0; part < kParts; ++part) Select(part);
}

PresetUse SoundModule::PresetOf(int index) const {
  const Part& part = m_parts[static_cast<unsigned>(index)];
  const int program = part.program;
  PresetUse use;
  if (part.drum) {
    if (m_mode == ModuleMode::Xg && part.bankMsb == 126) {
      use.Add(kDrumKitBank, 56);
    } else {
      use.Add(kDrumKitBank, program);
      if (m_mode == ModuleMode::Gs) use.Add(kDrumKitBank, program & ~7);
    }
    use.Add(kDrumKitBank, 0);
    return use;
  }
  switch (m_mode) {
    case ModuleMode::Gm: break;
    case ModuleMode::Gm2: use.Add(part.bankLsb, program); break;
    case ModuleMode::Gs:
      use.Add(part.bankMsb, program);
      use.Add(part.bankMsb & ~7, program);
      break;
    case ModuleMode::Xg: use.Add(part.bankMsb == 64 ? 64 : part.bankLsb, program); break;
  }
  use.Add(0, program);
  use.Add(0, 0);
  return use;
}

void SoundModule::Select(int part) {
  m_output.Select(part, PresetOf(part));
}

void SoundModule::ProgramChange(int index, std::uint8_t program) {
  Part& part = m_parts[static_cast<unsigned>(index)];
  part.program = program;
  const bool wasDrum = part.drum;
  if (m_mode == ModuleMode::Xg) part.drum = part.bankMsb == 127 || part.bankMsb == 126;
  if (m_mode == ModuleMode::Gm2 && (part.bankMsb == 120 || part.bankMsb == 121)) {
    part.drum = part.bankMsb == 120;
  }
  Select(index);
  if (part.drum != wasDrum) SendTuning(index);
}

void SoundModule::SetDrum(int index, bool drum) {
  Part& part = m_parts[static_cast<unsigned>(index)];
  part.drum = drum;
  // An XG part's type follows its bank, so the next program change keeps it.
  if (m_mode == ModuleMode::Xg) part.bankMsb = drum ? 127 : 0;
  Select(index);
  SendTuning(index);
}

void SoundModule::SetMono(int index, bool mono) {
  m_parts[static_cast<unsigned>(index)].mono = mono;
  m_output.SetMono(index, mono);
}

void SoundModule::SetMasterVolume(float factor) {
  m_output.SetMasterVolume(factor);
}

void SoundModule::Channel(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  const int part = status & 0x0F;
  switch (status & 0xF0) {
    case 0x90:
      if (data2 == 0) {
        m_output.Pass(status, data1, data2);
      } else {
        NoteOn(part, data1, data2);
      }
      break;
    case 0xB0: Controller(part, data1, data2); break;
    case 0xC0: ProgramChange(part, data1); break;
    default: m_output.Pass(status, data1, data2); break;
  }
}

void SoundModule::Controller(int index, std::uint8_t number, std::uint8_t value) {
  Part& part = m_parts[static_cast<unsigned>(index)];
  switch (number) {
    case 0: part.bankMsb = value; break;
    case 32: part.bankLsb = value; break;
    case 6: DataEntry(index, value, false, 0); break;
    case 38: DataEntry(index, 0, true, value); break;
    // Data increment and decrement: neither module family's songs rely on
    // them for the parameters kept here.
    case 96:
    case 97: break;
    case 98:
      part.nrpnSelected = true;
      part.paramLsb = value;
      break;
    case 99:
      part.nrpnSelected = true;
      part.paramMsb = value;
      break;
    case 100:
    case 101:
      // Switching from an NRPN to an RPN starts from no parameter.
      if (part.nrpnSelected) part.paramMsb = part.paramLsb = kNull;
      part.nrpnSelected = false;
      (number == 101 ? part.paramMsb : part.paramLsb) = value;
      break;
    case 121:
      // The synthesizer resets the controllers and with them the part's
      // generator offsets; GS and XG modules keep RPN and NRPN values, so
      // they are given again. Only the choice of parameter is forgotten.
      m_output.Pass(static_cast<std::uint8_t>(0xB0 | index), number, value);
      part.paramMsb = part.paramLsb = kNull;
      SendTuning(index);
      SendPartParams(index);
      break;
    // Channel mode messages act on their own part alone: omni on and off
    // only end its notes, mono and poly also switch its mode.
    case 124:
    case 125: m_output.NotesOff(index); break;
    case 126:
    case 127:
      m_output.NotesOff(index);
      SetMono(index, number == 126);
      break;
    default: m_output.Pass(static_cast<std::uint8_t>(0xB0 | index), number, value); break;
  }
}

void SoundModule::DataEntry(int index, std::uint8_t msb, bool lsbOnly, std::uint8_t lsb) {
  Part& part = m_parts[static_cast<unsigned>(index)];
  if (part.paramMsb == kNull && part.paramLsb == kNull) return;
  if (!part.nrpnSelected) {
    if (part.paramMsb != 0) return;
    switch (part.paramLsb) {
      case 0:
        if (lsbOnly) return;
        part.pitchBendRange = msb;
        m_output.SetPitchBendRange(index, msb);
        return;
      case 1:
        part.fineTune = lsbOnly ? static_cast<std::uint16_t>((part.fineTune & 0x3F80) | lsb)
                                : static_cast<std::uint16_t>(msb << 7);
        SendTuning(index);
        return;
      case 2:
        if (lsbOnly) return;
        part.coarseTune = msb;
        SendTuning(index);
        return;
      case 3:
        if (lsbOnly) return;
        m_output.SelectTuning(index, part.tuningBank, msb);
        return;
      case 4:
        if (lsbOnly) return;
        part.tuningBank = msb;
        return;
      default: return;
    }
  }
  // NRPN values are carried by the MSB alone.
  if (lsbOnly) return;
  if (part.paramMsb == 0x01) {
    int param = -1;
    switch (part.paramLsb) {
      case 0x08: param = kVibratoRate; break;
      case 0x09: param = kVibratoDepth; break;
      case 0x0A: param = kVibratoDelay; break;
      case 0x20: param = kCutoff; break;
      case 0x21: param = kResonance; break;
      case 0x63: param = kEnvAttack; break;
      case 0x64: param = kEnvDecay; break;
      case 0x66: param = kEnvRelease; break;
      default: return;
    }
    part.params[static_cast<unsigned>(param)] = msb;
    SendPartParam(index, static_cast<unsigned>(param));
    return;
  }
  // Drum instrument settings: the LSB names the key.
  if (!part.drum || part.paramMsb < 0x14 || part.paramMsb > 0x1E) return;
  int param = -1;
  switch (part.paramMsb) {
    case 0x14: param = kFilterCutoff; break;
    case 0x15: param = kFilterResonance; break;
    case 0x16: param = kAttack; break;
    case 0x17: param = kDecay; break;
    case 0x18: param = kPitchCoarse; break;
    case 0x19: param = kPitchFine; break;
    case 0x1A: param = kLevel; break;
    case 0x1C: param = kPan; break;
    case 0x1D: param = kReverb; break;
    case 0x1E: param = kChorus; break;
    default: return;
  }
  part.drumKeys[part.paramLsb & 0x7F][static_cast<unsigned>(param)] = msb;
  part.keysChanged = true;
}

void SoundModule::NoteOn(int index, std::uint8_t key, std::uint8_t velocity) {
  const Part& part = m_parts[static_cast<unsigned>(index)];
  if (!part.drum || !part.keysChanged) {
    m_output.NoteOn(index, key, velocity, nullptr);
    return;
  }
  const DrumKey& settings = part.drumKeys[key];
  NoteTweak tweak;
  const auto step = [&](DrumParam param) { return static_cast<float>(settings[param]) - 64.0f; };
  const auto scale = [&](DrumParam param) { return static_cast<float>(settings[param]) / 127.0f; };
  if (settings[kPitchCoarse] != kUnset) tweak.Add(Generator::CoarseTune, step(kPitchCoarse));
  if (settings[kPitchFine] != kUnset) tweak.Add(Generator::FineTune, step(kPitchFine));
  if (settings[kLevel] != kUnset) {
    // Full level is the preset's own; 0 is silence (144 dB down).
    const float ratio = scale(kLevel);
    tweak.Add(Generator::Attenuation,
              ratio > 0.0f ? std::min(1440.0f, -200.0f * std::log10(ratio)) : 1440.0f);
  }
  if (settings[kPan] != kUnset) {
    // 0 asks for a random place on every note.
    const float pan =
        settings[kPan] == 0 ? (NextRandom() * 2.0f - 1.0f) * 500.0f : step(kPan) * 500.0f / 63.0f;
    tweak.Add(Generator::Pan, pan);
  }
  if (settings[kReverb] != kUnset) {
    tweak.Add(Generator::ReverbSend, (scale(kReverb) - 1.0f) * 1000.0f);
  }
  if (settings[kChorus] != kUnset) {
    tweak.Add(Generator::ChorusSend, (scale(kChorus) - 1.0f) * 1000.0f);
  }
  if (settings[kFilterCutoff] != kUnset) {
    tweak.Add(Generator::FilterFc, step(kFilterCutoff) * 60.0f);
  }
  if (settings[kFilterResonance] != kUnset) {
    tweak.Add(Generator::FilterQ, step(kFilterResonance) * 3.0f);
  }
  if (settings[kAttack] != kUnset) tweak.Add(Generator::VolEnvAttack, step(kAttack) * 150.0f);
  if (settings[kDecay] != kUnset) tweak.Add(Generator::VolEnvDecay, step(kDecay) * 150.0f);
  m_output.NoteOn(index, key, velocity, tweak.count > 0 ? &tweak : nullptr);
}

void SoundModule::SendTuning(int index) {
  const Part& part = m_parts[static_cast<unsigned>(index)];
  const float fine =
      (static_cast<float>(part.fineTune) - 8192.0f) * 100.0f / 8192.0f + m_masterFine;
  const int coarse = part.coarseTune - 64 + (part.drum ? 0 : m_masterCoarse + m_keyShift);
  m_output.SetGenerator(index, Generator::FineTune, fine);
  m_output.SetGenerator(index, Generator::CoarseTune, static_cast<float>(coarse));
}

void SoundModule::SendAllTuning() {
  for (int part = 0; part < kParts; ++part) SendTuning(part);
}

void SoundModule::SetKeyShift(std::uint8_t value) {
  m_keyShift = std::clamp(value - 64, -24, 24);
  SendAllTuning();
}

void SoundModule::SendPartParams(int index) {
  const Part& part = m_parts[static_cast<unsigned>(index)];
  for (unsigned param = 0; param < kPartParamCount; ++param) {
    if (part.params[param] != 64) SendPartParam(index, param);
  }
}

void SoundModule::SendPartParam(int index, unsigned param) {
  const int value = m_parts[static_cast<unsigned>(index)].params[param];
  // Vibrato depth only adds: less than the preset's own would turn the mod
  // wheel's vibrato upside down.
  const int step = param == kVibratoDepth ? std::max(0, value - 64) : value - 64;
  m_output.SetGenerator(index, kPartParamMappings[param].generator,
                        static_cast<float>(step) * kPartParamMappings[param].perStep);
}

float SoundModule::NextRandom() {
  // A fixed sequence from each power-on, so a song sounds the same each time.
  m_random = m_random * 1664525u + 1013904223u;
  return static_cast<float>(m_random >> 8) / static_cast<float>(1u << 24);
}

void SoundModule::Sysex(std::span<const std::uint8_t> bytes) {
  // A damaged file may hold status bytes inside a message; no module takes
  // such a message.
  if (bytes.empty() ||
      std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= 0x80; })) {
    return;
  }
  switch (bytes[0]) {
    case 0x7E: UniversalNonRealTime(bytes); break;
    case 0x7F: UniversalRealTime(bytes); break;
    case 0x41: Roland(bytes); break;
    case 0x43: Yamaha(bytes); break;
    default: break;
  }
}

void SoundModule::Send(const MidiEvent& event, const MidiSong& song) {
  if (event.status != 0xF0) {
    Channel(event.status, event.data1, event.data2);
  } else if (event.extra < song.sysex.size()) {
    const SysexSpan& span = song.sysex[event.extra];
    Sysex(std::span(song.sysexData).subspan(span.offset, span.length));
  }
}

void SoundModule::UniversalNonRealTime(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4 || !IsDevice(bytes[1], true)) return;
  if (bytes[2] == 0x08) {
    m_output.PassTuning(bytes);
    return;
  }
  if (bytes[2] != 0x09) return;
  switch (bytes[3]) {
    case 0x01: ResetParts(ModuleMode::Gm); break;
    case 0x02: ResetParts(ModuleMode::Gs); break;  // GM off: back to the native mode
    case 0x03: ResetParts(ModuleMode::Gm2); break;
    default: break;
  }
}

void SoundModule::UniversalRealTime(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 4 && IsDevice(bytes[1], true) && bytes[2] == 0x08) {
    m_output.PassTuning(bytes);
    return;
  }
  if (bytes.size() < 6 || !IsDevice(bytes[1], true) || bytes[2] != 0x04) return;
  const int value = bytes[4] | (bytes[5] << 7);
  switch (bytes[3]) {
    case 0x01: SetMasterVolume(LevelFactor(value, 16383)); break;
    case 0x03:
      m_masterFine = static_cast<float>(value - 8192) * 100.0f / 8192.0f;
      SendAllTuning();
      break;
    case 0x04:
      m_masterCoarse = bytes[5] - 64;
      SendAllTuning();
      break;
    default: break;
  }
}

void SoundModule::Roland(std::span<const std::uint8_t> bytes) {
  // Device, model GS (42h), command DT1 (12h), a three-byte address, data,
  // and a checksum that makes the address, data and itself a multiple of 128.
  if (bytes.size() < 9 || !IsDevice(bytes[1], false) || bytes[2] != 0x42 || bytes[3] != 0x12) {
    return;
  }
  unsigned sum = 0;
  for (std::size_t i = 4; i < bytes.size(); ++i) sum += bytes[i];
  if ((sum & 0x7F) != 0) return;
  WriteParameters(Address(bytes[4], bytes[5], bytes[6]), bytes.subspan(7, bytes.size() - 8),
                  &SoundModule::RolandParameter);
}

void SoundModule::WriteParameters(std::uint32_t address, std::span<const std::uint8_t> data,
                                  void (SoundModule::*write)(std::uint32_t, std::uint8_t)) {
  const std::array<std::uint8_t, 4> nibbles = m_tuneNibbles;
  for (std::size_t i = 0; i < data.size(); ++i) {
    (this->*write)(address + static_cast<std::uint32_t>(i), data[i]);
  }
  // The master tune is four nibbles at four addresses: it takes effect once
  // the message has given all it gives.
  if (m_tuneNibbles != nibbles) {
    const int value = ((m_tuneNibbles[0] & 0xF) << 12) | ((m_tuneNibbles[1] & 0xF) << 8) |
                      ((m_tuneNibbles[2] & 0xF) << 4) | (m_tuneNibbles[3] & 0xF);
    m_masterFine = static_cast<float>(value - 0x400) / 10.0f;
    SendAllTuning();
  }
}

void SoundModule::RolandParameter(std::uint32_t address, std::uint8_t value) {
  const auto [high, middle, low] = Split(address);
  // System mode set (SC-88) and GS Reset both reset the module in GS mode.
  if (high == 0x00 && middle == 0x00 && low == 0x7F) {
    ResetParts(ModuleMode::Gs);
    return;
  }
  if (high != 0x40) return;
  if (middle == 0x00) {
    if (low <= 3) {
      m_tuneNibbles[low] = value;
    } else if (low == 0x04) {
      SetMasterVolume(LevelFactor(value, 127));
    } else if (low == 0x05) {
      SetKeyShift(value);
    } else if (low == 0x7F && value == 0x00) {
      ResetParts(ModuleMode::Gs);
    }
    return;
  }
  if ((middle & 0xF0) != 0x10) return;
  const int part = PartOfGsBlock(middle & 0x0F);
  switch (low) {
    case 0x00: m_parts[static_cast<unsigned>(part)].bankMsb = value; break;
    case 0x01: ProgramChange(part, value); break;
    case 0x13: SetMono(part, value == 0); break;
    case 0x15: SetDrum(part, value != 0); break;  // use for rhythm part: off, map 1, map 2
    default: break;
  }
}

void SoundModule::Yamaha(std::span<const std::uint8_t> bytes) {
  // Parameter change (1nh, n the device), model XG (4Ch), a three-byte
  // address and data; XG parameter changes carry no checksum.
  if (bytes.size() < 7 || (bytes[1] & 0xF0) != 0x10 || bytes[2] != 0x4C) return;
  WriteParameters(Address(bytes[3], bytes[4], bytes[5]), bytes.subspan(6),
                  &SoundModule::YamahaParameter);
}

void SoundModule::YamahaParameter(std::uint32_t address, std::uint8_t value) {
  const auto [high, middle, low] = Split(address);
  if (high == 0x00 && middle == 0x00) {
    if (low <= 3) {
      m_tuneNibbles[low] = value;
    } else if (low == 0x04) {
      SetMasterVolume(LevelFactor(value, 127));
    } else if (low == 0x06) {
      SetKeyShift(value);
    } else if (low == 0x7E || low == 0x7F) {
      // XG System On, and XG's reset of all parameters.
      ResetParts(ModuleMode::Xg);
    }
    return;
  }
  if (high != 0x08 || middle >= kParts) return;
  const int part = middle;
  switch (low) {
    case 0x01: m_parts[static_cast<unsigned>(part)].bankMsb = value; break;
    case 0x02: m_parts[static_cast<unsigned>(part)].bankLsb = value; break;
    case 0x03: ProgramChange(part, value); break;
    case 0x05: SetMono(part, value == 0); break;
    case 0x07: SetDrum(part, value != 0); break;  // part mode: normal, drum, drum setups
    default: break;
  }
}

}  // namespace mci
