// The list file as the one truth: where it lives when the program's folder
// cannot be written, changes made under its lock by two processes at once,
// and list files that are not files at all.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "playlist/store/ListFile.h"
#include "tests/framework_files/CaughtFileException.h"
#include "tests/framework_files/FaultyFileSystem.h"
#include "tests/framework_files/ScopedEnv.h"
#include "tests/framework_files/TestDirectory.h"
#include "tests/playlist/Entries.h"
#include "tests/playlist/NonRegularFiles.h"

namespace {

bool Append(CStringArray& entries, const char* entry) {
  entries.Add(entry);
  return true;
}

// --- the per-user store ------------------------------------------------------

TEST(ListStore, TheUserStoreFollowsXdgDataHomeElseTheHomeFolder) {
  struct Case {
    const char* dataHome;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data", "/home/u", "/data/vusk/MidiList.txt"},
      {"/data/", "/home/u", "/data/vusk/MidiList.txt"},
      {nullptr, "/home/u", "/home/u/.local/share/vusk/MidiList.txt"},
      {"", "/home/u", "/home/u/.local/share/vusk/MidiList.txt"},
      {"relative/data", "/home/u",
       "/home/u/.local/share/vusk/MidiList.txt"},  // only absolute paths count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataHome ? c.dataHome : "(unset)");
    ScopedEnv data("XDG_DATA_HOME", c.dataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(UserListFilePath().str(), c.expected);
  }
}

// A program folder the user cannot create files in: mode 0555, and the
// access check refused at the seam too, since root would pass it.
class ReadOnlyFolderTest : public ::testing::Test {
 protected:
  ReadOnlyFolderTest() : m_data("XDG_DATA_HOME", m_user.Path("data").c_str()) {
    m_faulty.Fail(FsCall::Access, ProgramDir(), EACCES);
  }
  ~ReadOnlyFolderTest() override { ::chmod(m_program.Path().c_str(), 0755); }

  std::string ProgramDir() const { return m_program.Path() + "/"; }
  std::string FolderList() const { return m_program.Path(kListFileName); }
  std::string UserList() const { return m_user.Path("data/vusk/MidiList.txt"); }
  void LockFolder() { ASSERT_EQ(::chmod(m_program.Path().c_str(), 0555), 0); }

  TestDirectory m_program;
  TestDirectory m_user;
  ScopedEnv m_data;
  FaultyFileSystem m_faulty;
};

TEST_F(ReadOnlyFolderTest, ReadsStartFromTheShippedListAndWritesGoToTheUserStore) {
  TestDirectory::WriteBytes(FolderList(), "/m/shipped.mid\r\n");
  LockFolder();
  ScopedFileSystem scope(m_faulty);
  ListPlace place = LocateListFile(CString(ProgramDir()));
  ASSERT_TRUE(place.UsesUserStore());
  EXPECT_EQ(place.userFile.str(), UserList());
  EXPECT_EQ(place.ReadPath().str(), FolderList());
  EXPECT_EQ(ToVector(ReadListFile(place.ReadPath())), Entries{"/m/shipped.mid"});

  CStringArray after = ChangeListFile(place, [](CStringArray& e, bool exists) {
    EXPECT_FALSE(exists);
    return Append(e, "/m/mine.mid");
  });
  EXPECT_EQ(ToVector(after), (Entries{"/m/shipped.mid", "/m/mine.mid"}));
  EXPECT_EQ(TestDirectory::ReadBytes(UserList()), "/m/shipped.mid\r\n/m/mine.mid\r\n");
  EXPECT_EQ(TestDirectory::ReadBytes(FolderList()), "/m/shipped.mid\r\n");
  // The folders made for the store are the user's alone.
  for (const std::string& folder : {m_user.Path("data"), m_user.Path("data/vusk")}) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }

  // From now on the user's list is the one read, even once the shipped one
  // changes.
  ::chmod(m_program.Path().c_str(), 0755);
  TestDirectory::WriteBytes(FolderList(), "/m/reinstalled.mid\r\n");
  EXPECT_EQ(place.ReadPath().str(), UserList());
  after = ChangeListFile(place, [](CStringArray& e, bool exists) {
    EXPECT_TRUE(exists);
    return Append(e, "/m/more.mid");
  });
  EXPECT_EQ(ToVector(after), (Entries{"/m/shipped.mid", "/m/mine.mid", "/m/more.mid"}));
}

TEST_F(ReadOnlyFolderTest, AWritableListInAReadOnlyFolderIsLeftAsShipped) {
  TestDirectory::WriteBytes(FolderList(), "/m/a.mid\r\n");
  ::chmod(FolderList().c_str(), 0666);
  LockFolder();
  ScopedFileSystem scope(m_faulty);
  ListPlace place = LocateListFile(CString(ProgramDir()));
  ChangeListFile(place, [](CStringArray& e, bool) { return Append(e, "/m/b.mid"); });
  EXPECT_EQ(TestDirectory::ReadBytes(FolderList()), "/m/a.mid\r\n");
  EXPECT_EQ(TestDirectory::ReadBytes(UserList()), "/m/a.mid\r\n/m/b.mid\r\n");
}

TEST_F(ReadOnlyFolderTest, NoFileIsMadeWhenTheChangeWritesNothing) {
  TestDirectory::WriteBytes(FolderList(), "/m/a.mid\r\n");
  LockFolder();
  ScopedFileSystem scope(m_faulty);
  ListPlace place = LocateListFile(CString(ProgramDir()));
  CStringArray after = ChangeListFile(place, [](CStringArray&, bool) { return false; });
  EXPECT_EQ(ToVector(after), Entries{"/m/a.mid"});
  EXPECT_FALSE(TestDirectory::Exists(UserList()));
  EXPECT_EQ(place.ReadPath().str(), FolderList());
}

TEST(ListStore, AWritableFolderKeepsItsOwnListAndNoUserStore) {
  TestDirectory program;
  TestDirectory user;
  ScopedEnv data("XDG_DATA_HOME", user.Path().c_str());
  ListPlace place = LocateListFile(CString(program.Path() + "/"));
  EXPECT_FALSE(place.UsesUserStore());
  ChangeListFile(place, [](CStringArray& e, bool exists) {
    EXPECT_FALSE(exists);
    return Append(e, "/m/a.mid");
  });
  EXPECT_EQ(TestDirectory::ReadBytes(program.Path(kListFileName)), "/m/a.mid\r\n");
  EXPECT_FALSE(TestDirectory::Exists(user.Path("vusk")));
}

// --- saves that write only what is new ----------------------------------------

// A save of exactly what the file holds leaves the file in place (no new
// file, no write to the disk, no change for another window to read). A save
// of what the file holds and more, with nothing else in the file, adds the
// rest at its end, in place; any other bytes, line ends included, make a new
// file. The bytes are those of a whole save either way, and a list that may
// not be written is refused either way.
TEST(ListStore, ASaveWritesOnlyWhatTheFileDoesNotHoldYet) {
  TestDirectory dir;
  const std::string path = dir.Path(kListFileName);
  const auto inode = [&path] {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  };
  const auto list = [](std::initializer_list<const char*> lines) {
    CStringArray entries;
    for (const char* line : lines) entries.Add(line);
    return entries;
  };
  WriteListFile(CString(path), list({"/m/a.mid", "/m/b.mid"}));
  const ino_t first = inode();
  WriteListFile(CString(path), list({"/m/a.mid", "/m/b.mid"}));
  EXPECT_EQ(inode(), first) << "the same bytes were written again";
  EXPECT_FALSE(TestDirectory::Exists(dir.Path(std::string(".") + kListFileName + ".tmp")));

  struct Case {
    const char* name;
    std::string before;
    std::initializer_list<const char*> entries;
    bool appended;  // the file stays and gets the rest at its end
  } cases[] = {
      {"one more entry", "/m/a.mid\r\n", {"/m/a.mid", "/m/b.mid"}, true},
      {"two more entries", "/m/a.mid\r\n", {"/m/a.mid", "/m/b.mid", "/m/曲 集/c.mid"}, true},
      {"entries for an empty file", "", {"/m/a.mid"}, true},
      {"same size, other bytes", "/m/a.mid\r\n/m/b.mid\r\n", {"/m/a.mid", "/m/c.mid"}, false},
      {"one entry fewer", "/m/a.mid\r\n/m/b.mid\r\n", {"/m/a.mid"}, false},
      {"LF line ends", "/m/a.mid\n/m/b.mid\n", {"/m/a.mid", "/m/b.mid"}, false},
      {"LF line ends and one more entry", "/m/a.mid\n", {"/m/a.mid", "/m/b.mid"}, false},
      {"an empty line", "/m/a.mid\r\n\r\n/m/b.mid\r\n", {"/m/a.mid", "/m/b.mid"}, false},
      {"an empty line at the end", "/m/a.mid\r\n\r\n", {"/m/a.mid", "/m/b.mid"}, false},
      {"no line end at the end", "/m/a.mid\r\n/m/b.mid", {"/m/a.mid", "/m/b.mid"}, false},
      {"a cut-off line at the end", "/m/a.mid\r\n/m/b", {"/m/a.mid", "/m/b.mid"}, false},
      {"a 0x1A at the end", "/m/a.mid\r\n\x1a", {"/m/a.mid", "/m/b.mid"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDirectory::WriteBytes(path, c.before);
    const ino_t before = inode();
    const CStringArray entries = list(c.entries);
    WriteListFile(CString(path), entries);
    std::string expected;
    for (const CString& entry : entries) expected += entry.str() + "\r\n";
    EXPECT_EQ(TestDirectory::ReadBytes(path), expected);
    EXPECT_EQ(inode() == before, c.appended);
    EXPECT_FALSE(TestDirectory::Exists(dir.Path(std::string(".") + kListFileName + ".tmp")));
  }

  // A new entry with a line break in it is written as the text-mode writer
  // writes it, by a whole save.
  TestDirectory::WriteBytes(path, "/m/a.mid\r\n");
  WriteListFile(CString(path), list({"/m/a.mid", "/m/b\n.mid"}));
  EXPECT_EQ(TestDirectory::ReadBytes(path), "/m/a.mid\r\n/m/b\r\n.mid\r\n");

  // The file's mode bits are checked whoever runs the test.
  WriteListFile(CString(path), list({"/m/a.mid"}));
  chmod(path.c_str(), 0444);
  for (const auto& entries : {list({"/m/a.mid"}), list({"/m/a.mid", "/m/b.mid"})}) {
    EXPECT_EQ(Caught([&] { WriteListFile(CString(path), entries); }).m_cause,
              CFileException::accessDenied);
  }
  chmod(path.c_str(), 0644);
  EXPECT_EQ(TestDirectory::ReadBytes(path), "/m/a.mid\r\n");
}

// A change starts from the entries a window holds while the file is still
// the version they were read from, without reading it; once another save has
// made a new version, it reads that, so no one's change is lost. A change on
// the held entries that cannot be saved is undone on them.
TEST(ListStore, AChangeStartsFromHeldEntriesOnlyWhileTheFileIsTheirVersion) {
  TestDirectory dir;
  const CString path(dir.Path(kListFileName));
  const ListPlace place{path, CString()};
  CStringArray held;
  held.Add("/m/a.mid");
  held.Add("/m/b.mid");
  WriteListFile(path, held);
  FileVersion version = VersionOf(path);
  {
    // Any read of the list would fail now.
    FaultyFileSystem faulty;
    faulty.Fail(FsCall::Read, kListFileName, EIO);
    ScopedFileSystem scope(faulty);
    EXPECT_FALSE(ChangeListFile(
        place, [](CStringArray& e, bool) { return Append(e, "/m/c.mid"); }, held, version));
    EXPECT_EQ(ToVector(held), (Entries{"/m/a.mid", "/m/b.mid", "/m/c.mid"}));
  }
  EXPECT_EQ(TestDirectory::ReadBytes(path.str()), "/m/a.mid\r\n/m/b.mid\r\n/m/c.mid\r\n");
  EXPECT_EQ(version, VersionOf(path)) << "the version is the file as the change left it";

  // The disk is full: the change is undone on the held entries too.
  {
    FaultyFileSystem faulty;
    faulty.Fail(FsCall::Fsync, std::string("/") + kListFileName, ENOSPC);
    faulty.Fail(FsCall::Fsync, ".tmp", ENOSPC);
    ScopedFileSystem scope(faulty);
    EXPECT_EQ(Caught([&] {
                ChangeListFile(
                    place, [](CStringArray& e, bool) { return Append(e, "/m/full.mid"); }, held,
                    version);
              }).m_cause,
              CFileException::diskFull);
  }
  EXPECT_EQ(ToVector(held), (Entries{"/m/a.mid", "/m/b.mid", "/m/c.mid"}));
  EXPECT_EQ(TestDirectory::ReadBytes(path.str()), "/m/a.mid\r\n/m/b.mid\r\n/m/c.mid\r\n");

  // Another window saves; the entries held here are of an older version.
  CStringArray theirs;
  for (const char* entry : {"/m/a.mid", "/m/b.mid", "/m/c.mid", "/m/x.mid"}) theirs.Add(entry);
  WriteListFile(path, theirs);
  EXPECT_TRUE(ChangeListFile(
      place, [](CStringArray& e, bool) { return Append(e, "/m/d.mid"); }, held, version));
  EXPECT_EQ(ToVector(held), (Entries{"/m/a.mid", "/m/b.mid", "/m/c.mid", "/m/x.mid", "/m/d.mid"}));
}

// --- files that are not regular -----------------------------------------------

// A list file that is a pipe, a device, a socket or a folder is refused as
// access denied without a blocking open or an endless read, and is left as
// it is. An open that blocks on the pipe anyway is freed by the guard once
// its patience runs out, and the case fails rather than hanging.
TEST(ListStore, AListThatIsNotARegularFileIsRefusedAtOnceAndLeftAlone) {
  std::optional<miditest::FifoGuard> pipe;
  for (const NonRegularFile& c : NonRegularFiles(pipe, std::chrono::seconds(10))) {
    SCOPED_TRACE(c.name);
    TestDirectory dir;
    const std::string list = dir.Path(kListFileName);
    c.make(list);
    ListPlace place{CString(list), CString()};
    CFileException read = Caught([&] { ReadListFile(CString(list)); });
    CFileException changed = Caught(
        [&] { ChangeListFile(place, [](CStringArray& e, bool) { return Append(e, "x"); }); });
    CFileException written = Caught([&] { WriteListFile(CString(list), CStringArray()); });
    EXPECT_FALSE(pipe && pipe->Rescued()) << "the store waited on the pipe";
    for (const CFileException* error : {&read, &changed, &written})
      EXPECT_EQ(error->GetErrorMessage().str(), list + " へのｱｸｾｽは拒否されました。");
    struct stat info {};
    ASSERT_EQ(::stat(list.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, c.type);
    pipe.reset();
  }
}

TEST(ListStore, AListInAFolderThatIsGoneIsReportedAndNothingIsMade) {
  TestDirectory dir;
  const std::string list = dir.Path("gone/") + kListFileName;
  ListPlace place{CString(list), CString()};
  CFileException error =
      Caught([&] { ChangeListFile(place, [](CStringArray& e, bool) { return Append(e, "x"); }); });
  EXPECT_EQ(error.GetErrorMessage().str(), list + " が見つかりません。");
  EXPECT_FALSE(TestDirectory::Exists(dir.Path("gone")));
}

// --- two processes -----------------------------------------------------------

// One process's share of the edits: adds entries of its own and deletes
// some it added earlier, each through ChangeListFile. Writes the entries
// that it expects to remain into `report`, one a line. Returns the exit
// status for the parent.
int EditAsOneProcess(const ListPlace& place, const std::string& tag, unsigned seed, int edits,
                     const std::string& report) {
  std::mt19937 random(seed);
  std::vector<std::string> mine;
  try {
    for (int i = 0; i < edits; ++i) {
      bool remove = !mine.empty() && random() % 3 == 0;
      if (remove) {
        size_t pick = random() % mine.size();
        std::string gone = mine[pick];
        bool found = false;
        ChangeListFile(place, [&](CStringArray& e, bool) {
          for (int k = 0; k < e.GetSize(); ++k) {
            if (e[k] == gone.c_str()) {
              e.RemoveAt(k);
              found = true;
              return true;
            }
          }
          return false;
        });
        if (!found) return 2;  // an entry of ours was lost before we removed it
        mine.erase(mine.begin() + static_cast<long>(pick));
      } else {
        std::string added = "/" + tag + "/" + std::to_string(i) + ".mid";
        ChangeListFile(place, [&](CStringArray& e, bool) {
          e.Add(CString(added));
          return true;
        });
        mine.push_back(added);
      }
    }
  } catch (const CFileException&) {
    return 3;
  }
  std::string text;
  for (const std::string& entry : mine) text += entry + "\n";
  TestDirectory::WriteBytes(report, text);
  return 0;
}

TEST(ListStore, ThousandEditsFromTwoProcessesLoseNothing) {
  TestDirectory dir;
  const std::string list = dir.Path(kListFileName);
  TestDirectory::WriteBytes(list, "/shared/first.mid\r\n");
  ListPlace place{CString(list), CString()};
  constexpr int kEditsEach = 500;
  const std::string tags[] = {"p1", "p2"};
  std::vector<pid_t> children;
  for (unsigned i = 0; i < 2; ++i) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
      _exit(EditAsOneProcess(place, tags[i], 1000 + i, kEditsEach, dir.Path(tags[i] + ".left")));
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "2: an entry vanished before its delete; 3: a change failed";
  }
  std::multiset<std::string> expected = {"/shared/first.mid"};
  for (const std::string& tag : tags) {
    std::string left = TestDirectory::ReadBytes(dir.Path(tag + ".left"));
    for (size_t start = 0; start < left.size();) {
      size_t end = left.find('\n', start);
      expected.insert(left.substr(start, end - start));
      start = end + 1;
    }
  }
  Entries inFile = ToVector(ReadListFile(CString(list)));
  EXPECT_EQ(std::multiset<std::string>(inFile.begin(), inFile.end()), expected);
  EXPECT_GT(expected.size(), 2u);
}

}  // namespace
