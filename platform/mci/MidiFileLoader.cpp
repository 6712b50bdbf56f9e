#include "platform/mci/MidiFileLoader.h"

#include "platform/mci/SmfReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <vector>

namespace mci {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

Error ErrorForErrno(int error) {
  return (error == ENOENT || error == ENOTDIR) ? Error::FileNotFound : Error::FileUnreadable;
}

// Opens a path of any length. The kernel takes at most PATH_MAX - 1 bytes in
// one call, but a file may lie deeper than that; a longer path is walked a
// run of whole folders at a time, each run opened relative to the last.
int OpenAnyLength(const std::string& path, int flags) {
  constexpr std::size_t kMaxRun = PATH_MAX - 1;
  if (path.size() <= kMaxRun) return open(path.c_str(), flags);
  int dir = AT_FDCWD;
  std::size_t pos = 0;
  if (path[0] == '/') {
    dir = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    pos = 1;
  }
  for (;;) {
    std::size_t end = path.size();
    if (end - pos > kMaxRun) {
      // The longest run of whole folders that fits; a single name longer
      // than that fails below as the kernel would fail it.
      end = path.rfind('/', pos + kMaxRun);
      if (end == std::string::npos || end <= pos) end = pos + kMaxRun + 1;
    }
    const std::string run = path.substr(pos, end - pos);
    const bool last = end >= path.size();
    const int next = openat(dir, run.c_str(), last ? flags : (O_PATH | O_DIRECTORY | O_CLOEXEC));
    const int saved = errno;
    if (dir != AT_FDCWD) close(dir);
    errno = saved;
    if (next < 0 || last) return next;
    dir = next;
    pos = end + 1;
    while (pos < path.size() && path[pos] == '/') ++pos;
    if (pos >= path.size()) {
      // The path ended in a slash: it names a folder, never a song.
      close(dir);
      errno = EISDIR;
      return -1;
    }
  }
}

}  // namespace

Error MidiFileLoader::Load(const std::string& path, MidiSong& song) {
  if (path.empty()) return Error::FileNotFound;
  // Non-blocking open so that a FIFO or device node cannot stall the caller;
  // only regular files are read.
  FileDescriptor file(OpenAnyLength(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) return ErrorForErrno(errno);
  struct stat info {};
  if (fstat(file.Get(), &info) != 0) return Error::FileUnreadable;
  if (!S_ISREG(info.st_mode)) return Error::FileUnreadable;
  if (info.st_size == 0) return Error::FileEmpty;
  if (static_cast<std::uint64_t>(info.st_size) > SmfReader::kMaxFileSize) {
    return Error::FileTooLarge;
  }

  // The size may change while we read; never read more than the cap, and
  // take what is really there.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = read(file.Get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Error::FileUnreadable;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  if (bytes.empty()) return Error::FileEmpty;

  switch (SmfReader::Read(bytes, song)) {
    case SmfStatus::Ok: return Error::None;
    case SmfStatus::TooLarge: return Error::FileTooLarge;
    case SmfStatus::NotMidi: return Error::NotMidiFile;
    default: return Error::DamagedMidiFile;
  }
}

}  // namespace mci
