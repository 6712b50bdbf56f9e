// The list file as the one truth, through the whole program: two programs
// editing one list, the window following changes made elsewhere, a program
// folder that cannot be written, and list files that are not files.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/framework_files/ScopedEnv.h"
#include "tests/mci/MidiBytes.h"
#include "tests/playlist/NonRegularFiles.h"
#include "tests/scenario/ProgramHarness.h"
#include "ui/CPlayerDlg.h"

namespace {

using Strings = std::vector<std::string>;
using namespace miditest;

constexpr const char kDenied[] = " へのｱｸｾｽは拒否されました。";

std::string Song(const std::string& folder, const std::string& name) {
  Bytes bytes = Cat({Header(0, 1, 480),
                     Track(Cat({Ev(0, {0x90, 60, 100}), Ev(480, {0x80, 60, 0}), EndOfTrack()}))});
  std::string path = folder + name;
  ProgramHarness::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

std::string Lines(const Strings& entries) {
  std::string bytes;
  for (const std::string& entry : entries) bytes += entry + "\r\n";
  return bytes;
}

int Selected(ProgramHarness& p) {
  return static_cast<int>(SendMessageA(GetDlgItem(p.Main(), IDC_PLAYLIST), LB_GETCURSEL, 0, 0));
}

// Puts `path` in the chosen-file field and adds it, as Select and Add would.
void Add(ProgramHarness& p, const std::string& path) {
  p.Dialog()->m_strSelectedFile = CString(path);
  SendMessageA(p.Main(), WM_COMMAND, IDC_ADD, 0);
}

// Selects `row` and deletes it at once, before anything queued (a click, a
// change of the file) is handled: the window acts on the view it has.
void DeleteRow(ProgramHarness& p, int row) {
  SendMessageA(GetDlgItem(p.Main(), IDC_PLAYLIST), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  ASSERT_EQ(Selected(p), row);
  SendMessageA(p.Main(), WM_COMMAND, IDC_DELETE, 0);
}

// A temporary folder for a test's programs, removed afterwards.
struct SharedFolder {
  SharedFolder() {
    char pattern[] = "/tmp/vusk-shared-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    path = std::string(pattern) + "/";
  }
  ~SharedFolder() {
    chmod(path.c_str(), 0755);
    std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << path;
  }
  std::string path;
};

// --- the window follows the file ---------------------------------------------

TEST(ListFileTruth, AChangeMadeElsewhereShowsAndTheSelectionStaysOnItsEntry) {
  ProgramHarness p;
  ProgramHarness::WriteFile(p.listFile, Lines({"/m/a.mid", "/m/b.mid", "/m/c.mid"}));
  p.Then([&] { p.ClickRow(1); });
  p.Then([&] {
    // Another program puts an entry in front: the selection moves with b.
    ProgramHarness::WriteFile(p.listFile,
                              Lines({"/m/new.mid", "/m/a.mid", "/m/b.mid", "/m/c.mid"}));
  });
  p.Then([&] {
    EXPECT_EQ(p.Rows(), (Strings{"/m/new.mid", "/m/a.mid", "/m/b.mid", "/m/c.mid"}));
    EXPECT_EQ(Selected(p), 2);
    EXPECT_TRUE(p.Enabled(IDC_DELETE));
    // And takes b out: nothing is selected, and Delete has nothing to do.
    ProgramHarness::WriteFile(p.listFile, Lines({"/m/a.mid", "/m/c.mid"}));
  });
  p.Then([&] {
    EXPECT_EQ(p.Rows(), (Strings{"/m/a.mid", "/m/c.mid"}));
    EXPECT_EQ(Selected(p), LB_ERR);
    EXPECT_FALSE(p.Enabled(IDC_DELETE));
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

// A list file that is still the version shown is not read again between
// songs (on a long list that reading would be heard); one that has changed
// gives the next song.
TEST(ListFileTruth, DuringPlaybackTheNextSongComesFromTheFileAsItIsThen) {
  ProgramHarness p;
  std::string one = Song(p.dir, "one.mid"), two = Song(p.dir, "two.mid"),
              three = Song(p.dir, "three.mid");
  ProgramHarness::WriteFile(p.listFile, Lines({one, two}));
  int opens = 0;
  p.Then([&] { p.Click(IDC_PLAY, p.Main()); });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/2  " + one);
    opens = p.OpensOf(p.listFile);
  });
  p.Then([&] { p.Advance(0.6); });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "2/2  " + two);
    EXPECT_EQ(p.OpensOf(p.listFile), opens) << "the unchanged list was read again";
    ProgramHarness::WriteFile(p.listFile, Lines({two, three, one}));
  });
  p.Then([&] { p.Advance(0.6); });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/3  " + two);
    ProgramHarness::WriteFile(p.listFile, Lines({one, three, two}));
  });
  p.Then([&] { p.Advance(0.6); });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "2/3  " + three);
    EXPECT_EQ(p.Rows(), (Strings{one, three, two}));
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

