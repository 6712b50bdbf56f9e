#pragma once
// A tiny SoundFont whose presets each sound one sine at a frequency of its
// own, written to a temporary file, and the analysis that tells from a
// rendered buffer which of those presets are heard and at what pitch.
//
// Every preset plays the same looped 441 Hz sine through an instrument of its
// own, and the instrument's tuning sets the preset apart: preset i (in the
// order given to the font) is raised by 2i semitones, and a drum kit by half a
// semitone more. So at key 69 the first presets sound 441, 495, 556, ... Hz,
// or a quarter tone higher for drum kits. Melodic presets follow the keyboard
// and drum kits sound the same on every key, so at any one key two presets of
// the same kind are two semitones or more apart, and a melodic preset and a
// drum kit at least half a semitone. The first fourteen presets stay within
// about 2 kHz at key 69.

#include "tests/mci/MidiBytes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace miditest {

// The byte-level pieces of a SoundFont 2.01 file. RIFF numbers are little
// endian, and a chunk of odd length is followed by one pad byte that its
// length leaves out.
namespace sf2 {

inline Bytes LittleEndian(std::uint32_t value, int count) {
  Bytes bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return bytes;
}

inline Bytes RiffChunk(const char* tag, const Bytes& body) {
  Bytes chunk =
      Cat({Bytes(tag, tag + 4), LittleEndian(static_cast<std::uint32_t>(body.size()), 4), body});
  if (body.size() % 2 != 0) chunk.push_back(0);
  return chunk;
}

inline Bytes RiffList(const char* type, std::initializer_list<Bytes> chunks) {
  return RiffChunk("LIST", Cat({Bytes(type, type + 4), Cat(chunks)}));
}

// A name padded with zeros to `size` bytes, always ending in at least one.
inline Bytes FixedName(const std::string& name, std::size_t size = 20) {
  Bytes bytes(name.begin(),
              name.begin() + static_cast<std::ptrdiff_t>(std::min(name.size(), size - 1)));
  bytes.resize(size, 0);
  return bytes;
}

// An INFO string: zero terminated and padded with zeros to an even length.
inline Bytes InfoString(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  if (bytes.size() % 2 != 0) bytes.push_back(0);
  return bytes;
}

// The generators the font uses, numbered as in the SoundFont format.
enum Generator : std::uint16_t {
  kAttackVolEnv = 34,
  kHoldVolEnv = 35,
  kDecayVolEnv = 36,
  kSustainVolEnv = 37,
  kReleaseVolEnv = 38,
  kInstrument = 41,
  kKeyRange = 43,
  kCoarseTune = 51,
  kFineTune = 52,
  kSampleId = 53,
  kSampleModes = 54,
  kScaleTuning = 56,
  kOverridingRootKey = 58,
};

inline Bytes Gen(Generator generator, int amount) {
  return Cat({LittleEndian(generator, 2), LittleEndian(static_cast<std::uint16_t>(amount), 2)});
}

// A bag record: the index of its zone's first generator and first modulator.
inline Bytes Bag(std::size_t firstGen, std::size_t firstMod) {
  return Cat({LittleEndian(static_cast<std::uint32_t>(firstGen), 2),
              LittleEndian(static_cast<std::uint32_t>(firstMod), 2)});
}

}  // namespace sf2

struct SinePreset {
  int bank;  // 128 makes the preset a drum kit.
  int program;
};

class SineSoundFont {
 public:
  // The sample is one sine of period 100 frames at 44100 Hz, which is
  // 441 Hz when played at its own rate.
  static constexpr int kSampleRate = 44100;
  static constexpr int kPeriod = 100;
  static constexpr double kSampleFrequency = double(kSampleRate) / kPeriod;
  // Below this amplitude a buffer counts as silent in Sounding().
  static constexpr double kSilence = 1e-4;

  explicit SineSoundFont(std::vector<SinePreset> presets, const std::string& name = "sine.sf2")
      : m_presets(Checked(std::move(presets))), m_file(Build(m_presets), name) {}

  const std::string& Path() const { return m_file.Path(); }
  const std::vector<SinePreset>& Presets() const { return m_presets; }

  // The frequency in Hz that a preset sounds for a MIDI key: for a melodic
  // preset it follows the keyboard, for a drum kit it is the same on every key.
  double Frequency(int bank, int program, int key) const {
    return FrequencyAt(IndexOf(bank, program), key);
  }

  // Every preset's frequency for a key, in the order the presets were given.
  std::vector<double> Frequencies(int key = 69) const {
    std::vector<double> frequencies;
    for (std::size_t i = 0; i < m_presets.size(); ++i) frequencies.push_back(FrequencyAt(i, key));
    return frequencies;
  }

  // The index of a preset in the order the presets were given.
  std::size_t IndexOf(int bank, int program) const {
    for (std::size_t i = 0; i < m_presets.size(); ++i) {
      if (m_presets[i].bank == bank && m_presets[i].program == program) return i;
    }
    throw std::invalid_argument("no such preset in the sine font: " + std::to_string(bank) + ":" +
                                std::to_string(program));
  }

