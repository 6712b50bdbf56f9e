// The file-open dialog, driven through the headless host on a small folder
// tree: what it lists, how names typed or picked become the result, folder
// navigation, cancelling, the flags it honours and the current folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "TempTree.h"
#include "platform/fs/FileSystem.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/Internals.h"

namespace {

using Lines = std::vector<std::string>;

// Control ids of the dialog's folder field, up button, file list, type combo and name field.
constexpr int kFolder = win::kFileDialogFolderId;
constexpr int kUp = win::kFileDialogUpId;
constexpr int kList = win::kFileDialogListId;
constexpr int kType = win::kFileDialogTypeId;
constexpr int kName = win::kFileDialogNameId;

// The program's filter as the framework hands it over: the blanks around
// the bar stay with the description and the pattern.
const char kMidiFilter[] = "midiﾌｧｲﾙ(*.mid) \0 *.mid\0";

// Folders come first with a trailing slash, then matching files ordered without regard to case, so
// "SONG.MID" sits between "a.mid" and the last name. "b.txt" and "c.midi" miss the pattern, and
// ".c.mid" and ".hidden" are hidden.
const Lines kRootLines = {"sub/", "Zeta/", "a.mid", "SONG.MID", "曲.mid"};

class FileDialogTest : public ::testing::Test {
 protected:
  FileDialogTest() : m_driver(m_host) {
    win::InitWindowSystem(&m_host);
    for (const char* file : {"a.mid", "SONG.MID", "b.txt", ".c.mid", "c.midi", "曲.mid",
                             "sub/x.mid", "sub/y.txt", ".hidden/h.mid"})
      m_tree.AddFile(file);
    // Zeta is added with no files, so opening it lists nothing.
    m_tree.AddFolder("Zeta");
    // The process starts elsewhere, so that a change of folder shows.
    EXPECT_EQ(chdir("/"), 0);
    // The buffer starts as the pattern, which the name field shows on opening and which a cancel
    // must leave as it was.
    std::strcpy(m_file, "*.mid");
  }
  // Each test ends by checking that its queued steps all ran.
  void TearDown() override { m_driver.ExpectScriptPlayed(); }

  // Sets the single filter at index 1, the tree root as the start folder, and "mid" as the
  // extension added to names typed without one.
  OPENFILENAMEA Options() {
    OPENFILENAMEA ofn;
    ofn.lpstrFilter = kMidiFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = m_file;
    // A path that needs more than these 260 bytes with its NUL fails; one test narrows nMaxFile to
    // reach that case.
    ofn.nMaxFile = sizeof m_file;
    ofn.lpstrInitialDir = m_tree.Path().c_str();
    ofn.lpstrDefExt = "mid";
    ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER;
    return ofn;
  }

  void Then(host::HeadlessHost::Step step) { m_host.Then(std::move(step)); }

  // Typing replaces the name field's text: the field has it all selected
  // when the dialog opens, and Home, Shift+End selects it again.
  void QueueTypedName(const std::string& name) {
    // Home, Shift+End and the typing run in one step, so nothing else happens between selecting
    // and replacing.
    Then([this, name] {
      m_driver.Key(VK_HOME);
      m_driver.Key(VK_END, host::kModShift);
      m_driver.Type(name);
    });
  }

