/*
 * Buffers reads and writes on top of CFile's descriptor. Reads fill a 64 KiB buffer that
 * ReadString and Read consume, translating text mode as they go. Writes collect through Append and
 * leave through WriteOut. Every read first writes out pending bytes, and every write first seeks
 * back over unread read-ahead, so both buffers never hold data at once and each operation meets
 * the file where the caller left it. Reset clears the positions after open, close and abort.
 */
#include "platform/framework/files/CStdioFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/framework/files/FileErrors.h"
#include "platform/fs/FileSystem.h"

namespace {

// In text mode this byte ends the file: reading stops at it, and m_sawEndMark keeps Fill from
// reading past it.
constexpr char kEndOfFileMark = 0x1A;

// The first byte in [begin, end) that ends a run of line text in text
// mode: LF, CR, NUL or the end-of-file mark; `end` when there is none. The
// line end is found first, so the other searches cover one line only.
const char* FindTextStop(const char* begin, const char* end) {
  // memchr takes a length, so each search is bounded by its pointer pair, and an empty range finds
  // nothing.
  auto find = [](const char* from, const char* to, char c) {
    return static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(to - from)));
  };
  const char* stop = find(begin, end, '\n');
  if (!stop) stop = end;
  // Each search is narrowed to the earlier stop, so the earliest of the four bytes wins; for
  // example, in "ab\0c\n" the stop is the NUL at offset 2.
  for (char c : {'\r', '\0', kEndOfFileMark}) {
    if (const char* hit = find(begin, stop, c)) stop = hit;
  }
  return stop;
}

}  // namespace

// Abort writes out what it can and closes, so CFile's destructor then finds no handle.
CStdioFile::~CStdioFile() {
  if (GetHandle() != hFileNull) CStdioFile::Abort();
}

BOOL CStdioFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  if (!CFile::Open(fileName, openFlags, error)) return FALSE;
  // Clears positions and the end mark so that nothing from an earlier open carries over to this
  // file.
  Reset();
  return TRUE;
}

BOOL CStdioFile::ReadString(CString& line) {
  // Pending writes go out first, so the read starts after them in the file.
  WriteOutOrThrow();
  const bool text = IsText();
  std::string collected;
  bool readAnything = false;
  for (;;) {
    if (m_readPos == m_readEnd && !Fill()) break;
    const char* begin = m_readBuffer.data() + m_readPos;
    const char* end = m_readBuffer.data() + m_readEnd;
    const char* stop = begin;
    if (text) {
      stop = FindTextStop(begin, end);
    } else {
      while (stop < end && *stop != '\n' && *stop != '\0') ++stop;
    }
    collected.append(begin, stop);
    // Only the text is consumed here; the byte that stopped it is handled below.
    m_readPos += static_cast<size_t>(stop - begin);
    if (stop != begin) readAnything = true;
    // No stop byte in this buffer means the line goes on into the next refill.
    if (stop == end) continue;

    char c = *stop;
    // Text read before the mark on this line is still returned; the rest of the buffer is
    // discarded.
    if (c == kEndOfFileMark) {
      m_sawEndMark = true;
      m_readPos = m_readEnd;
      break;
    }
    ++m_readPos;
    // A bare line end such as "\r\n" still counts as a line, so an empty line gives an empty
    // string rather than FALSE.
    readAnything = true;
    // Peek may refill the buffer, so a CR at the end of one buffer still pairs with an LF at the
    // start of the next.
    if (c == '\r') {
      // CR LF is one line end; a CR on its own is part of the line.
      if (Peek() == '\n') {
        ++m_readPos;
        break;
      }
      collected += '\r';
      continue;
    }
    break;  // LF, or a NUL that ends this line's text.
  }
  if (!readAnything) return FALSE;
  line = CString(std::move(collected));
  return TRUE;
}

UINT CStdioFile::Read(void* buffer, UINT count) {
  WriteOutOrThrow();
  auto* out = static_cast<char*>(buffer);
  UINT done = 0;
  const bool text = IsText();
  while (done < count) {
    if (m_readPos == m_readEnd && !Fill()) break;
    char c = m_readBuffer[m_readPos];
    if (text && c == kEndOfFileMark) {
      m_sawEndMark = true;
      m_readPos = m_readEnd;
      break;
    }
    ++m_readPos;
    // Two file bytes give one output byte; for example, "a\r\nb" with count 3 gives "a\nb".
    if (text && c == '\r' && Peek() == '\n') {
      ++m_readPos;
      c = '\n';
    }
    out[done++] = c;
  }
  return done;
}

