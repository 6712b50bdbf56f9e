/*
 * Loads the sequencer device's sound settings, finds the default SoundFont, and rewrites settings
 * text to name a new one. LoadSoundSettings reads the first settings file that opens, the user's
 * before the system's, and hands its whole text to ParseSoundSettings. ParseSoundSettings splits
 * the text into lines, skips comments and blank lines, and splits each setting at its first '='.
 * The value is checked by the helper for its key, and each line it skips adds one message to
 * `problems`. DefaultSoundFonts searches fixed places below `root`. WithSoundFont and
 * FitsSettingsValue write a path so that a later parse reads it back unchanged.
 */
#include "platform/mci/SoundSettings.h"

#include "platform/base/AsciiCase.h"
#include "platform/base/Utf8.h"

#include "platform/fs/FileSystem.h"
#include "platform/fs/UserFolders.h"

#include <sys/stat.h>
#include <climits>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mci {
namespace {

// Newlines are not blanks because lines are split at them first; '\r' is a blank so files with
// CRLF line ends read the same.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = base::FoldAscii(c);
  return lower;
}

// Compares the last four bytes with ASCII case folded, so "Piano.SF2" and "x.Sf3" both match.
bool IsSoundFontName(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string ending = Lower(name.substr(name.size() - 4));
  return ending == ".sf2" || ending == ".sf3";
}

// Only the two words count, in any case; "yes", "1" or "true" give nullopt and the line is
// reported.
std::optional<bool> ReadSwitch(std::string_view value) {
  const std::string word = Lower(value);
  if (word == "on") return true;
  if (word == "off") return false;
  return std::nullopt;
}

// Copied into a std::string because strtod needs a NUL-terminated string. errno is cleared first
// so an earlier error cannot reject a good value. Trailing text ("0.5x"), overflow, NaN, infinity
// and values outside 0 to 10 are all refused.
std::optional<double> ReadGain(std::string_view value) {
  const std::string text(value);
  char* end = nullptr;
  errno = 0;
  const double gain = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(gain) ||
      gain < 0.0 || gain > 10.0) {
    return std::nullopt;
  }
  return gain;
}

std::optional<int> ReadSampleRate(std::string_view value) {
  int rate = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), rate);
  // from_chars takes no sign or blanks and must use every byte: "48000" passes, while "48k" and
  // "+48000" fail.
  if (error != std::errc() || end != value.data() + value.size() || rate < 8000 || rate > 96000) {
    return std::nullopt;
  }
  return rate;
}

// Only ASCII letters, digits, '-' and '_', as in "pulseaudio" or "pipe_wire".
bool IsDriverName(std::string_view value) {
  return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  // Folders and device files fail the S_ISREG test, as does any path that cannot be stat'ed.
  return FileSystem::Current().Stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The first SoundFont file of a folder in byte order of the names.
std::string FirstSoundFontIn(const std::string& folder) {
  std::vector<DirectoryEntry> entries;
  // A folder that is missing or cannot be listed counts as having no SoundFont.
  if (FileSystem::Current().ReadDirectory(folder.c_str(), entries) != 0) return {};
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : entries) {
    if (IsSoundFontName(entry.name)) names.push_back(entry.name);
  }
  // std::sort on std::string orders by byte value, so "B.sf2" comes before "a.sf2". A matching
  // name that is not a regular file is passed over for the next one.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string path = folder;
    path += '/';
    path += name;
    if (IsRegularFile(path)) return path;
  }
  return {};
}

// A value as a message shows it: control bytes as "?", and a long one cut
// short (on a character boundary) with its length, so that a hostile file
// cannot fill standard error.
std::string Shown(std::string_view value) {
  constexpr std::size_t kShown = 80;
  std::string shown;
  const std::size_t end = base::SnapToCharBoundary(value, kShown);
  for (std::size_t i = 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    // Bytes from 0x80 upward are kept, so multibyte UTF-8 characters stay whole.
    shown += c < 0x20 || c == 0x7F ? '?' : value[i];
  }
  // A 200-byte value shows at most its first 80 bytes, then "... (200 bytes)".
  if (end < value.size()) shown += "... (" + std::to_string(value.size()) + " bytes)";
  return shown;
}