 private:
  static bool IsDrumKit(const SinePreset& preset) { return preset.bank == 128; }

  // How far above the sample's own pitch preset i is tuned, in cents.
  static int TuningCents(std::size_t i, const SinePreset& preset) {
    return static_cast<int>(200 * i) + (IsDrumKit(preset) ? 50 : 0);
  }

  double FrequencyAt(std::size_t i, int key) const {
    const SinePreset& preset = m_presets[i];
    const int keyCents = IsDrumKit(preset) ? 0 : 100 * (key - 69);
    return kSampleFrequency * std::exp2((TuningCents(i, preset) + keyCents) / 1200.0);
  }

  // A preset that appears twice would leave the second one unreachable.
  static std::vector<SinePreset> Checked(std::vector<SinePreset> presets) {
    for (std::size_t i = 0; i < presets.size(); ++i) {
      const SinePreset& p = presets[i];
      if (p.bank < 0 || p.bank > 128 || p.program < 0 || p.program > 127) {
        throw std::invalid_argument("sine font preset out of range");
      }
      for (std::size_t j = 0; j < i; ++j) {
        if (presets[j].bank == p.bank && presets[j].program == p.program) {
          throw std::invalid_argument("sine font preset given twice");
        }
      }
    }
    return presets;
  }

  // The whole file: INFO, the sample data, and the preset, instrument and
  // sample tables, each table closed by the terminal record the format asks for.
  static Bytes Build(const std::vector<SinePreset>& presets) {
    using namespace sf2;
    // The sample holds 88 whole cycles (0.2 s), and the loop runs from the
    // start of the second cycle to the start of the 88th, so its two ends
    // meet at the same phase and the loop is seamless. Both stay more than
    // eight frames from the sample's ends.
    constexpr std::uint32_t kFrames = 88 * kPeriod;
    constexpr std::uint32_t kLoopStart = kPeriod;
    constexpr std::uint32_t kLoopEnd = 87 * kPeriod;
    Bytes smpl;
    for (std::uint32_t n = 0; n < kFrames; ++n) {
      const double phase = 2 * std::numbers::pi * n / kPeriod;
      const auto value = static_cast<std::int16_t>(std::lround(24000 * std::sin(phase)));
      const Bytes frame = LittleEndian(static_cast<std::uint16_t>(value), 2);
      smpl.insert(smpl.end(), frame.begin(), frame.end());
    }
    // Every sample is followed by 46 zero frames.
    smpl.resize(smpl.size() + 46 * 2, 0);

    // One zone per preset and per instrument, with no modulators: each
    // modulator table holds only its terminal record.
    Bytes phdr, pbag, pgen, inst, ibag, igen;
    std::size_t pgenCount = 0, igenCount = 0;
    for (std::size_t i = 0; i < presets.size(); ++i) {
      const SinePreset& preset = presets[i];
      const std::string name =
          "Sine " + std::to_string(preset.bank) + ":" + std::to_string(preset.program);
      phdr = Cat({phdr, FixedName(name), LittleEndian(preset.program, 2),
                  LittleEndian(preset.bank, 2), LittleEndian(static_cast<std::uint32_t>(i), 2),
                  LittleEndian(0, 4), LittleEndian(0, 4), LittleEndian(0, 4)});
      pbag = Cat({pbag, Bag(pgenCount, 0)});
      pgen = Cat({pgen, Gen(kKeyRange, 127 << 8), Gen(kInstrument, static_cast<int>(i))});
      pgenCount += 2;

      // Coarse and fine tuning set the preset's pitch apart from the others'.
      // The envelope starts at once, holds full level while the key is down,
      // and fades out over 20 ms (-6773 timecents) after the note-off.
      const int cents = TuningCents(i, preset);
      inst = Cat({inst, FixedName(name), LittleEndian(static_cast<std::uint32_t>(i), 2)});
      ibag = Cat({ibag, Bag(igenCount, 0)});
      const Bytes gens =
          Cat({Gen(kKeyRange, 127 << 8), Gen(kAttackVolEnv, -12000), Gen(kHoldVolEnv, -12000),
               Gen(kDecayVolEnv, -12000), Gen(kSustainVolEnv, 0), Gen(kReleaseVolEnv, -6773),
               Gen(kCoarseTune, cents / 100), Gen(kFineTune, cents % 100),
               Gen(kScaleTuning, IsDrumKit(preset) ? 0 : 100), Gen(kOverridingRootKey, 69),
               Gen(kSampleModes, 1), Gen(kSampleId, 0)});
      igen = Cat({igen, gens});
      igenCount += gens.size() / 4;
    }
    const auto count = static_cast<std::uint32_t>(presets.size());
    phdr =
        Cat({phdr, FixedName("EOP"), LittleEndian(0, 2), LittleEndian(0, 2), LittleEndian(count, 2),
             LittleEndian(0, 4), LittleEndian(0, 4), LittleEndian(0, 4)});
    pbag = Cat({pbag, Bag(pgenCount, 0)});
    pgen = Cat({pgen, Gen(Generator{0}, 0)});
    inst = Cat({inst, FixedName("EOI"), LittleEndian(count, 2)});
    ibag = Cat({ibag, Bag(igenCount, 0)});
    igen = Cat({igen, Gen(Generator{0}, 0)});
    const Bytes noModulators(10, 0);
    const Bytes shdr = Cat({FixedName("Sine 441 Hz"),
                            LittleEndian(0, 4),
                            LittleEndian(kFrames, 4),
                            LittleEndian(kLoopStart, 4),
                            LittleEndian(kLoopEnd, 4),
                            LittleEndian(kSampleRate, 4),
                            {69, 0},
                            LittleEndian(0, 2),
                            LittleEndian(1, 2),  // Root key 69, a mono sample.
                            FixedName("EOS"),
                            Bytes(26, 0)});

    return RiffChunk(
        "RIFF",
        Cat({Bytes{'s', 'f', 'b', 'k'},
             RiffList("INFO", {RiffChunk("ifil", Cat({LittleEndian(2, 2), LittleEndian(1, 2)})),
                               RiffChunk("isng", InfoString("EMU8000")),
                               RiffChunk("INAM", InfoString("Sine test font"))}),
             RiffList("sdta", {RiffChunk("smpl", smpl)}),
             RiffList("pdta", {RiffChunk("phdr", phdr), RiffChunk("pbag", pbag),
                               RiffChunk("pmod", noModulators), RiffChunk("pgen", pgen),
                               RiffChunk("inst", inst), RiffChunk("ibag", ibag),
                               RiffChunk("imod", noModulators), RiffChunk("igen", igen),
                               RiffChunk("shdr", shdr)})}));
  }

