#pragma once
// FileSystem: the one place where the file classes and the file dialog call
// the operating system.
// Each member behaves as the system call of the same name: it returns -1 and
// leaves the reason in errno when it fails, and calls interrupted by a signal
// are restarted (all but Close, which must never be repeated). The class
// itself is the real thing; a test derives from it, overrides the calls it
// wants to fail and installs its instance with ScopedFileSystem, which is how
// disk-full and permission failures are tested on machines where they cannot
// be produced for real (root ignores permission bits). Nothing here knows
// about file exceptions; the callers turn errno into one.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;  // a folder, or a link to one
};

class FileSystem {
 public:
  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem() = default;

  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* buffer, size_t count);
  virtual ssize_t Write(int fd, const void* buffer, size_t count);
  virtual off_t Seek(int fd, off_t offset, int whence);
  virtual int Truncate(int fd, off_t length);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Flock(int fd, int operation);
  virtual int Fstat(int fd, struct stat* info);
  virtual int Stat(const char* path, struct stat* info);
  virtual int Lstat(const char* path, struct stat* info);
  // Checks access with the effective ids, as an open would.
  virtual int Access(const char* path, int mode);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
  virtual int Mkdir(const char* path, mode_t mode);
  // Reads a link's whole target into `target`, however long it is.
  virtual int Readlink(const char* path, std::string& target);
  virtual int GetCwd(std::string& directory);
  virtual int Chdir(const char* path);
  // The entries of folder `path` without "." and "..", in no order, added to
  // `entries`.
  virtual int ReadDirectory(const char* path, std::vector<DirectoryEntry>& entries);

  // Opens `path` with `flags` and keeps it open only if it is a regular
  // file, whose status goes to `info`. The open never waits (for a pipe's
  // writer) and never takes a terminal as the controlling one. A folder is
  // refused with errno EISDIR, anything else that is not a regular file (a
  // pipe, a device, a socket, or a link to one) with `notRegular`. Through
  // Open and Fstat, so a test's file system sees both calls.
  int OpenRegular(const char* path, int flags, mode_t mode, struct stat& info, int notRegular);
  // The same for reading, with EINVAL for what is not a regular file.
  int OpenRegularForReading(const char* path);
  // What `info` makes of a file to open or replace: 0 for a regular file,
  // EISDIR for a folder, `notRegular` for anything else.
  static int RegularFileError(const struct stat& info, int notRegular);

  // The instance every file class uses; the real file system unless a test
  // has installed another.
  static FileSystem& Current();

 private:
  friend class ScopedFileSystem;
  static FileSystem* Exchange(FileSystem* next);
};

// Installs a file system for the lifetime of this object and puts the
// previous one back afterwards. Scopes nest; they must end in reverse order.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& fileSystem)
      : m_previous(FileSystem::Exchange(&fileSystem)) {}
  ~ScopedFileSystem() { FileSystem::Exchange(m_previous); }
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* m_previous;
};