// A line's key, if the line is a setting; comments and blank lines have none.
bool SplitSetting(std::string_view line, std::string_view& key, std::string_view& value) {
  // Splitting at the first '=' lets a value hold '=': "soundfont = /a=b.sf2" gives the value
  // "/a=b.sf2".
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  key = Trim(line.substr(0, equals));
  value = Trim(line.substr(equals + 1));
  return true;
}

bool IsNote(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  // Only a '#' at the start of the trimmed line makes a comment; a '#' inside a value is kept.
  return trimmed.empty() || trimmed.front() == '#';
}

}  // namespace

SoundPlaces SoundPlaces::FromEnvironment() {
  SoundPlaces places;
  const auto env = [](const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as an empty string. `root` stays empty, meaning the real system.
    return std::string(value != nullptr ? value : "");
  };
  places.home = HomeFolder();
  places.configHome = env("XDG_CONFIG_HOME");
  places.dataHome = env("XDG_DATA_HOME");
  return places;
}

std::string SoundPlaces::UserFile() const {
  const std::string base = XdgBaseFolder(configHome, home, ".config");
  // An empty result means there is no per-user file; LoadSoundSettings then tries only the
  // system's.
  return base.empty() ? std::string() : base + "/vusk/sound.conf";
}

std::string SoundPlaces::SystemFile() const {
  return root + "/etc/xdg/vusk/sound.conf";
}

SoundSettings ParseSoundSettings(std::string_view text, const std::string& source,
                                 std::vector<std::string>& problems) {
  SoundSettings settings;
  int number = 0;
  // The last line needs no newline, and a final newline adds no empty line. `number` also counts
  // skipped comment lines, so messages give the line's real number in the file.
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    ++number;
    if (IsNote(line)) continue;
    const std::string where = source + ":" + std::to_string(number) + ": ";
    std::string_view key;
    std::string_view value;
    if (!SplitSetting(line, key, value)) {
      problems.push_back(where + "not a setting (key = value); skipped");
      continue;
    }
    // Keys ignore case ("SoundFont" equals "soundfont"); values keep theirs.
    const std::string name = Lower(key);
    if (value.empty()) {
      problems.push_back(where + "\"" + Shown(key) + "\" has no value; skipped");
      continue;
    }
    // No setting's value can hold a NUL byte or be longer than a path: the
    // system would cut the one and refuse the other.
    if (value.find('\0') != std::string_view::npos || value.size() >= PATH_MAX) {
      problems.push_back(where + "bad value for " + Shown(name) + ": \"" + Shown(value) +
                         "\" (a NUL byte, or longer than a path); skipped");
      continue;
    }
    // Set when the value is bad: what the message says in brackets.
    const char* why = nullptr;
    if (name == "soundfont") {
      if (IsSoundFontName(value)) {
        // Each soundfont line is appended in file order, so the first line is the top of the
        // stack.
        settings.soundFonts.emplace_back(value);
      } else {
        why = "not a .sf2 or .sf3 file";
      }
    } else if (name == "gain") {
      if (const std::optional<double> gain = ReadGain(value)) {
        // For single-valued keys a later good line replaces an earlier one; a bad line leaves the
        // earlier value in place.
        settings.gain = gain;
      } else {
        why = "a number from 0 to 10";
      }
    } else if (name == "reverb" || name == "chorus") {
      if (const std::optional<bool> on = ReadSwitch(value)) {
        (name == "reverb" ? settings.reverb : settings.chorus) = on;
      } else {
        why = "on or off";
      }
    } else if (name == "sample-rate") {
      if (const std::optional<int> rate = ReadSampleRate(value)) {
        settings.sampleRate = rate;
      } else {
        why = "a whole number from 8000 to 96000";
      }
    } else if (name == "audio-driver") {
      if (IsDriverName(value)) {
        settings.audioDriver = value;
      } else {
        why = "a driver name";
      }
    } else {
      // The message shows the key as written, not lowered.
      problems.push_back(where + "unknown key \"" + Shown(key) + "\"; skipped");
    }
    if (why != nullptr) {
      std::string bad = where;
      bad.append("bad value for ").append(name).append(": \"").append(Shown(value)).append("\" (");
      problems.push_back(bad.append(why).append("); skipped"));
    }
  }
  return settings;
}

