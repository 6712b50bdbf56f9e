#pragma once
// AtomicFileWriter: replaces a text file as a whole, so that a crash, a full
// disk or any other failure leaves either the old file or the new one, never
// a mixture or an empty file. The new text goes to a temporary file beside
// the file it replaces, is forced to the disk, and is then renamed over it;
// the directory is forced to the disk last.
//
// What users rely on is kept: a file without write permission is refused
// (its mode bits are checked, because root would be let through), a symbolic
// link stays a link and its target is replaced, the replaced file keeps its
// permission bits. The temporary file has one fixed name, "." + name + ".tmp",
// so a leftover from an interrupted save is simply taken over by the next
// save. It is held open with an exclusive lock until it has been renamed, so
// two instances of the program cannot save the same file at once.
//
// Every failure throws CFileException naming the path the caller gave, and
// removes the temporary file: opening fails → the cause of the system error;
// writing or forcing to disk fails → disk full; renaming fails → the cause of
// the system error.

#include <sys/types.h>

#include <string>

#include "platform/framework/files/CStdioFile.h"
#include "platform/framework/files/CString.h"

class AtomicFileWriter {
 public:
  // `fileType` is CFile::typeText (the default) or CFile::typeBinary, for a
  // file whose line ends are written exactly as given.
  explicit AtomicFileWriter(const CString& path, UINT fileType = CFile::typeText);
  // Without a successful Commit, the temporary file is removed and the file
  // is left as it was.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Checks that the file may be replaced and opens the temporary file, in
  // text mode ("\n" is written as CR LF) unless binary was asked for.
  void Open();
  void WriteString(const char* text);
  // Forces the new text to the disk and puts it in place of the file.
  void Commit();
  // In place of Commit, for a caller that knows the file holds exactly
  // `size` bytes that are the new text's beginning: adds the rest, `rest`
  // (written as it is, without line-end translation), to the end of the
  // file itself and forces it to the disk. What is written is the same file
  // with a fraction of the writes. The temporary file is removed unused.
  // A crash leaves the old file or the whole new one on file systems whose
  // size on disk grows only with data that has reached it (ext4's ordered
  // mode, XFS, Btrfs). A failed write or sync cuts the file back to its
  // `size` bytes and throws as Commit would; a file that no longer has
  // `size` bytes is left alone and false is returned, for a full replace.
  bool AppendInstead(const std::string& rest, off_t size);

 private:
  [[noreturn]] void Fail(const CFileException& error);
  [[noreturn]] void FailErrno(int err);
  // Removes the temporary file while it is still locked, then closes it.
  void Discard();

  CString m_path;    // as the caller named it; used in every message
  CString m_target;  // the file actually replaced, links followed
  CString m_temp;
  CStdioFile m_file;
  bool m_open = false;
  bool m_committed = false;
  UINT m_fileType;
};
