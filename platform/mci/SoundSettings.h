#pragma once
// The sound settings of the sequencer device: which SoundFont the
// synthesizer loads, and a few of its settings. They live in a small text
// file, the per-user one ($XDG_CONFIG_HOME/vusk/sound.conf, by default
// ~/.config/vusk/sound.conf) or else the system's (/etc/xdg/vusk/sound.conf):
//
//   # a line whose first non-blank character is # is a comment
//   soundfont = /path/to/a.sf2      several lines stack, the first on top
//   gain = 0.4                      0 to 10
//   reverb = on                     on or off
//   chorus = off                    on or off
//   audio-driver = pulseaudio       a FluidSynth audio driver, tried first
//   sample-rate = 48000             frames a second, 8000 to 96000; the
//                                   output's own rate wins where it has one
//
// Blanks around keys and values do not count; everything else in a value
// does, so a path may hold blanks and # signs. A line that cannot be read,
// an unknown key or a bad value is skipped with one line on standard error;
// none of them is fatal.
//
// Without a soundfont line, the system's default General MIDI set is looked
// for: the file FluidSynth's synth.default-soundfont setting names, then
// /usr/share/sounds/sf2/default-GM.sf2, /usr/share/sounds/sf3/default-GM.sf3,
// then the first .sf2 or .sf3 file, in name order, of /usr/share/sounds/sf2,
// /usr/share/sounds/sf3, /usr/share/soundfonts, /usr/local/share/soundfonts
// and $XDG_DATA_HOME/soundfonts (by default ~/.local/share/soundfonts).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mci {

struct SoundSettings {
  std::vector<std::string> soundFonts;  // the top of the stack first
  std::optional<double> gain;
  std::optional<bool> reverb;
  std::optional<bool> chorus;
  std::string audioDriver;
  std::optional<int> sampleRate;
};

// Where the files are looked for. Every absolute place of the system is
// taken below `root`, so that a test can build a whole system in a folder.
struct SoundPlaces {
  std::string root;          // "" on the real system
  std::string home;          // the home folder (HomeFolder()), "" when there is none
  std::string configHome;    // $XDG_CONFIG_HOME, "" when unset
  std::string dataHome;      // $XDG_DATA_HOME, "" when unset
  std::string fluidDefault;  // FluidSynth's synth.default-soundfont

  // The places of this process's environment; fluidDefault is left empty.
  static SoundPlaces FromEnvironment();

  // The per-user settings file, whether it exists or not.
  std::string UserFile() const;
  std::string SystemFile() const;
};

// Reads settings text. Each line that is skipped adds one message, naming
// `source` and the line number, to `problems`.
SoundSettings ParseSoundSettings(std::string_view text, const std::string& source,
                                 std::vector<std::string>& problems);

// Reads the per-user file if it exists, else the system's; empty settings
// when neither does. A file that exists but cannot be read adds a problem.
SoundSettings LoadSoundSettings(const SoundPlaces& places, std::vector<std::string>& problems);

// The SoundFonts to load, the top of the stack first: the settings' own,
// else the system's default set as found by the search order above (empty
// when there is none).
std::vector<std::string> DefaultSoundFonts(const SoundPlaces& places);

// The settings text with `path` as the only SoundFont: the first soundfont
// line takes the new path, later ones are dropped, and every other line is
// kept as it was; without a soundfont line, one is added at the end.
std::string WithSoundFont(std::string_view text, const std::string& path);

// Whether a path can be written as a settings value and read back the same.
bool FitsSettingsValue(std::string_view path);

}  // namespace mci