SoundSettings LoadSoundSettings(const SoundPlaces& places, std::vector<std::string>& problems) {
  FileSystem& fs = FileSystem::Current();
  // The first file that opens wins even if none of its lines is usable; the system file is then
  // never read.
  for (const std::string& path : {places.UserFile(), places.SystemFile()}) {
    if (path.empty()) continue;
    // Opened without waiting and only if it is a file: a pipe named here
    // would otherwise hold the synthesizer, and Play with it, for good.
    const int fd = fs.OpenRegularForReading(path.c_str());
    if (fd < 0) {
      // A missing file, or a path through something that is not a folder, moves on to the next
      // file. Any other failure stops the search and gives empty settings.
      if (errno == ENOENT || errno == ENOTDIR) continue;
      problems.push_back(
          path + ": " +
          (errno == EINVAL ? std::string("not a regular file") : std::strerror(errno)) +
          "; the settings in it are not used");
      return {};
    }
    std::string text;
    char buffer[8192];
    ssize_t got = 0;
    while ((got = fs.Read(fd, buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    // errno is saved before Close, which could change it.
    const int error = errno;
    fs.Close(fd);
    // A read error throws away everything read so far, so no partial file is ever parsed.
    if (got < 0) {
      problems.push_back(path + ": " + std::strerror(error) + "; the settings in it are not used");
      return {};
    }
    return ParseSoundSettings(text, path, problems);
  }
  return {};
}

std::vector<std::string> DefaultSoundFonts(const SoundPlaces& places) {
  // FluidSynth's own setting names a path of the real system.
  if (!places.fluidDefault.empty() && IsRegularFile(places.root + places.fluidDefault)) {
    return {places.root + places.fluidDefault};
  }
  for (const char* path :
       {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3"}) {
    if (IsRegularFile(places.root + path)) return {places.root + path};
  }
  std::vector<std::string> folders;
  for (const char* folder : {"/usr/share/sounds/sf2", "/usr/share/sounds/sf3",
                             "/usr/share/soundfonts", "/usr/local/share/soundfonts"}) {
    folders.push_back(places.root + folder);
  }
  // The per-user data folder is derived from the environment and home, not from `root`, and is
  // searched last.
  if (const std::string data = XdgBaseFolder(places.dataHome, places.home, ".local/share");
      !data.empty())
    folders.push_back(data + "/soundfonts");
  for (const std::string& folder : folders) {
    // Returns only one path: the first SoundFont of the first folder that has one.
    if (std::string found = FirstSoundFontIn(folder); !found.empty()) return {found};
  }
  return {};
}

std::string WithSoundFont(std::string_view text, const std::string& path) {
  std::string result;
  bool placed = false;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    // Each line keeps its own newline, so untouched lines come out byte for byte the same, CRLF
    // included. `line` is never empty here, which makes `line.back()` valid.
    const std::string_view line =
        text.substr(0, newline == std::string_view::npos ? text.size() : newline + 1);
    text.remove_prefix(line.size());
    std::string_view key;
    std::string_view value;
    // A commented-out soundfont line is kept. For example, "gain = 1\nsoundfont = a.sf2\nsoundfont
    // = b.sf2" becomes "gain = 1\nsoundfont = <path>\n".
    if (!IsNote(line) && SplitSetting(line, key, value) && Lower(key) == "soundfont") {
      if (!placed) result += "soundfont = " + path + "\n";
      placed = true;
      continue;
    }
    result += line;
    if (line.back() != '\n') result += '\n';
  }
  if (!placed) result += "soundfont = " + path + "\n";
  return result;
}

bool FitsSettingsValue(std::string_view path) {
  // Each test mirrors how the parser reads a value: a newline would split the line, '\r' and outer
  // blanks would be trimmed away, an empty value is reported as having none, and the soundfont key
  // accepts only .sf2 and .sf3 names.
  return !path.empty() && path.find('\n') == std::string_view::npos &&
         path.find('\r') == std::string_view::npos && Trim(path) == path && IsSoundFontName(path);
}

}  // namespace mci