void CStdioFile::Write(const void* buffer, UINT count) {
  // Append only buffers, so a closed file would otherwise not fail until the bytes were written
  // out.
  if (GetHandle() == hFileNull) ThrowErrno(EBADF);
  // Unread read-ahead is given back, so the bytes land where the caller's reading stopped rather
  // than after the buffered block.
  DropReadAhead();
  const auto* bytes = static_cast<const char*>(buffer);
  const char* end = bytes + count;
  if (!IsText()) {
    Append(bytes, count);
    return;
  }
  // Each LF is replaced by CR LF; for example, "a\nb" is appended as "a", "\r\n", "b".
  while (bytes < end) {
    const auto* lineEnd =
        static_cast<const char*>(std::memchr(bytes, '\n', static_cast<size_t>(end - bytes)));
    if (!lineEnd) {
      Append(bytes, static_cast<size_t>(end - bytes));
      break;
    }
    Append(bytes, static_cast<size_t>(lineEnd - bytes));
    Append("\r\n", 2);
    bytes = lineEnd + 1;
  }
}

void CStdioFile::WriteString(const char* text) {
  if (text) Write(text, static_cast<UINT>(std::strlen(text)));
}

void CStdioFile::Flush() {
  // A file opened for reading only has nothing to write out or sync.
  if (GetHandle() == hFileNull || !IsWritable()) return;
  WriteOutOrThrow();
  if (FileSystem::Current().Fsync(GetHandle()) != 0) ThrowDiskFull(errno);
}

void CStdioFile::Close() {
  if (GetHandle() == hFileNull) return;
  const bool writable = IsWritable();
  // Both the write-out and the close run, and Reset follows, before anything is thrown; a throwing
  // Close therefore still leaves the object closed, and a write error is reported ahead of a close
  // error.
  int writeErr = WriteOut();
  int closeErr = CloseHandle();
  Reset();
  if (writeErr) ThrowDiskFull(writeErr);
  if (closeErr) {
    // For a file being written, a failing close may have lost data that the
    // system still held, which is the same failure as a full disk.
    if (writable) ThrowDiskFull(closeErr);
    ThrowErrno(closeErr);
  }
}

void CStdioFile::Abort() {
  if (GetHandle() != hFileNull) {
    WriteOut();
    CFile::Abort();
  }
  Reset();
}

void CStdioFile::Append(const char* bytes, size_t count) {
  // The buffer is allocated on the first write, so a file that is only read never holds one.
  if (m_writeBuffer.empty()) m_writeBuffer.resize(kWriteBufferSize);
  while (count > 0) {
    // Full buffers go out whole, so a long Append leaves in 4096-byte pieces.
    if (m_writeUsed == m_writeBuffer.size()) WriteOutOrThrow();
    size_t take = std::min(count, m_writeBuffer.size() - m_writeUsed);
    std::memcpy(m_writeBuffer.data() + m_writeUsed, bytes, take);
    m_writeUsed += take;
    bytes += take;
    count -= take;
  }
}

int CStdioFile::WriteOut() {
  // Reads call this before every line; with nothing buffered it is a no-op.
  if (m_writeUsed == 0) return 0;
  const int err = WriteAll(m_writeBuffer.data(), m_writeUsed);
  m_writeUsed = 0;
  return err;
}

void CStdioFile::WriteOutOrThrow() {
  if (int err = WriteOut()) ThrowDiskFull(err);
}

void CStdioFile::DropReadAhead() {
  if (m_readEnd > m_readPos) {
    // For example, with 100 bytes filled and 30 consumed, the file seeks back 70 bytes.
    auto unread = static_cast<off_t>(m_readEnd - m_readPos);
    if (FileSystem::Current().Seek(GetHandle(), -unread, SEEK_CUR) < 0) ThrowErrno(errno);
  }
  m_readPos = m_readEnd = 0;
}

bool CStdioFile::Fill() {
  if (m_sawEndMark) return false;
  if (m_readBuffer.empty()) m_readBuffer.resize(kReadBufferSize);
  ssize_t got = FileSystem::Current().Read(GetHandle(), m_readBuffer.data(), m_readBuffer.size());
  if (got < 0) {
    CFileException::Throw(CFileException::generic, FileErrors::ErrnoToOsError(errno),
                          GetFilePath());
  }
  m_readPos = 0;
  m_readEnd = static_cast<size_t>(got);
  return got > 0;
}

int CStdioFile::Peek() {
  if (m_readPos == m_readEnd && !Fill()) return -1;
  // The cast keeps byte 0xFF as 255, apart from the -1 that means end of file.
  return static_cast<unsigned char>(m_readBuffer[m_readPos]);
}

void CStdioFile::ThrowDiskFull(int err) const {
  CFileException::Throw(CFileException::diskFull, FileErrors::ErrnoToOsError(err), GetFilePath());
}

// Pending written bytes are dropped here, so callers write out first wherever that matters.
void CStdioFile::Reset() {
  m_writeUsed = 0;
  m_readPos = m_readEnd = 0;
  m_sawEndMark = false;
}
