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
#include <utility>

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

CStringArray ReadListFile(const CString& path) {
  CStringArray entries;
  RefuseNonRegularFile(path);
  CStdioFile file;
  CFileException error;
  // The save never rewrites the list file in place, so a reader cannot see a
  // half-written file and needs no lock that could turn another instance's
  // save into a failure to read.
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText, &error)) {
    if (error.m_lOsError == FileErrors::ERROR_FILE_NOT_FOUND) return entries;
    throw error;
  }
  CString line;
  while (file.ReadString(line)) {
    if (!line.IsEmpty()) entries.Add(std::move(line));
  }
  // Everything has been read; closing a file only read can lose nothing.
  file.Abort();
  return entries;
}

namespace {

// Whether the file at `path` holds exactly the bytes WriteListFile writes
// for `entries`: each entry followed by CR LF. (An entry the writer would
// write otherwise, one with a line break or a NUL in it, never matches.)
bool HoldsEntries(const CString& path, const CStringArray& entries) {
  std::size_t expected = 0;
  for (const CString& entry : entries) expected += entry.str().size() + 2;
  FileSystem& fs = FileSystem::Current();
  const int fd = fs.OpenRegularForReading(path);
  if (fd < 0) return false;
  struct stat info {};
  bool same = fs.Fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) == expected;
  std::vector<char> buffer(1 << 20);
  std::size_t filled = 0;
  std::size_t used = 0;
  const auto next = [&](const char* bytes, std::size_t count) {
    while (same && count > 0) {
      if (used == filled) {
        const ssize_t got = fs.Read(fd, buffer.data(), buffer.size());
        if (got <= 0) {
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
  for (const CString& entry : entries) {
    next(entry.str().data(), entry.str().size());
    next("\r\n", 2);
  }
  fs.Close(fd);
  return same;
}

}  // namespace

void WriteListFile(const CString& path, const CStringArray& entries) {
  AtomicFileWriter writer(path);
  // Opening makes every check a save makes, so a list that may not be
  // written is reported as ever. A save that would write what the file
  // holds already leaves it as it is, without writing it to the disk again.
  writer.Open();
  if (HoldsEntries(path, entries)) return;
  for (const CString& entry : entries) {
    writer.WriteString(entry);
    writer.WriteString("\n");
  }
  writer.Commit();
}

CStringArray ChangeListFile(const ListPlace& place, const ListChange& change, FileVersion* version,
                            const CStringArray* held) {
  const CString& target = place.WritePath();
  if (place.UsesUserStore()) MakeFolders(FolderOf(target.str()));
  ListFileLock lock(target);
  // The per-user list, until it exists, starts from the folder's.
  const CString& source = lock.FileExists() || !place.UsesUserStore() ? target : place.folderFile;
  CStringArray entries = version != nullptr && held != nullptr && VersionOf(source) == *version
                             ? *held
                             : ReadListFile(source);
  if (change(entries, lock.FileExists())) WriteListFile(target, entries);
  if (version != nullptr) *version = VersionOf(place.ReadPath());
  return entries;
}