  std::vector<SinePreset> m_presets;
  TempFile m_file;
};

// The amplitude of one frequency in samples [from, to), scaled so that a sine
// of amplitude A reads A / sqrt(2), its RMS. A Hann window keeps a strong tone
// half a semitone away from leaking in, given a range of 0.3 s or more.
inline double Goertzel(const std::vector<float>& samples, std::size_t from, std::size_t to,
                       double frequency, double sampleRate) {
  to = std::min(to, samples.size());
  if (to <= from + 1) return 0.0;
  const std::size_t length = to - from;
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / sampleRate);
  double previous = 0, beforePrevious = 0, windowSum = 0;
  for (std::size_t n = 0; n < length; ++n) {
    const double window =
        0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(n) / double(length - 1));
    windowSum += window;
    const double current = window * samples[from + n] + coefficient * previous - beforePrevious;
    beforePrevious = previous;
    previous = current;
  }
  const double power = previous * previous + beforePrevious * beforePrevious -
                       coefficient * previous * beforePrevious;
  return std::sqrt(std::max(power, 0.0)) * std::numbers::sqrt2 / windowSum;
}

// The RMS level of samples [from, to).
inline double Rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  to = std::min(to, samples.size());
  if (to <= from) return 0.0;
  double sum = 0;
  for (std::size_t n = from; n < to; ++n) sum += double(samples[n]) * samples[n];
  return std::sqrt(sum / double(to - from));
}

// The frequency of a single clean tone in samples [from, to), from the time
// between its first and last rising zero crossings, each placed between two
// samples by linear interpolation. Answers 0 when there are fewer than two.
inline double MeasureFrequency(const std::vector<float>& samples, std::size_t from, std::size_t to,
                               double sampleRate) {
  to = std::min(to, samples.size());
  double first = -1, last = -1;
  std::size_t crossings = 0;
  for (std::size_t n = from + 1; n < to; ++n) {
    const double before = samples[n - 1], after = samples[n];
    if (before < 0 && after >= 0) {
      const double at = double(n - 1) + before / (before - after);
      if (crossings++ == 0) first = at;
      last = at;
    }
  }
  if (crossings < 2) return 0.0;
  return double(crossings - 1) * sampleRate / (last - first);
}

// Which of the font's presets, had they played `key`, are heard in samples
// [from, to): the indices, in the order the presets were given, of those whose
// frequency carries at least `fraction` of the strongest one's amplitude.
// A buffer whose strongest preset is below SineSoundFont::kSilence has none.
inline std::vector<std::size_t> Sounding(const SineSoundFont& font,
                                         const std::vector<float>& samples, std::size_t from,
                                         std::size_t to, double sampleRate, int key = 69,
                                         double fraction = 0.1) {
  std::vector<double> levels;
  for (double frequency : font.Frequencies(key)) {
    levels.push_back(Goertzel(samples, from, to, frequency, sampleRate));
  }
  const double strongest = levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
  std::vector<std::size_t> heard;
  if (strongest < SineSoundFont::kSilence) return heard;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] >= fraction * strongest) heard.push_back(i);
  }
  return heard;
}

}  // namespace miditest
