// Times saving and loading a list file of 100,000 entries of 80 bytes each,
// the save including its sync to disk, and one Add and one Delete made as
// the program makes them (the lock, the read of the file as it is, the
// change, the save), and prints the median of a few runs:
//   playlist_save_100k_ms: <value> ms
//   playlist_load_100k_ms: <value> ms
//   playlist_edit_100k_ms: <value> ms
// and the time of one such change (an Add) on a list of a million entries
// of 60 bytes, made as a window makes it, from the entries it holds while the
// file is still their version, and as it is made after another window's
// change, which the file is read for:
//   playlist_add_1m_ms: <value> ms
//   playlist_add_1m_after_other_ms: <value> ms

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/framework/files/CFileException.h"
#include "playlist/store/ListFile.h"

namespace {

constexpr int kEntries = 100000;
constexpr size_t kEntryBytes = 80;
constexpr int kRuns = 5;

CStringArray MakeEntries(int count = kEntries, std::size_t bytes = kEntryBytes) {
  CStringArray entries;
  for (int i = 0; i < count; ++i) {
    std::string entry = "/home/user/music/collection/song_" + std::to_string(i);
    entry.resize(bytes - 4, 'x');
    entry += ".mid";
    entries.Add(CString(entry));
  }
  return entries;
}

template <typename Action>
double MedianMilliseconds(Action action) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    auto start = std::chrono::steady_clock::now();
    action();
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    times.push_back(elapsed.count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vusk-playlist-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string dir = pattern;
  const CString path(dir + "/MidiList.txt");
  const CStringArray entries = MakeEntries();
  int status = 0;
  try {
    // Every save writes: the list alternates with one whose last entry
    // differs, since a save of what the file holds writes nothing.
    CStringArray other = entries;
    other[other.GetSize() - 1] = CString("/home/user/music/other.mid");
    int saves = 0;
    double save = MedianMilliseconds([&] { WriteListFile(path, ++saves % 2 ? other : entries); });
    WriteListFile(path, entries);
    size_t loaded = 0;
    double load =
        MedianMilliseconds([&] { loaded = static_cast<size_t>(ReadListFile(path).GetSize()); });
    if (loaded != kEntries) {
      std::fprintf(stderr, "loaded %zu entries, expected %d\n", loaded, kEntries);
      status = 1;
    }
    // The Delete finds the entry added at the end by its place.
    const ListPlace place{path, CString()};
    const CString added("/home/user/music/new.mid");
    double edit = MedianMilliseconds([&] {
      ChangeListFile(place, [&](CStringArray& e, bool) {
        e.Add(added);
        return true;
      });
      ChangeListFile(place, [&](CStringArray& e, bool) {
        int last = e.GetSize() - 1;
        if (last < 0 || !(e[last] == added)) return false;
        e.RemoveAt(last);
        return true;
      });
    });
    if (ReadListFile(path).GetSize() != kEntries) {
      std::fprintf(stderr, "the edits did not leave %d entries\n", kEntries);
      status = 1;
    }
    std::printf("playlist_save_100k_ms: %.2f ms\n", save);
    std::printf("playlist_load_100k_ms: %.2f ms\n", load);
    std::printf("playlist_edit_100k_ms: %.2f ms\n", edit);

    WriteListFile(path, MakeEntries(1000000, 60));
    int adds = 0;
    const ListChange addOne = [&](CStringArray& e, bool) {
      e.Add(CString("/home/user/music/new" + std::to_string(adds++) + ".mid"));
      return true;
    };
    // A window holds the list and the version it read.
    CStringArray held = ReadListFile(path);
    FileVersion version = VersionOf(path);
    const double add = MedianMilliseconds([&] { ChangeListFile(place, addOne, held, version); });
    // Another window has changed the file since: it is read first.
    const double addAfterOther = MedianMilliseconds([&] { ChangeListFile(place, addOne); });
    if (ReadListFile(path).GetSize() != 1000000 + 2 * kRuns || held.GetSize() != 1000000 + kRuns) {
      std::fprintf(stderr, "the adds did not all reach the list\n");
      status = 1;
    }
    std::printf("playlist_add_1m_ms: %.2f ms\n", add);
    std::printf("playlist_add_1m_after_other_ms: %.2f ms\n", addAfterOther);
  } catch (const CException& error) {
    std::fprintf(stderr, "%s\n", error.what());
    status = 1;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return status;
}
