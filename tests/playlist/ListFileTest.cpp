/*
 * Checks the list file store: ReadListFile turns file bytes into entries, WriteListFile saves
 * them, and FindShownEntry finds a shown entry again after the list changed. A save works through
 * a hidden ".<name>.tmp" file beside the list. The checks look at what is left on disk afterwards:
 * bytes, permission bits, links and temporary files. Failures are made either for real with chmod
 * and folders, or through a FaultyFileSystem put in force by ScopedFileSystem, and Caught returns
 * the CFileException whose message is compared. The last checks cover GetProgramDir and
 * ReadModulePath, with /proc/self/exe faked the same way.
 */
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/files/AtomicFileWriter.h"
#include "platform/framework/files/ModulePath.h"
#include "platform/fs/FileSystem.h"
#include "playlist/store/ListFile.h"
#include "tests/framework_files/CaughtFileException.h"
#include "tests/framework_files/FaultyFileSystem.h"
#include "tests/framework_files/TestDirectory.h"
#include "tests/playlist/Entries.h"

namespace {

// The inverse of ToVector: builds a CStringArray from plain strings to pass to the list functions.
CStringArray ToArray(const Entries& entries) {
  CStringArray out;
  for (const auto& entry : entries) out.Add(CString(entry));
  return out;
}

class ListFileTest : public ::testing::Test {
 protected:
  std::string ListPath() const { return m_dir.Path(kListFileName); }
  // The temporary file sits beside the list with a leading dot. Saves are checked to leave none
  // behind.
  std::string TempPath() const { return m_dir.Path(std::string(".") + kListFileName + ".tmp"); }

