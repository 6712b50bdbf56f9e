#include "platform/framework/files/CFile.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/framework/files/FileErrors.h"
#include "platform/fs/FileSystem.h"

namespace {

// A relative name is taken from the current directory, as the open itself
// takes it, so that messages name the file wherever the program was started.
CString FullPathOf(const char* fileName) {
  if (fileName[0] == '/') return CString(fileName);
  std::string directory;
  if (FileSystem::Current().GetCwd(directory) != 0) return CString(fileName);
  if (directory.empty() || directory.back() != '/') directory += '/';
  return CString(directory + fileName);
}

// The advisory lock that stands in for a share mode, or 0 for none. A share
// mode that keeps others from writing lets other readers in, so it is a
// shared lock; the modes that keep readers out are exclusive.
int LockFor(UINT openFlags) {
  switch (openFlags & 0x70) {
    case CFile::shareDenyNone: return 0;
    case CFile::shareDenyWrite: return LOCK_SH;
    default: return LOCK_EX;
  }
}

void Describe(CFileException* error, LONG osError, const char* fileName) {
  if (!error) return;
  error->m_cause = FileErrors::OsErrorToCause(osError);
  error->m_lOsError = osError;
  error->m_strFileName = fileName;
}

}  // namespace

CFile::~CFile() {
  if (m_hFile != hFileNull) CFile::Abort();
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  if (!fileName || !*fileName) {
    Describe(error, FileErrors::ErrnoToOsError(ENOENT), fileName ? fileName : "");
    return FALSE;
  }
  if (m_hFile != hFileNull) {
    // Opening over an open file would leak it (and, for a buffered file,
    // lose what is still buffered); the caller must close first.
    Describe(error, FileErrors::ERROR_INVALID_PARAMETER, fileName);
    return FALSE;
  }

  int flags = 0;
  switch (openFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: Describe(error, FileErrors::ErrnoToOsError(EINVAL), fileName); return FALSE;
  }
  // Truncation waits until the lock is held, so that a file another
  // instance holds is refused intact rather than emptied first.
  if (openFlags & modeCreate) flags |= O_CREAT;

  // Only a regular file is a file to read or write: a folder is refused as
  // a write to it would be; reading /dev/zero never ends and a pipe waits
  // for its writer, so those are refused as access denied.
  FileSystem& fs = FileSystem::Current();
  struct stat info {};
  int fd = fs.OpenRegular(fileName, flags, 0666, info, EACCES);
  if (fd < 0) {
    Describe(error, FileErrors::ErrnoToOsError(errno), fileName);
    return FALSE;
  }
  auto fail = [&](LONG osError) {
    fs.Close(fd);
    Describe(error, osError, fileName);
    return FALSE;
  };

  if (int lock = LockFor(openFlags)) {
    if (fs.Flock(fd, lock | LOCK_NB) != 0) {
      // Held by someone else: that is a sharing violation. A file system
      // that cannot lock at all still lets the file be used, unlocked.
      if (errno == EWOULDBLOCK) return fail(FileErrors::ERROR_SHARING_VIOLATION);
    }
  }
  if ((openFlags & modeCreate) && !(openFlags & modeNoTruncate) && info.st_size != 0) {
    if (fs.Truncate(fd, 0) != 0) return fail(FileErrors::ErrnoToOsError(errno));
  }

  m_hFile = fd;
  m_openFlags = openFlags;
  m_strFileName = FullPathOf(fileName);
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  FileSystem& fs = FileSystem::Current();
  auto* bytes = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t got = fs.Read(m_hFile, bytes + done, count - done);
    if (got < 0) ThrowErrno(errno);
    if (got == 0) break;
    done += static_cast<UINT>(got);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (int err = WriteAll(buffer, count)) ThrowErrno(err);
}

int CFile::WriteAll(const void* buffer, size_t count) {
  FileSystem& fs = FileSystem::Current();
  const auto* bytes = static_cast<const char*>(buffer);
  for (size_t done = 0; done < count;) {
    const ssize_t put = fs.Write(m_hFile, bytes + done, count - done);
    if (put < 0) return errno;
    // A write that takes nothing has run out of room.
    if (put == 0) return ENOSPC;
    done += static_cast<size_t>(put);
  }
  return 0;
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (FileSystem::Current().Fsync(m_hFile) != 0) ThrowErrno(errno);
}

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  if (int err = CloseHandle()) ThrowErrno(err);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle();
}

void CFile::Remove(const char* fileName) {
  if (FileSystem::Current().Unlink(fileName) != 0) CFileException::ThrowErrno(errno, nullptr);
}

void CFile::ThrowErrno(int err) const {
  CFileException::ThrowErrno(err, m_strFileName);
}

int CFile::CloseHandle() {
  int fd = m_hFile;
  m_hFile = hFileNull;
  return FileSystem::Current().Close(fd) == 0 ? 0 : errno;
}
