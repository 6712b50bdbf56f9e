#include "playlist/store/ListFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/framework/files/AtomicFileWriter.h"
#include "platform/framework/files/CStdioFile.h"
#include "platform/framework/files/FileErrors.h"
#include "platform/framework/files/Folders.h"
#include "platform/framework/files/ModulePath.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserFolders.h"

namespace {

constexpr const char kUserFolderName[] = "vusk";

// Refuses, as access denied, a path that names something other than a
// regular file: a pipe would block the reader, /dev/zero would never end.
// A missing file is no error here.
void RefuseNonRegularFile(const CString& path) {
  struct stat info {};
  if (FileSystem::Current().Stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
    CFileException::ThrowErrno(EACCES, path);
  }
}

// The exclusive lock of one list file, held for the lifetime of this object.
// The lock is on the file itself while it exists, else on its folder (so
// that two instances creating the file wait for each other too). A save
// replaces the file by a rename, so a lock won on the file may be on one
// that has just been replaced; it is then taken again on the file now in
// place.
class ListFileLock {
 public:
  explicit ListFileLock(const CString& path) {
    FileSystem& fs = FileSystem::Current();
    for (;;) {
      RefuseNonRegularFile(path);
      struct stat info {};
      m_exists = fs.Stat(path, &info) == 0;
      if (!m_exists && errno != ENOENT) CFileException::ThrowErrno(errno, path);
      const std::string locked = m_exists ? path.str() : FolderOf(path.str());
      m_fd =
          fs.Open(locked.c_str(),
                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (m_exists ? 0 : O_DIRECTORY), 0);
      if (m_fd < 0) {
        if (errno == ENOENT && m_exists) continue;  // removed since the look
        CFileException::ThrowErrno(errno, path);
      }
      struct stat held {};
      if (fs.Fstat(m_fd, &held) != 0) Fail(errno, path);
      if (m_exists && !S_ISREG(held.st_mode)) Fail(EACCES, path);
      // A file system without locks still lets the list be changed, unlocked.
      if (fs.Flock(m_fd, LOCK_EX) != 0 && errno != ENOLCK && errno != EINVAL &&
          errno != EOPNOTSUPP) {
        Fail(errno, path);
      }
      struct stat now {};
      bool existsNow = fs.Stat(path, &now) == 0;
      bool same = existsNow == m_exists &&
                  (!m_exists || (now.st_dev == held.st_dev && now.st_ino == held.st_ino));
      if (same) return;
      fs.Close(m_fd);
      m_fd = -1;
    }
  }
  ~ListFileLock() {
    if (m_fd >= 0) FileSystem::Current().Close(m_fd);
  }
  ListFileLock(const ListFileLock&) = delete;
  ListFileLock& operator=(const ListFileLock&) = delete;

  bool FileExists() const { return m_exists; }

 private:
  [[noreturn]] void Fail(int err, const CString& path) {
    FileSystem::Current().Close(m_fd);
    m_fd = -1;
    CFileException::ThrowErrno(err, path);
  }

  int m_fd = -1;
  bool m_exists = false;
};

}  // namespace

CString GetProgramDir() {
  ModulePath module;
  if (const int error = ReadModulePath(module)) CFileException::ThrowErrno(error, kModulePathLink);
  return module.folder;
}

CString ListPlace::ReadPath() const {
  if (!UsesUserStore()) return folderFile;
  struct stat info {};
  // Anything at the per-user path, even something that cannot be read, is
  // the user's list: falling back would hide it.
  if (FileSystem::Current().Lstat(userFile, &info) == 0) return userFile;
  return folderFile;
}

CString UserListFilePath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  std::string base = XdgBaseFolder(dataHome ? dataHome : "", HomeFolder(), ".local/share");
  if (base.empty()) return CString();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return CString(base + "/" + kUserFolderName + "/" + kListFileName);
}

ListPlace LocateListFile(const CString& programDir) {
  ListPlace place;
  place.folderFile = programDir + kListFileName;
  // Creating a file needs write and search permission on the folder; a
  // read-only file system refuses it too.
  const std::string folder = programDir.IsEmpty() ? std::string(".") : programDir.str();
  if (FileSystem::Current().Access(folder.c_str(), W_OK | X_OK) != 0)
    place.userFile = UserListFilePath();
  return place;
}

int FindShownEntry(const CStringArray& entries, int index, const CString& text) {
  if (index >= 0 && index < entries.GetSize() && entries[index] == text) return index;
  for (int i = 0; i < entries.GetSize(); ++i)
    if (entries[i] == text) return i;
  return -1;
}

namespace {

// How many entries ReadListFile reads before it sizes the array for the
// rest of the file, and the most it makes room for at once: the first lines
// need not be like the rest, and untouched room costs no memory.
constexpr int kEntriesBeforeSizing = 4096;
constexpr off_t kMostEntriesSizedAhead = off_t{1} << 22;

}  // namespace