  TestDirectory m_dir;
};

// --- reading ---------------------------------------------------------------

struct ReadCase {
  const char* name;
  std::string bytes;
  Entries expected;
};

std::vector<ReadCase> ReadCases() {
  // 1 + 999 gives a 1000-byte path.
  const std::string longPath = "/" + std::string(999, 'p');
  // A line whose CR is the last byte of the first read buffer and whose LF
  // is the first byte of the next.
  const std::string acrossBuffers(CStdioFile::kReadBufferSize - 1, 'x');
  // Only LF or CR LF end a line, so a lone CR stays in its entry. 0x1A stops reading, a NUL cuts
  // the text and starts a new line, empty lines are dropped, and a last line without an end still
  // counts.
  return {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF only", "a\nb\n", {"a", "b"}},
      {"lone CR stays in the line", "a\rb\r\nc\r", {"a\rb", "c\r"}},
      {"CR before CR LF", "a\r\r\nb\r\n", {"a\r", "b"}},
      {"0x1A ends the file",
       "a\r\nb\x1a"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"0x1A first",
       "\x1a"
       "a\r\n",
       {}},
      {"NUL ends the text, the rest is the next line",
       std::string("a\0b\r\nc\r\n", 8),
       {"a", "b", "c"}},
      {"blank lines are skipped, the rest is read", "a\r\n\r\n\nb\r\n", {"a", "b"}},
      {"1000-byte path", longPath + "\r\n" + "x\r\n", {longPath, "x"}},
      {"CR LF across the read buffer", acrossBuffers + "\r\nnext\r\n", {acrossBuffers, "next"}},
      {"UTF-8 and Shift-JIS kept byte for byte",
       "/home/ユーザー/曲.mid\r\nC:\\\x83\x7E\x83\x85.mid\r\n",
       {"/home/ユーザー/曲.mid", "C:\\\x83\x7E\x83\x85.mid"}},
      {"no final line end", "a\r\nb", {"a", "b"}},
      {"empty file", "", {}},
  };
}

TEST_F(ListFileTest, ReadsListFileBytesIntoEntries) {
  for (const auto& row : ReadCases()) {
    SCOPED_TRACE(row.name);
    // The same file is rewritten for each case.
    TestDirectory::WriteBytes(ListPath(), row.bytes);
    EXPECT_EQ(ToVector(ReadListFile(CString(ListPath()))), row.expected);
  }
}

TEST_F(ListFileTest, MissingListFileIsAnEmptyPlaylist) {
  EXPECT_TRUE(ReadListFile(CString(ListPath())).IsEmpty());
  // A link to a file that is not there yet is just as missing.
  ASSERT_EQ(::symlink("nowhere.txt", ListPath().c_str()), 0);
  EXPECT_TRUE(ReadListFile(CString(ListPath())).IsEmpty());
}

TEST_F(ListFileTest, ReadOnlyListFileStillLoads) {
  TestDirectory::WriteBytes(ListPath(), "a\r\n");
  // Read permission alone is enough to load.
  ASSERT_EQ(::chmod(ListPath().c_str(), 0444), 0);
  EXPECT_EQ(ToVector(ReadListFile(CString(ListPath()))), Entries{"a"});
}

// --- finding an entry a window showed ------------------------------------------

TEST(FindShownEntry, TheEntryAtItsPlaceElseTheFirstWithItsTextElseNone) {
  struct Case {
    const char* name;
    Entries entries;
    int index;
    const char* text;
    int expected;
  };
  // The entry at index wins when its text matches, even if an earlier copy exists. Otherwise the
  // first entry with that text from the start is taken. An index past the end just falls back to
  // that search, and -1 means no entry matches.
  const Case cases[] = {
      {"still at its place", {"a", "b", "a"}, 2, "a", 2},
      {"moved: the first copy", {"x", "a", "b", "a"}, 0, "a", 1},
      {"moved up", {"b", "a"}, 1, "b", 0},
      {"its place is past the end", {"a", "b"}, 5, "b", 1},
      {"a copy before it is not taken", {"b", "x", "b"}, 2, "b", 2},
      {"gone", {"a"}, 0, "b", -1},
      {"empty list", {}, 0, "a", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindShownEntry(ToArray(c.entries), c.index, CString(c.text)), c.expected);
  }
}

// --- writing -----------------------------------------------------------------

TEST_F(ListFileTest, WriteThenReadRoundTrips) {
  // Long lists are sized by their first few thousand lines: lists whose
  // later lines are much longer or much shorter than those are read whole.
  const auto longList = [](std::size_t firstLength, std::size_t restLength) {
    Entries entries;
    // Makes 6000 entries: the first 4096 have firstLength x's after their number and the rest have
    // restLength.
    for (int i = 0; i < 6000; ++i) {
      entries.push_back(std::to_string(i) + std::string(i < 4096 ? firstLength : restLength, 'x'));
    }
    return entries;
  };
  // Lists with repeated entries and with multibyte text must also come back byte for byte.
  const std::vector<Entries> lists = {
      {"a", "b"},
      {},
      {"/home/ユーザー/曲.mid", "C:\\\x83\x7E\x83\x85.mid", "a", "a"},
      {std::string(5000, 'q'), "short"},
      longList(1, 300),
      longList(300, 1),
  };
  for (const auto& entries : lists) {
    WriteListFile(CString(ListPath()), ToArray(entries));
    EXPECT_EQ(ToVector(ReadListFile(CString(ListPath()))), entries);
  }
}

TEST_F(ListFileTest, BytesOnDiskAreEachEntryFollowedByCrLf) {
  WriteListFile(CString(ListPath()), ToArray({"a", "b"}));
  EXPECT_EQ(TestDirectory::ReadBytes(ListPath()), "a\r\nb\r\n");
  // An empty list still leaves an empty file instead of removing it, and no temporary file
  // remains.
  WriteListFile(CString(ListPath()), ToArray({}));
  EXPECT_TRUE(TestDirectory::Exists(ListPath()));
  EXPECT_EQ(TestDirectory::ReadBytes(ListPath()), "");
  EXPECT_FALSE(TestDirectory::Exists(TempPath()));
}

TEST_F(ListFileTest, SavePreservesThePermissionBits) {
  TestDirectory::WriteBytes(ListPath(), "old\r\n");
  ASSERT_EQ(::chmod(ListPath().c_str(), 0640), 0);
  // The save replaces the file, yet its mode 0640 is carried over.
  WriteListFile(CString(ListPath()), ToArray({"new"}));
  struct stat info {};
  ASSERT_EQ(::stat(ListPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ListFileTest, SymlinkedListFileStaysALinkAndItsTargetIsReplaced) {
  ASSERT_EQ(::mkdir(m_dir.Path("real").c_str(), 0755), 0);
  const std::string target = m_dir.Path("real/list.txt");
  struct Case {
    const char* name;
    bool targetExists;
  };
  // Both paths are removed first, so the second case starts with a link whose target is gone.
  for (const Case row : {Case{"existing target", true}, Case{"dangling link", false}}) {
    SCOPED_TRACE(row.name);
    ::unlink(ListPath().c_str());
    ::unlink(target.c_str());
    if (row.targetExists) TestDirectory::WriteBytes(target, "old\r\n");
    ASSERT_EQ(::symlink("real/list.txt", ListPath().c_str()), 0);

    WriteListFile(CString(ListPath()), ToArray({"new"}));

    struct stat info {};
    ASSERT_EQ(::lstat(ListPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(TestDirectory::ReadBytes(target), "new\r\n");
    // No temporary file is left, either beside the target or beside the link.
    EXPECT_FALSE(TestDirectory::Exists(m_dir.Path("real/.list.txt.tmp")));
    EXPECT_FALSE(TestDirectory::Exists(TempPath()));
  }
}

TEST_F(ListFileTest, LeftoverTempFileIsIgnoredByReadingAndTakenOverByTheNextSave) {
  TestDirectory::WriteBytes(ListPath(), "kept\r\n");
  TestDirectory::WriteBytes(TempPath(), "half-writ");
  // Reading ignores the half-written temporary file.
  EXPECT_EQ(ToVector(ReadListFile(CString(ListPath()))), Entries{"kept"});

  WriteListFile(CString(ListPath()), ToArray({"new"}));
  EXPECT_FALSE(TestDirectory::Exists(TempPath()));
  EXPECT_EQ(TestDirectory::ReadBytes(ListPath()), "new\r\n");
}

TEST_F(ListFileTest, LeftoverLinkInTheTempFilesPlaceIsNotWrittenThrough) {
  const std::string victim = m_dir.Path("victim.txt");
  TestDirectory::WriteBytes(victim, "untouched");
  // The temporary file's place holds a link to another file before the save.
  ASSERT_EQ(::symlink(victim.c_str(), TempPath().c_str()), 0);
  WriteListFile(CString(ListPath()), ToArray({"new"}));
  // Nothing is written through the link, and the save still succeeds.
  EXPECT_EQ(TestDirectory::ReadBytes(victim), "untouched");
  EXPECT_EQ(TestDirectory::ReadBytes(ListPath()), "new\r\n");
}

// Another instance saving holds the temporary file locked: this save is
// refused, the other's temporary file is left alone, and reading still works.
TEST_F(ListFileTest, SaveWhileAnotherInstanceSavesIsASharingViolation) {
  TestDirectory::WriteBytes(ListPath(), "old\r\n");
  // Opens the temporary file, takes an exclusive non-blocking lock on it as another saving
  // instance would, and writes into it.
  int other = ::open(TempPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(::write(other, "other", 5), 5);

  CFileException error = Caught([&] { WriteListFile(CString(ListPath()), ToArray({"new"})); });
  // The message is the list path followed by the sharing-violation text.
  EXPECT_EQ(error.GetErrorMessage().str(), ListPath() + " へのｱｸｾｽ中に共有違反が発生しました。");
  EXPECT_EQ(TestDirectory::ReadBytes(ListPath()), "old\r\n");
  EXPECT_EQ(TestDirectory::ReadBytes(TempPath()), "other");
  EXPECT_EQ(ToVector(ReadListFile(CString(ListPath()))), Entries{"old"});
  ::close(other);
}

// --- failures ---------------------------------------------------------------

struct FailureCase {
  const char* name;
  // Prepares the failure: changes the directory for real, or fails a call at
  // the seam when the real change would not bind this process.
  std::function<void(const TestDirectory&, FaultyFileSystem&)> arrange;
  bool save;            // a save, or else a load
  std::string path;     // the path passed, relative to the test directory
  const char* message;  // the message after the path
};

std::vector<FailureCase> FailureCases() {
  // When permissions do not bind this process, chmod cannot cause the failure, so the same error
  // is made at the FaultyFileSystem instead.
  const bool bypassed = TestDirectory::PermissionsBypassed();
  const std::string list = kListFileName;
  const std::string temp = std::string("/.") + kListFileName + ".tmp";
  auto none = [](const TestDirectory&, FaultyFileSystem&) {};
  return {
      {"read-only list file",
       [list](const TestDirectory& dir, FaultyFileSystem&) {
         ::chmod(dir.Path(list).c_str(), 0444);
       },
       true, list, " へのｱｸｾｽは拒否されました。"},
      {"read-only directory",
       [bypassed, temp](const TestDirectory& dir, FaultyFileSystem& faulty) {
         if (bypassed) {
           faulty.Fail(FsCall::Open, temp, EACCES);
         } else {
           ::chmod(dir.Path().c_str(), 0555);
         }
       },
       true, list, " へのｱｸｾｽは拒否されました。"},
      {"unreadable list file",
       [bypassed, list](const TestDirectory& dir, FaultyFileSystem& faulty) {
         if (bypassed) {
           faulty.Fail(FsCall::Open, "/" + list, EACCES);
         } else {
           ::chmod(dir.Path(list).c_str(), 0);
         }
       },
       false, list, " へのｱｸｾｽは拒否されました。"},
      {"read error after open",
       [list](const TestDirectory&, FaultyFileSystem& faulty) {
         faulty.Fail(FsCall::Read, "/" + list, EIO);
       },
       false, list, " へのｱｸｾｽ中に予期しないｴﾗｰが発生しました。"},
      {"disk full while writing lines",
       [temp](const TestDirectory&, FaultyFileSystem& faulty) {
         faulty.Fail(FsCall::Write, temp, ENOSPC);
       },
       true, list, " へのｱｸｾｽ中にﾃﾞｨｽｸがいっぱいになりました。"},
      {"sync to disk fails",
       [temp](const TestDirectory&, FaultyFileSystem& faulty) {
         faulty.Fail(FsCall::Fsync, temp, EIO);
       },
       true, list, " へのｱｸｾｽ中にﾃﾞｨｽｸがいっぱいになりました。"},
      {"rename fails",
       [list](const TestDirectory&, FaultyFileSystem& faulty) {
         faulty.Fail(FsCall::Rename, "/" + list, EBUSY);
       },
       true, list, " へのｱｸｾｽ中に共有違反が発生しました。"},
      {"path is a directory, saved", none, true, "folder", " へのｱｸｾｽは拒否されました。"},
      {"path is a directory, loaded", none, false, "folder", " へのｱｸｾｽは拒否されました。"},
      {"path through a plain file", none, true, list + "/x", " は無効なﾊﾟｽです。"},
  };
}

TEST_F(ListFileTest, FailuresAreReportedByCauseAndLeaveTheOldFileAsItWas) {
  const std::string oldBytes = "old 1\r\nold 2\r\n";
  for (const auto& row : FailureCases()) {
    SCOPED_TRACE(row.name);
    // Each row gets its own directory with the old list and a subfolder named folder, so rows
    // cannot affect one another.
    TestDirectory dir;
    TestDirectory::WriteBytes(dir.Path(kListFileName), oldBytes);
    ASSERT_EQ(::mkdir(dir.Path("folder").c_str(), 0755), 0);
    FaultyFileSystem faulty;
    row.arrange(dir, faulty);
    const std::string path = dir.Path(row.path);
    // Large enough that lines are written while the save is still going.
    const CStringArray entries = ToArray({std::string(3000, 'n'), std::string(3000, 'm'), "last"});
    CFileException error = Caught([&] {
      // The faulty file system is in force only inside this lambda, so the checks below read
      // through the real one.
      ScopedFileSystem scope(faulty);
      if (row.save) {
        WriteListFile(CString(path), entries);
      } else {
        ReadListFile(CString(path));
      }
    });
    ::chmod(dir.Path().c_str(), 0755);
    ::chmod(dir.Path(kListFileName).c_str(), 0644);
    // Each message is the path passed followed by a text chosen by the cause. ENOSPC on write and
    // EIO on fsync give the same disk-full text.
    EXPECT_EQ(error.GetErrorMessage().str(), path + row.message);
    // Whatever failed, the old file keeps its bytes and no temporary file remains.
    EXPECT_EQ(TestDirectory::ReadBytes(dir.Path(kListFileName)), oldBytes);
    EXPECT_FALSE(TestDirectory::Exists(dir.Path(std::string(".") + kListFileName + ".tmp")));
  }
}

// A save that only adds lines at the end of the file writes them into the
// file itself; when that write or its sync fails, the file is cut back to
// what it held and the failure is reported as for any save.
TEST_F(ListFileTest, AnAddThatFailsLeavesTheFileAsItWas) {
  const std::string list = std::string("/") + kListFileName;
  const struct {
    const char* name;
    FsCall call;
    int err;
  } cases[] = {
      {"disk full while adding the line", FsCall::Write, ENOSPC},
      {"sync to disk fails", FsCall::Fsync, EIO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDirectory::WriteBytes(ListPath(), "old 1\r\nold 2\r\n");
    FaultyFileSystem faulty;
    // The fault is set on the list file itself, not the temporary file, since an add writes into
    // the list directly.
    faulty.Fail(c.call, list, c.err);
    CFileException error = Caught([&] {
      ScopedFileSystem scope(faulty);
      // The new list keeps both old entries in place and adds one 5000-byte entry at the end,
      // which makes this save an add.
      WriteListFile(CString(ListPath()), ToArray({"old 1", "old 2", std::string(5000, 'n')}));
    });
    // Both faults give the disk-full message.
    EXPECT_EQ(error.GetErrorMessage().str(),
              ListPath() + " へのｱｸｾｽ中にﾃﾞｨｽｸがいっぱいになりました。");
    EXPECT_EQ(TestDirectory::ReadBytes(ListPath()), "old 1\r\nold 2\r\n");
    EXPECT_FALSE(TestDirectory::Exists(TempPath()));
  }
}

// The temporary file is closed only after it has been synced and renamed; a
// failing close then cannot have lost anything, and the save stands.
TEST_F(ListFileTest, CloseFailingAfterTheRenameDoesNotUndoTheSave) {
  TestDirectory::WriteBytes(ListPath(), "old\r\n");
  FaultyFileSystem faulty;
  // Only closing the temporary file fails.
  faulty.Fail(FsCall::Close, ".tmp", EIO);
  ScopedFileSystem scope(faulty);
  WriteListFile(CString(ListPath()), ToArray({"new"}));
  EXPECT_EQ(TestDirectory::ReadBytes(ListPath()), "new\r\n");
}

// --- the program's own place ---------------------------------------------------

TEST(ProgramDirTest, IsTheDirectoryOfTheRunningExecutable) {
  char expected[PATH_MAX];
  // Resolving the binary directory gives the path to compare with. GetProgramDir is expected to
  // return it with a trailing slash.
  ASSERT_NE(::realpath(VUSK_TEST_BINARY_DIR, expected), nullptr);
  EXPECT_EQ(GetProgramDir().str(), std::string(expected) + "/");
  ModulePath module;
  ASSERT_EQ(ReadModulePath(module), 0);
  // title is the executable's name.
  EXPECT_EQ(module.title.str(), "playlist_tests");
}

TEST(ProgramDirTest, LongExecutablePathsAreNotCut) {
  struct Case {
    std::string executable;
    std::string dir;
    std::string name;
  };
  // The folder part is 1 + 300 + 1 + 200 = 502 bytes before the executable's name.
  const std::string deep = "/" + std::string(300, 'd') + "/" + std::string(200, 'e');
  // The title loses its last extension (vusk.bin gives vusk), but a name starting with a dot is
  // kept whole.
  const Case cases[] = {
      {deep + "/vusk", deep + "/", "vusk"},
      {"/opt/ミュージック/vusk.bin", "/opt/ミュージック/", "vusk"},
      {"/vusk", "/", "vusk"},
      {"/opt/.vusk", "/opt/", ".vusk"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.executable);
    FaultyFileSystem faulty;
    // The executable path is read from the faked /proc/self/exe link.
    faulty.SetLink("/proc/self/exe", row.executable);
    ScopedFileSystem scope(faulty);
    EXPECT_EQ(GetProgramDir().str(), row.dir);
    ModulePath module;
    ASSERT_EQ(ReadModulePath(module), 0);
    EXPECT_EQ(module.title.str(), row.name);
  }
}

}  // namespace
