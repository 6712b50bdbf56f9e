#pragma once
// What the program plays, as the desktop's media controls show it (media
// keys, the shell's player controls, a screen's now-playing): the program
// tells the window system, which passes it to the host with what only it
// knows (whether a modal window keeps the program from taking a command).

#include <cstdint>
#include <string>

namespace base {

struct MediaState {
  bool playing = false;  // a run plays
  bool canPlay = false;  // Play would start a run
  int track = 0;         // the song that sounds: its place in the list, from 1; 0 for none
  std::string path;      // and its file
  std::string title;     // its name, UTF-8; empty when it has none
  std::int64_t lengthUs = 0;
  // Where the song that sounds has got to, in microseconds; set by the
  // program, asked on the UI thread.
  std::int64_t (*positionUs)() = nullptr;

  bool operator==(const MediaState&) const = default;
};

}  // namespace base