CStringArray ReadListFile(const CString& path) {
  CStringArray entries;
  RefuseNonRegularFile(path);
  CStdioFile file;
  CFileException error;
  // A save puts a whole new file in place, or adds lines at the end of the
  // file in one write; a reader that comes in the middle of that write may
  // see its last line cut short, but then also sees a newer version of the
  // file once the write is done, and reads it again. So reading needs no
  // lock that could turn another instance's save into a failure to read.
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText, &error)) {
    if (error.m_lOsError == FileErrors::ERROR_FILE_NOT_FOUND) return entries;
    throw error;
  }
  // A long list's array is sized once, by the file's size over the length
  // of the lines read so far, rather than grown and moved again and again.
  struct stat info {};
  const off_t size = FileSystem::Current().Fstat(file.GetHandle(), &info) == 0 ? info.st_size : 0;
  off_t bytesRead = 0;
  CString line;
  while (file.ReadString(line)) {
    if (line.IsEmpty()) continue;
    bytesRead += line.GetLength() + 2;
    entries.Add(std::move(line));
    if (entries.GetSize() == kEntriesBeforeSizing) {
      const off_t estimate = size * kEntriesBeforeSizing / bytesRead * 21 / 20;
      entries.Reserve(static_cast<int>(std::min(estimate, kMostEntriesSizedAhead)));
    }
  }
  // Everything has been read; closing a file only read can lose nothing.
  file.Abort();
  return entries;
}

namespace {

// How many of `entries`, from the first, the file at `path` holds exactly as
// WriteListFile writes them (each followed by CR LF) with nothing after
// them: all of them when a save would write what the file holds, fewer when
// a save would only add the others at its end; -1 when the file holds
// anything else, is missing or cannot be read. (An entry the writer would
// write otherwise, one with a line break or a NUL in it, never matches.)
// `size` gets the file's size.
int EntriesHeld(const CString& path, const CStringArray& entries, off_t& size) {
  FileSystem& fs = FileSystem::Current();
  const int fd = fs.OpenRegularForReading(path);
  if (fd < 0) return -1;
  struct stat info {};
  if (fs.Fstat(fd, &info) != 0) {
    fs.Close(fd);
    return -1;
  }
  size = info.st_size;
  std::vector<char> buffer(1 << 20);
  std::size_t filled = 0;
  std::size_t used = 0;
  bool same = true;
  bool ended = false;
  // Compares the file's next bytes with `bytes`; at the file's end, `ended`.
  const auto next = [&](const char* bytes, std::size_t count) {
    while (same && count > 0) {
      if (used == filled) {
        const ssize_t got = fs.Read(fd, buffer.data(), buffer.size());
        if (got <= 0) {
          ended = got == 0;
          same = false;
          return;
        }
        filled = static_cast<std::size_t>(got);
        used = 0;
      }
      const std::size_t step = std::min(count, filled - used);
      same = std::memcmp(buffer.data() + used, bytes, step) == 0;
      used += step;
      bytes += step;
      count -= step;
    }
  };
  off_t compared = 0;
  int held = 0;
  for (const CString& entry : entries) {
    if (compared == size) break;
    next(entry.str().data(), entry.str().size());
    next("\r\n", 2);
    if (!same) break;
    compared += static_cast<off_t>(entry.str().size() + 2);
    ++held;
  }
  fs.Close(fd);
  if (ended) same = false;  // the file ended inside an entry
  return same && compared == size ? held : -1;
}

// A version no file has, missing files included.
FileVersion UnknownVersion() {
  FileVersion version;
  version.size = -1;
  return version;
}

// The bytes WriteListFile writes for entries [from, end), or false when one
// of them has a byte the text-mode writer would not write as it is.
bool PlainLines(const CStringArray& entries, int from, std::string& lines) {
  for (int i = from; i < entries.GetSize(); ++i) {
    const std::string& entry = entries[i].str();
    if (entry.find_first_of(std::string_view("\n\0", 2)) != std::string::npos) return false;
    lines += entry;
    lines += "\r\n";
  }
  return true;
}

}  // namespace

void WriteListFile(const CString& path, const CStringArray& entries) {
  AtomicFileWriter writer(path);
  // Opening makes every check a save makes, so a list that may not be
  // written is reported as ever. A file that holds the new text already is
  // left as it is, and one that holds its beginning gets the rest added at
  // its end: an Add to a long list writes one line, not the whole list.
  writer.Open();
  off_t size = 0;
  const int held = EntriesHeld(path, entries, size);
  if (held == entries.GetSize()) return;
  std::string rest;
  if (held >= 0 && PlainLines(entries, held, rest) && writer.AppendInstead(rest, size)) return;
  for (const CString& entry : entries) {
    writer.WriteString(entry);
    writer.WriteString("\n");
  }
  writer.Commit();
}

bool ChangeListFile(const ListPlace& place, const ListChange& change, CStringArray& entries,
                    FileVersion& version) {
  const CString& target = place.WritePath();
  if (place.UsesUserStore()) MakeFolders(FolderOf(target.str()));
  ListFileLock lock(target);
  // The per-user list, until it exists, starts from the folder's.
  const CString& source = lock.FileExists() || !place.UsesUserStore() ? target : place.folderFile;
  const bool fromHeld = VersionOf(source) == version;
  CStringArray read;
  if (!fromHeld) read = ReadListFile(source);
  CStringArray& changed = fromHeld ? entries : read;
  try {
    if (change(changed, lock.FileExists())) WriteListFile(target, changed);
  } catch (const CFileException&) {
    // A save that fails leaves the file's entries as they were, the ones
    // the held entries were read from: reading them again undoes the change
    // made on them. Should that reading fail too, the entries keep the
    // change and lose their version, so that the next change reads the file.
    if (fromHeld) {
      try {
        entries = ReadListFile(source);
        version = VersionOf(place.ReadPath());
      } catch (const CFileException&) {
        version = UnknownVersion();
      }
    }
    throw;
  }
  if (!fromHeld) entries = std::move(read);
  version = VersionOf(place.ReadPath());
  return !fromHeld;
}

CStringArray ChangeListFile(const ListPlace& place, const ListChange& change) {
  CStringArray entries;
  FileVersion version = UnknownVersion();
  ChangeListFile(place, change, entries, version);
  return entries;
}
