#pragma once
// The list file, the playlist's store. It knows nothing of the main dialog,
// which includes it; the dialog's playlist commands live one folder up.
//
// The list file: the playlist kept on disk as "MidiList.txt", one path per
// line, CR LF line ends, bytes as they are held in memory. The file is the
// one truth about the playlist: every window reads it before it changes it,
// and every change is made under an exclusive lock held from that read to
// the write that puts the change on the disk, so that two windows (or two
// programs) never write over each other's change.
//
// Where it lives: beside the executable, unless the program's folder does
// not let the user create files (a system-wide install, a read-only share).
// Then the list lives in the per-user store, $XDG_DATA_HOME/vusk/MidiList.txt
// (~/.local/share/vusk/MidiList.txt by default): reading takes that file
// when it exists and the folder's list otherwise, so a list shipped with an
// install is the first content, and every write goes to the per-user file.
//
// Failures are thrown as CFileException naming the list file, for the guard
// around window messages to report.

#include <functional>

#include "platform/framework/files/CString.h"
#include "platform/framework/files/CStringArray.h"
#include "platform/fs/FileVersion.h"

inline constexpr const char kListFileName[] = "MidiList.txt";

// The directory of the running executable, ending in "/".
CString GetProgramDir();

// Where the list file is read from and written to.
struct ListPlace {
  CString folderFile;  // the list beside the executable
  CString userFile;    // the per-user list; empty while the folder is writable

  bool UsesUserStore() const { return !userFile.IsEmpty(); }
  // Where writes go.
  const CString& WritePath() const { return UsesUserStore() ? userFile : folderFile; }
  // Where reads come from: the per-user list once it exists, else the
  // folder's.
  CString ReadPath() const;
};

// The per-user list file: $XDG_DATA_HOME/vusk/MidiList.txt when that
// variable holds an absolute path, else under the home folder's
// .local/share; empty when there is no home folder either.
CString UserListFilePath();

// The place for the list of a program installed in `programDir` (ending in
// "/"): the per-user store when the folder does not let the user create
// files and there is a per-user path, else the folder's list alone.
ListPlace LocateListFile(const CString& programDir);

// The entries of the list file in order. Empty lines are skipped and reading
// goes on to the end of the file (a 0x1A byte ends it early). A missing list
// file is an empty playlist; a list file that exists but cannot be opened or
// read throws, so that nothing is written over a playlist we could not read.
// A list file that is not a regular file (a pipe, a device, a socket, a
// folder, or a link to one) is refused as access denied without being
// opened for reading.
CStringArray ReadListFile(const CString& path);

// Where an entry that a window showed at `index` with `text` is in `entries`
// as they are now: at `index` while the entry there still has that text,
// else the first entry with it; -1 when no entry has it.
int FindShownEntry(const CStringArray& entries, int index, const CString& text);

// Replaces the list file with `entries`, each followed by a line end. The old
// file stays as it was unless the whole new one has reached the disk; a file
// that holds those very bytes already is left as it is, and one that holds
// their beginning and nothing else gets the rest added at its end.
void WriteListFile(const CString& path, const CStringArray& entries);

// Changes the list as it is on disk now: takes the lock, lets `change` edit
// the entries and, when it returns true, writes them back, all before the
// lock is let go. `change` also learns whether the file to write exists yet.
// The per-user folder is made (mode 0700) before the first write to it.
// `entries` and `version` are the caller's copy of the list and the version
// of the file it was read from. While the file under the lock is still that
// version, the change is made on `entries` themselves; otherwise the file is
// read and the change made on what it holds. Afterwards `entries` are the
// list as the file holds it and `version` is, still under the lock, the
// version a read would take; returns true when they were replaced by a new
// reading. A change that fails throws and leaves `entries` as they were,
// with `version` still one of a file that holds them (when the file cannot
// even be read back, `entries` keep the change and `version` becomes one no
// file has, so that the next change reads the file).
using ListChange = std::function<bool(CStringArray& entries, bool fileExists)>;
bool ChangeListFile(const ListPlace& place, const ListChange& change, CStringArray& entries,
                    FileVersion& version);
// The same for a caller that holds no copy: returns the entries the file
// holds afterwards.
CStringArray ChangeListFile(const ListPlace& place, const ListChange& change);