// --- a program folder that cannot be written ------------------------------------

TEST(ListFileTruth, AFolderThatCannotBeWrittenKeepsTheListInTheUserStore) {
  SharedFolder data;
  ScopedEnv dataHome("XDG_DATA_HOME", data.path.c_str());
  const std::string userList = data.path + "vusk/MidiList.txt";
  ProgramHarness p;
  std::string shipped = Song(p.dir, "shipped.mid");
  std::string mine = Song(data.path, "mine.mid");
  ProgramHarness::WriteFile(p.listFile, Lines({shipped}));
  p.LockFolder();
  p.Then([&] {
    // No message: the list is read from the folder and kept for the user.
    EXPECT_EQ(p.Active(), p.Main());
    EXPECT_EQ(p.Rows(), Strings{shipped});
    EXPECT_EQ(ProgramHarness::ReadFile(userList), Lines({shipped}));
    Add(p, mine);
  });
  p.Then([&] {
    EXPECT_EQ(p.Rows(), (Strings{shipped, mine}));
    EXPECT_EQ(ProgramHarness::ReadFile(userList), Lines({shipped, mine}));
    EXPECT_EQ(ProgramHarness::ReadFile(p.listFile), Lines({shipped}));
    p.Click(IDC_PLAY, p.Main());
  });
  p.Then([&] {
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/2  " + shipped);
    EXPECT_EQ(p.MessageBoxText(), "");
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

// --- list files that are not files ---------------------------------------------

TEST(ListFileTruth, AListFileThatIsNotAFileGivesTheAccessBoxAtOnceAndAnEmptyList) {
  // A start that blocks on opening the pipe is freed by the guard once its
  // patience runs out, and the case fails rather than hanging. The patience
  // covers the program's whole start on a loaded machine.
  std::optional<miditest::FifoGuard> pipe;
  for (const NonRegularFile& c : NonRegularFiles(pipe, std::chrono::seconds(60))) {
    SCOPED_TRACE(c.name);
    ProgramHarness p;
    c.make(p.listFile);
    p.Then([&] {
      EXPECT_EQ(p.MessageBoxText(), p.listFile + kDenied);
      p.Key(VK_RETURN);
    });
    p.Then([&] {
      EXPECT_TRUE(p.Rows().empty());
      p.Click(IDC_PLAY, p.Main());  // Play reads the file again: refused the same way
    });
    p.Then([&] {
      EXPECT_EQ(p.MessageBoxText(), p.listFile + kDenied);
      p.Key(VK_RETURN);
    });
    p.Then([&] { p.Click(IDOK, p.Main()); });
    p.Run();
    EXPECT_FALSE(pipe && pipe->Rescued()) << "the program waited on the pipe";
    struct stat info {};
    ASSERT_EQ(stat(p.listFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, c.type) << "the file is left as it was";
    pipe.reset();
  }
}

// --- two programs on one list ---------------------------------------------------

// A second program on the same folder, in a child process of its own (the
// window system is one per process), driven over two pipes: each command
// is a line; the answer is the rows of its list box once the program has
// handled the command and whatever followed it, then a line ".".
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& folder) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe");
    m_child = fork();
    if (m_child < 0) throw std::runtime_error("fork");
    if (m_child == 0) {
      close(toChild[1]);
      close(fromChild[0]);
      Serve(folder, toChild[0], fromChild[1]);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    close(toChild[0]);
    close(fromChild[1]);
    // A child that has ended makes a write fail, rather than end this process.
    signal(SIGPIPE, SIG_IGN);
    m_to = toChild[1];
    m_from = fdopen(fromChild[0], "r");
  }
  ~OtherProgram() {
    Send("quit");
    close(m_to);
    fclose(m_from);
    int status = 0;
    waitpid(m_child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program failed";
  }

  // Sends `command` and returns the other window's rows after it.
  Strings Do(const std::string& command) {
    Send(command);
    Strings rows;
    for (std::string line = ReadLine(m_from); line != "."; line = ReadLine(m_from)) {
      if (feof(m_from)) {
        ADD_FAILURE() << "the other program ended before answering " << command;
        break;
      }
      rows.push_back(line);
    }
    return rows;
  }

 private:
  void Send(const std::string& command) {
    std::string line = command + "\n";
    if (write(m_to, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      ADD_FAILURE() << "lost command";
  }

  static std::string ReadLine(FILE* in) {
    std::string line;
    for (int ch = fgetc(in); ch != EOF && ch != '\n'; ch = fgetc(in)) line += static_cast<char>(ch);
    return line;
  }

  static void Serve(const std::string& folder, int in, int out) {
    ProgramHarness q(folder);
    FILE* commands = fdopen(in, "r");
    bool answer = false;
    std::function<void()> serve = [&] {
      if (answer) {
        std::string rows;
        for (const std::string& row : q.Rows()) rows += row + "\n";
        rows += ".\n";
        if (write(out, rows.data(), rows.size()) < 0) return;
      }
      answer = true;
      std::string command = ReadLine(commands);
      if (command == "quit" || command.empty()) {
        q.Click(IDOK, q.Main());
        return;
      }
      // The answer comes at the next wait, after what the command set off.
      q.Then(serve);
      std::string what = command.substr(0, command.find(' '));
      std::string arg =
          command.find(' ') == std::string::npos ? "" : command.substr(command.find(' ') + 1);
      if (what == "add")
        Add(q, arg);
      else if (what == "delete")
        DeleteRow(q, std::stoi(arg));
      else if (what == "play")
        q.Click(IDC_PLAY, q.Main());
      else if (what == "stop")
        q.Click(IDC_STOP, q.Main());
    };
    q.Then(serve);
    q.Run();
    fclose(commands);
  }

  pid_t m_child = -1;
  int m_to = -1;
  FILE* m_from = nullptr;
};

struct Act {
  char who;          // 'A' this program, 'B' the other
  std::string what;  // add, delete, play, stop
  std::string arg;   // the song's name, or the row
};

// Each row is one program's action and, often, the other's action right
// after it, made on its view from before the first: the file, and both
// list boxes, must then hold the same entries.
TEST(ListFileTruth, TwoProgramsOnOneListLoseNothingAndShowTheFile) {
  SharedFolder folder;
  auto song = [&](const std::string& name) { return folder.path + name + ".mid"; };
  for (const char* name : {"1", "2", "3", "4", "5", "6"})
    Song(folder.path, std::string(name) + ".mid");
  ProgramHarness::WriteFile(folder.path + "MidiList.txt", Lines({song("1"), song("2")}));
  struct Row {
    const char* name;
    Act first;
    std::optional<Act> then;
    Strings file;
    std::string nowPlaying;  // this program's, when it plays
  };
  const Row rows[] = {
      {"adds from both append to the file",
       {'A', "add", "3"},
       Act{'B', "add", "4"},
       {"1", "2", "3", "4"}},
      {"an entry already gone removes nothing",
       {'A', "delete", "0"},
       Act{'B', "delete", "0"},
       {"2", "3", "4"}},
      {"a row that moved is found by its text",
       {'A', "delete", "1"},
       Act{'B', "delete", "2"},
       {"2"}},
      {"Play plays the file and writes nothing over it",
       {'A', "add", "5"},
       Act{'B', "play", ""},
       {"2", "5"}},
      {"an add while the other plays", {'B', "stop", ""}, Act{'A', "add", "2"}, {"2", "5", "2"}},
      {"of two equal entries the one shown goes", {'A', "delete", "2"}, std::nullopt, {"2", "5"}},
      {"Play in a window that has not seen the change",
       {'B', "add", "6"},
       Act{'A', "play", ""},
       {"2", "5", "6"},
       "1/3  " + song("2")},
      {"a delete while the other plays", {'B', "delete", "0"}, std::nullopt, {"5", "6"}},
      {"stop", {'A', "stop", ""}, std::nullopt, {"5", "6"}},
  };

  OtherProgram other(folder.path);
  ProgramHarness p(folder.path);
  const Strings start = {song("1"), song("2")};
  p.Then([&] {
    EXPECT_EQ(p.Rows(), start);
    EXPECT_EQ(other.Do("rows"), start);
  });
  auto act = [&](const Act& a) {
    std::string arg = a.what == "add" ? song(a.arg) : a.arg;
    if (a.who == 'B') {
      other.Do(a.what + (arg.empty() ? "" : " " + arg));
    } else if (a.what == "add") {
      Add(p, arg);
    } else if (a.what == "delete") {
      DeleteRow(p, std::stoi(arg));
    } else if (a.what == "play") {
      p.Click(IDC_PLAY, p.Main());  // runs the rest of the test inside its loop
    } else if (a.what == "stop") {
      p.Click(IDC_STOP, p.Main());
    }
  };
  for (const Row& row : rows) {
    p.Then([&] {
      act(row.first);
      if (row.then) act(*row.then);
    });
    p.Then([&] {
      SCOPED_TRACE(row.name);
      Strings expected;
      for (const std::string& name : row.file) expected.push_back(song(name));
      EXPECT_EQ(ProgramHarness::ReadFile(folder.path + "MidiList.txt"), Lines(expected));
      EXPECT_EQ(p.Rows(), expected);
      EXPECT_EQ(other.Do("rows"), expected);
      if (!row.nowPlaying.empty()) {
        EXPECT_EQ(p.Text(IDC_NOW_PLAYING), row.nowPlaying);
      }
    });
  }
  p.Then([&] { p.Click(IDOK, p.Main()); });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

}  // namespace