  TempTree m_tree;
  // Declared after m_tree and before the host; members are built in this order and destroyed in
  // reverse.
  CurrentFolderGuard m_folder;
  host::HeadlessHost m_host;
  DialogDriver m_driver;
  char m_file[260];
};

TEST_F(FileDialogTest, ListsFoldersFirstThenMatchingFilesWithoutHiddenNames) {
  Lines lines;
  std::string folder, name, caption;
  Lines types;
  bool nameFocused = false, upEnabled = false;
  Then([&] {
    lines = m_driver.Lines(kList);
    types = m_driver.Lines(kType);
    folder = m_driver.Text(kFolder);
    name = m_driver.Text(kName);
    // The host's own record of the top window gives its caption.
    caption = m_host.Find(m_driver.Top())->caption;
    nameFocused = GetFocus() == m_driver.Item(kName);
    upEnabled = IsWindowEnabled(m_driver.Item(kUp));
    // Escape cancels, so GetOpenFileNameA returns false after this step, and the values read above
    // are checked only then.
    m_driver.Key(VK_ESCAPE);
  });
  OPENFILENAMEA ofn = Options();
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(lines, kRootLines);
  // The description keeps the trailing blank it has in the filter.
  EXPECT_EQ(types, Lines{"midiﾌｧｲﾙ(*.mid) "});
  EXPECT_EQ(folder, m_tree.Path());
  EXPECT_EQ(name, "*.mid");
  EXPECT_EQ(caption, "ファイルを開く");
  EXPECT_TRUE(nameFocused);
  // The tree's root is not "/", so there is a folder to go up to.
  EXPECT_TRUE(upEnabled);
}

TEST_F(FileDialogTest, StartsInTheCurrentFolderWithoutAnInitialOneAndShowsTheTitleGiven) {
  ASSERT_EQ(chdir(m_tree.Path("sub").c_str()), 0);
  std::string folder, caption;
  Lines lines;
  Then([&] {
    folder = m_driver.Text(kFolder);
    lines = m_driver.Lines(kList);
    caption = m_host.Find(m_driver.Top())->caption;
    m_driver.Key(VK_ESCAPE);
  });
  OPENFILENAMEA ofn = Options();
  // With no initial folder, the dialog opens in the process's current folder, set to sub above.
  ofn.lpstrInitialDir = nullptr;
  ofn.lpstrTitle = "曲を選ぶ";
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(folder, m_tree.Path("sub"));
  EXPECT_EQ(lines, Lines{"x.mid"});
  EXPECT_EQ(caption, "曲を選ぶ");
}

TEST_F(FileDialogTest, CancelLeavesTheBufferAndTheCurrentFolderAlone) {
  struct Case {
    const char* how;
    std::function<void()> cancel;
  };
  const Case cases[] = {
      {"Escape", [this] { m_driver.Key(VK_ESCAPE); }},
      {"キャンセル", [this] { m_driver.Click(IDCANCEL); }},
      {"close box", [this] { m_host.CloseRequest(m_driver.Top()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // A name typed and a file picked are forgotten by the cancel.
    Then([this] { m_driver.ClickLine(kList, 2); });
    Then([&c] { c.cancel(); });
    OPENFILENAMEA ofn = Options();
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(m_file, "*.mid");
    // An extended error of 0 tells a cancel from a failure, since both return false.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(CurrentFolder(), "/");
    // The dialog is gone whichever way it was cancelled.
    EXPECT_TRUE(m_host.ShownWindows().empty());
  }
}

TEST_F(FileDialogTest, DoubleClickOnAFileReturnsItsPathByteForByte) {
  for (const std::string file : {"a.mid", "SONG.MID", "曲.mid"}) {
    SCOPED_TRACE(file);
    // Each pass starts from "/" and the pattern again, so the current folder checked below can
    // only come from this pass's choice.
    ASSERT_EQ(chdir("/"), 0);
    std::strcpy(m_file, "*.mid");
    Then([this, file] { m_driver.DoubleClickLine(kList, m_driver.IndexOf(kList, file)); });
    OPENFILENAMEA ofn = Options();
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    std::string path = m_tree.Path(file);
    EXPECT_EQ(std::string(m_file), path);
    // Without OFN_NOCHANGEDIR, the chosen file's folder becomes current.
    EXPECT_EQ(CurrentFolder(), m_tree.Path());
  }
}

TEST_F(FileDialogTest, ASingleClickOnAFilePutsItsNameInTheField) {
  std::string name;
  Then([this] { m_driver.ClickLine(kList, m_driver.IndexOf(kList, "曲.mid")); });
  Then([&] {
    name = m_driver.Text(kName);
    m_driver.ClickLine(kList, m_driver.IndexOf(kList, "sub/"));
  });
  Then([&] {
    // A folder leaves the field as it was.
    EXPECT_EQ(m_driver.Text(kName), "曲.mid");
    m_driver.Click(IDOK);
  });
  OPENFILENAMEA ofn = Options();
  // The click on 開く moves the focus off the list, so the name field, not
  // the selected folder, decides.
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(name, "曲.mid");
  EXPECT_EQ(std::string(m_file), m_tree.Path("曲.mid"));
}

// The three ways a typed name is confirmed: Return, the open button and its Alt+O key.
enum class Confirm { Enter, OkButton, AltO };

TEST_F(FileDialogTest, ATypedNameIsTakenInTheCurrentFolderWithTheDefaultExtension) {
  struct Case {
    std::string typed;
    std::string expected;
    Confirm confirm;
  };
  // Worked results: "song" gains ".mid". In "a.b/song" the dot is in a folder, so ".mid" is still
  // added. "sub/../notes.txt" resolves to the root and keeps its own extension. "zz" need not
  // exist without OFN_PATHMUSTEXIST, and "SONG.MID" keeps its upper-case extension.
  const Case cases[] = {
      {"new.mid", m_tree.Path("new.mid"), Confirm::Enter},
      {"song", m_tree.Path("song.mid"), Confirm::OkButton},
      {"sub/x", m_tree.Path("sub/x.mid"), Confirm::AltO},
      {"a.b/song", m_tree.Path("a.b/song.mid"), Confirm::Enter},
      {"sub/../notes.txt", m_tree.Path("notes.txt"), Confirm::Enter},
      {m_tree.Path("zz/t"), m_tree.Path("zz/t.mid"), Confirm::Enter},
      {"曲2", m_tree.Path("曲2.mid"), Confirm::Enter},
      {"SONG.MID", m_tree.Path("SONG.MID"), Confirm::Enter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::strcpy(m_file, "*.mid");
    QueueTypedName(c.typed);
    // &c stays valid because the step runs inside this pass's GetOpenFileNameA.
    Then([this, &c] {
      switch (c.confirm) {
        case Confirm::Enter: m_driver.Key(VK_RETURN); break;
        case Confirm::OkButton: m_driver.Click(IDOK); break;
        case Confirm::AltO: m_driver.Alt('O'); break;
      }
    });
    OPENFILENAMEA ofn = Options();
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(m_file), c.expected);
  }
}

TEST_F(FileDialogTest, FoldersOpenByDoubleClickAndTheUpButton) {
  std::string inSub, backUp;
  Lines subLines, rootLines, zetaLines;
  // -2 is neither an index nor LB_ERR, so a step that never ran shows up in the check.
  int selectedAfterUp = -2;
  Then([this] { m_driver.DoubleClickLine(kList, m_driver.IndexOf(kList, "sub/")); });
  Then([&] {
    inSub = m_driver.Text(kFolder);
    subLines = m_driver.Lines(kList);
    m_driver.Click(kUp);
  });
  Then([&] {
    backUp = m_driver.Text(kFolder);
    rootLines = m_driver.Lines(kList);
    selectedAfterUp = static_cast<int>(SendMessageA(m_driver.Item(kList), LB_GETCURSEL, 0, 0));
    // Zeta is opened from the listing that the up button restored.
    m_driver.DoubleClickLine(kList, m_driver.IndexOf(kList, "Zeta/"));
  });
  Then([&] {
    zetaLines = m_driver.Lines(kList);
    m_driver.Key(VK_ESCAPE);
  });
  OPENFILENAMEA ofn = Options();
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(inSub, m_tree.Path("sub"));
  EXPECT_EQ(subLines, Lines{"x.mid"});
  EXPECT_EQ(backUp, m_tree.Path());
  EXPECT_EQ(rootLines, kRootLines);
  EXPECT_EQ(selectedAfterUp, 0) << "the folder just left is selected";
  EXPECT_TRUE(zetaLines.empty());
  // Navigating and cancelling leave the buffer as it was.
  EXPECT_STREQ(m_file, "*.mid");
}

TEST_F(FileDialogTest, TheKeyboardWorksTheList) {
  std::vector<std::string> states;
  auto record = [&] { states.push_back(m_driver.Text(kFolder) + " | " + m_driver.Text(kName)); };
  Then([this] { m_driver.Key(VK_TAB); });  // name field -> list
  // Home selects the first line, sub/, which leaves the name field as it was.
  Then([this] { m_driver.Key(VK_HOME); });
  Then([&] {
    record();
    m_driver.Key(VK_RETURN);  // opens sub/
  });
  Then([&] {
    record();
    m_driver.Key(VK_BACK);  // up again
  });
  Then([&] {
    record();
    m_driver.Key(VK_END);  // the last file
  });
  Then([&] {
    record();
    m_driver.Key(VK_RETURN);
  });
  OPENFILENAMEA ofn = Options();
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  const std::string root = m_tree.Path();
  // Each state is read before the next key: after Home, inside sub after Return, back at the root
  // after Backspace, and after End, whose last line "曲.mid" fills the name field.
  EXPECT_EQ(states, (std::vector<std::string>{root + " | *.mid", root + "/sub | *.mid",
                                              root + " | *.mid", root + " | 曲.mid"}));
  EXPECT_EQ(std::string(m_file), m_tree.Path("曲.mid"));
}

TEST_F(FileDialogTest, ATypedFolderNameOpensThatFolder) {
  struct Case {
    std::string typed;
    std::string folder;
  };
  // All four cases run in one dialog, so each typed name is taken from where the last one left
  // off: "../Zeta" is read from inside sub.
  const Case cases[] = {
      {"sub", m_tree.Path("sub")},
      {"../Zeta", m_tree.Path("Zeta")},
      {m_tree.Path(), m_tree.Path()},
      {"/", "/"},
  };
  std::vector<std::string> folders, names;
  std::vector<bool> upEnabled;
  for (const Case& c : cases) {
    QueueTypedName(c.typed);
    Then([this] { m_driver.Key(VK_RETURN); });
    Then([&] {
      folders.push_back(m_driver.Text(kFolder));
      names.push_back(m_driver.Text(kName));
      upEnabled.push_back(IsWindowEnabled(m_driver.Item(kUp)));
    });
  }
  // One Escape ends the session after the last case's state is read.
  Then([this] { m_driver.Key(VK_ESCAPE); });
  OPENFILENAMEA ofn = Options();
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  ASSERT_EQ(folders.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].typed);
    EXPECT_EQ(folders[i], cases[i].folder);
    EXPECT_EQ(names[i], "*.mid") << "the field shows the pattern in force again";
    // The up button is disabled only at "/", which has no parent.
    EXPECT_EQ(upEnabled[i], cases[i].folder != "/");
  }
}

TEST_F(FileDialogTest, ATypedWildcardFiltersTheListAndTheDialogStays) {
  struct Case {
    std::string typed;
    Lines lines;
    std::string folder;  // relative to the tree
  };
  // Folders are always listed. "?" matches one character, so the 3-byte "曲" counts as one, and
  // patterns match regardless of case. "; " separates several patterns, and "*.*" still skips the
  // hidden ".c.mid". A folder part moves the dialog there before filtering.
  const Case cases[] = {
      {"*.txt", {"sub/", "Zeta/", "b.txt"}, ""},
      {"?.mid", {"sub/", "Zeta/", "a.mid", "曲.mid"}, ""},
      {"s*", {"sub/", "Zeta/", "SONG.MID"}, ""},
      {"*.MIDI; *.TXT", {"sub/", "Zeta/", "b.txt", "c.midi"}, ""},
      {"*.*", {"sub/", "Zeta/", "a.mid", "b.txt", "c.midi", "SONG.MID", "曲.mid"}, ""},
      {"sub/*.txt", {"y.txt"}, "/sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Lines lines;
    std::string folder, name;
    QueueTypedName(c.typed);
    Then([this] { m_driver.Key(VK_RETURN); });
    Then([&] {
      lines = m_driver.Lines(kList);
      folder = m_driver.Text(kFolder);
      name = m_driver.Text(kName);
      m_driver.Key(VK_ESCAPE);
    });
    OPENFILENAMEA ofn = Options();
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(folder, m_tree.Path() + c.folder);
    // The field shows the part after the last '/'; with none, rfind gives npos, and npos + 1 wraps
    // to 0, keeping the whole text.
    EXPECT_EQ(name, c.typed.substr(c.typed.rfind('/') + 1));
  }
}

// Fails to read one folder, the way a folder without read permission fails
// for anyone but root.
class DeniedFolder : public FileSystem {
 public:
  explicit DeniedFolder(std::string path) : m_path(std::move(path)) {}
  int ReadDirectory(const char* path, std::vector<DirectoryEntry>& entries) override {
    // Compared as strings, so only this exact path text is refused; every other folder is read as
    // usual.
    if (path == m_path) {
      // The caller learns the reason from errno together with the -1 return.
      errno = EACCES;
      return -1;
    }
    return FileSystem::ReadDirectory(path, entries);
  }

 private:
  std::string m_path;
};

TEST_F(FileDialogTest, AFolderThatCannotBeOpenedIsReportedAndTheDialogStays) {
  DeniedFolder fileSystem(m_tree.Path("sub"));
  ScopedFileSystem scope(fileSystem);
  struct Case {
    const char* how;
    std::function<void()> open;
    std::string folder;  // named in the message
    std::string reason;
  };
  const Case cases[] = {
      {"double click on a folder that cannot be read",
       [this] { m_driver.DoubleClickLine(kList, m_driver.IndexOf(kList, "sub/")); },
       m_tree.Path("sub"), "アクセスが拒否されました。"},
      {"a typed folder that does not exist",
       [this] {
         // The name field opens with its text selected, so typing alone replaces the pattern.
         m_driver.Type("gone/");
         m_driver.Key(VK_RETURN);
       },
       m_tree.Path("gone"), "フォルダーが見つかりません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::string caption, text, folder;
    Lines lines;
    bool stopIcon = false;
    HWND fileDialog = nullptr;
    // The file dialog's handle is kept to check that it is disabled under the box and on top again
    // afterwards.
    Then([&] {
      fileDialog = m_driver.Top();
      c.open();
    });
    Then([&] {
      HWND box = m_driver.Top();
      caption = m_host.Find(box)->caption;
      text = m_driver.Text(GetDlgItem(box, 0xFFFF));
      stopIcon = SendMessageA(GetDlgItem(box, IDC_STATIC), STM_GETICON, 0, 0) ==
                 reinterpret_cast<LRESULT>(LoadIconA(IDI_HAND));
      EXPECT_FALSE(IsWindowEnabled(fileDialog)) << "the box is modal over the dialog";
      // Return dismisses the box and gives the dialog back, still at the root with its old
      // listing.
      m_driver.Key(VK_RETURN);
    });
    Then([&] {
      EXPECT_EQ(m_driver.Top(), fileDialog);
      folder = m_driver.Text(kFolder);
      lines = m_driver.Lines(kList);
      m_driver.Key(VK_ESCAPE);
    });
    OPENFILENAMEA ofn = Options();
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(caption, "ファイルを開く");
    // The message is the folder, a fixed line and the reason, one per line.
    EXPECT_EQ(text, c.folder + "\nフォルダーを開けません。\n" + c.reason);
    EXPECT_TRUE(stopIcon);
    EXPECT_EQ(folder, m_tree.Path());
    EXPECT_EQ(lines, kRootLines);
  }
}

TEST_F(FileDialogTest, TheChosenFilesFolderBecomesCurrentUnlessNoChangeDir) {
  struct Case {
    DWORD extraFlags;
    std::string folderAfter;
  };
  // Both passes pick sub/x.mid starting from "/"; only the flag decides whether sub becomes
  // current.
  const Case cases[] = {{0, m_tree.Path("sub")}, {OFN_NOCHANGEDIR, "/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extraFlags);
    ASSERT_EQ(chdir("/"), 0);
    QueueTypedName("sub/x.mid");
    Then([this] { m_driver.Key(VK_RETURN); });
    OPENFILENAMEA ofn = Options();
    ofn.Flags |= c.extraFlags;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CurrentFolder(), c.folderAfter);
  }
}

TEST_F(FileDialogTest, APathLongerThanTheBufferFailsAndChangesNothing) {
  Then([this] { m_driver.DoubleClickLine(kList, m_driver.IndexOf(kList, "a.mid")); });
  OPENFILENAMEA ofn = Options();
  ofn.nMaxFile = static_cast<DWORD>(m_tree.Path("a.mid").size());  // one short: no room for the NUL
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // Nothing is written on failure: the buffer keeps the pattern and the folder stays "/".
  EXPECT_STREQ(m_file, "*.mid");
  EXPECT_EQ(CurrentFolder(), "/");
}

TEST_F(FileDialogTest, MustExistFlagsWarnAndKeepTheDialogOpen) {
  struct Case {
    DWORD flag;
    std::string typed;
    std::string named;  // what the warning names
  };
  // The missing file is named as typed plus the default extension, while the missing folder is
  // named by its full path.
  const Case cases[] = {
      {OFN_FILEMUSTEXIST, "nothere", "nothere.mid"},
      {OFN_PATHMUSTEXIST, "nofolder/x.mid", m_tree.Path("nofolder")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string warning;
    QueueTypedName(c.typed);
    Then([this] { m_driver.Key(VK_RETURN); });
    Then([&] {
      warning = m_driver.Text(GetDlgItem(m_driver.Top(), 0xFFFF));
      // Return dismisses the warning; the dialog stays open and takes the next name.
      m_driver.Key(VK_RETURN);
    });
    QueueTypedName("a.mid");
    Then([this] { m_driver.Key(VK_RETURN); });
    OPENFILENAMEA ofn = Options();
    ofn.Flags |= c.flag;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    // rfind from 0 is a starts-with test: the warning must begin with the name and a newline.
    EXPECT_EQ(warning.rfind(c.named + "\n", 0), 0u) << warning;
    EXPECT_EQ(std::string(m_file), m_tree.Path("a.mid"));
  }
}

TEST_F(FileDialogTest, TheOwnerIsDisabledWhileTheDialogIsCentredOverIt) {
  static const base::DialogItemTemplate kOwnerItems[] = {
      {"BUTTON", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 10, 50, 14, "OK"}};
  static const base::DialogTemplate kOwner = {1,
                                              false,
                                              WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                              0,
                                              20,
                                              20,
                                              300,
                                              220,
                                              "owner",
                                              "ＭＳ Ｐゴシック",
                                              9,
                                              400,
                                              false,
                                              kOwnerItems};
  HWND owner = CreateDialogIndirectParamA(&kOwner, nullptr, nullptr, 0);
  ASSERT_TRUE(owner);
  ShowWindow(owner, SW_SHOW);
  // The owner is made active so that the dialog, given no owner, takes it.
  SetActiveWindow(owner);
  bool ownerEnabled = true;
  HWND dialogOwner = nullptr;
  RECT ownerRect, dialogRect;
  Then([&] {
    ownerEnabled = IsWindowEnabled(owner);
    dialogOwner = GetWindow(m_driver.Top(), GW_OWNER);
    GetWindowRect(owner, &ownerRect);
    GetWindowRect(m_driver.Top(), &dialogRect);
    m_driver.Key(VK_ESCAPE);
  });
  OPENFILENAMEA ofn = Options();  // no owner given: the active window is taken
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(dialogOwner, owner);
  // Centres may differ by a pixel to allow for the integer halving.
  EXPECT_NEAR((ownerRect.left + ownerRect.right) / 2, (dialogRect.left + dialogRect.right) / 2, 1);
  EXPECT_NEAR((ownerRect.top + ownerRect.bottom) / 2, (dialogRect.top + dialogRect.bottom) / 2, 1);
  // Once the dialog returns, the owner is enabled and active again.
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  DestroyWindow(owner);
}

TEST_F(FileDialogTest, TabGoesFromTheNameToTheListToTheButtonsAndAltNComesBack) {
  std::vector<int> order;
  auto record = [&] { order.push_back(GetDlgCtrlID(GetFocus())); };
  // Each step records before pressing Tab, so six steps see the name field, list, type, OK, Cancel
  // and Up, and the seventh sees the name field again.
  for (int i = 0; i < 6; ++i) {
    Then([&] {
      record();
      m_driver.Key(VK_TAB);
    });
  }
  Then([&] {
    record();
    m_driver.Key(VK_TAB);  // away from the name field again
  });
  // Alt+N brings the focus back to the name field from wherever the extra Tab left it.
  Then([&] { m_driver.Alt('N'); });
  Then([&] {
    record();
    m_driver.Key(VK_ESCAPE);
  });
  OPENFILENAMEA ofn = Options();
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(order, (std::vector<int>{kName, kList, kType, IDOK, IDCANCEL, kUp, kName, kName}));
}

TEST_F(FileDialogTest, TheFileTypeChoosesThePatternsAndIsReported) {
  // The second filter is chosen first and its listing is read; then Up in the type combo switches
  // to the first filter, whose two patterns also take c.midi.
  static const char kFilters[] = "MIDI\0*.mid; *.MIDI\0テキスト\0*.txt\0";
  Lines textLines, midiLines, types;
  Then([&] {
    textLines = m_driver.Lines(kList);
    types = m_driver.Lines(kType);
    SetFocus(m_driver.Item(kType));
    m_driver.Key(VK_UP);
  });
  Then([&] {
    midiLines = m_driver.Lines(kList);
    m_driver.DoubleClickLine(kList, m_driver.IndexOf(kList, "c.midi"));
  });
  OPENFILENAMEA ofn = Options();
  ofn.lpstrFilter = kFilters;
  ofn.nFilterIndex = 2;
  std::strcpy(m_file, "");
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(types, (Lines{"MIDI", "テキスト"}));
  EXPECT_EQ(textLines, (Lines{"sub/", "Zeta/", "b.txt"}));
  EXPECT_EQ(midiLines, (Lines{"sub/", "Zeta/", "a.mid", "c.midi", "SONG.MID", "曲.mid"}));
  // The filter in force on return is written back, counted from 1.
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_EQ(std::string(m_file), m_tree.Path("c.midi"));
}

TEST_F(FileDialogTest, BadArgumentsFailWithoutADialog) {
  OPENFILENAMEA ofn = Options();
  ofn.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  ofn = Options();
  ofn.lpstrFile = nullptr;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
  // The host never waited, so neither failure ran a dialog loop.
  EXPECT_EQ(m_host.WaitCount(), 0);
}

}  // namespace
