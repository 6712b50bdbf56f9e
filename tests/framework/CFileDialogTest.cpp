// CFileDialog: the framework's filter form turned into the window system's,
// its options and buffer, the owner it picks, and the names it hands back
// after a run of the real dialog through the headless host.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/framework/CFileDialog.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CWnd.h"
#include "platform/win/Internals.h"
#include "tests/win/DialogDriver.h"
#include "tests/win/TempTree.h"

namespace {

// The window system's filter list up to and including its closing empty string.
std::string FilterBytes(const char* list) {
  // Each step jumps over one string and its NUL. The loop stops on the empty string, so end points
  // at the final NUL and the +1 keeps it. For "A\0B\0\0", end stops at offset 4 and five bytes are
  // returned.
  const char* end = list;
  while (*end) end += std::strlen(end) + 1;
  return std::string(list, static_cast<size_t>(end - list) + 1);
}

// All bytes of a string literal, its closing NUL included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the literal's own closing NUL. An expected value written with a trailing "\0"
  // therefore ends in two NULs, just as FilterBytes returns.
  return std::string(literal, N);
}

TEST(CFileDialogOptions, TheFrameworkFilterBecomesNulSeparatedStrings) {
  struct Case {
    const char* filter;
    std::string expected;
  };
  // The first case shows that spaces around '|' stay part of the strings and that a trailing '|'
  // only closes the list. The second ends in "||". The third has no closing '|' and still comes
  // out terminated.
  const Case cases[] = {
      {"midiﾌｧｲﾙ(*.mid) | *.mid|", Bytes("midiﾌｧｲﾙ(*.mid) \0 *.mid\0")},
      {"MIDI|*.mid;*.midi|All|*.*||", Bytes("MIDI\0*.mid;*.midi\0All\0*.*\0")},
      {"Text|*.txt", Bytes("Text\0*.txt\0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    // The arguments are the open form (TRUE), the default extension, the initial name, the flags
    // and the framework filter.
    CFileDialog dialog(TRUE, "mid", "*.mid", OFN_HIDEREADONLY, c.filter);
    EXPECT_EQ(FilterBytes(dialog.m_ofn.lpstrFilter), c.expected);
  }
}

TEST(CFileDialogOptions, OptionsAndBuffer) {
  CFileDialog dialog(TRUE, "mid", "*.mid", OFN_HIDEREADONLY, "midiﾌｧｲﾙ(*.mid) | *.mid|");
  const OPENFILENAMEA& ofn = dialog.m_ofn;
  EXPECT_EQ(ofn.lStructSize, sizeof(OPENFILENAMEA));
  // OFN_EXPLORER is added to whatever flags the caller passes.
  EXPECT_EQ(ofn.Flags, OFN_HIDEREADONLY | OFN_EXPLORER);
  EXPECT_EQ(ofn.nMaxFile, 4096u);
  EXPECT_STREQ(ofn.lpstrFile, "*.mid");
  EXPECT_STREQ(ofn.lpstrDefExt, "mid");
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_EQ(ofn.lpstrInitialDir, nullptr);
  EXPECT_EQ(ofn.lpstrTitle, nullptr);
  EXPECT_EQ(ofn.hwndOwner, nullptr);

  // With only the form given, the flags also carry OFN_OVERWRITEPROMPT, no filter is set and the
  // name buffer starts empty.
  CFileDialog plain(TRUE);
  EXPECT_EQ(plain.m_ofn.Flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER);
  EXPECT_EQ(plain.m_ofn.lpstrFilter, nullptr);
  EXPECT_STREQ(plain.m_ofn.lpstrFile, "");
}

class CFileDialogRun : public ::testing::Test {
 protected:
  // m_driver is built from m_host, which works because m_host is declared, and so constructed,
  // before it. The folder change makes the dialog list m_tree's two files.
  CFileDialogRun() : m_driver(m_host) {
    win::InitWindowSystem(&m_host);
    m_tree.AddFile("a.mid");
    m_tree.AddFile("b.txt");
    EXPECT_EQ(chdir(m_tree.Path().c_str()), 0);
  }
  void TearDown() override { m_driver.ExpectScriptPlayed(); }

  TempTree m_tree;
  CurrentFolderGuard m_folder;
  host::HeadlessHost m_host;
  DialogDriver m_driver;
};

TEST_F(CFileDialogRun, ATypedNameComesBackAsTheFullPath) {
  CFileDialog dialog(TRUE, "mid", "*.mid", OFN_HIDEREADONLY, "midiﾌｧｲﾙ(*.mid) | *.mid|");
  std::vector<std::string> lines, types;
  // Each Then queues a step that runs while DoModal waits. Only a.mid is listed because the *.mid
  // filter hides b.txt, and the type list keeps the description's trailing space.
  m_host.Then([&] {
    lines = m_driver.Lines(win::kFileDialogListId);
    types = m_driver.Lines(win::kFileDialogTypeId);
    m_driver.Type("song");
  });
  m_host.Then([&] { m_driver.Key(VK_RETURN); });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(lines, std::vector<std::string>{"a.mid"});
  EXPECT_EQ(types, std::vector<std::string>{"midiﾌｧｲﾙ(*.mid) "});
  // The typed "song" gets the default extension "mid" and the current folder in front of it.
  EXPECT_EQ(dialog.GetPathName(), CString(m_tree.Path("song.mid")));
}

TEST_F(CFileDialogRun, CancelGivesIdCancelAndKeepsTheInitialName) {
  CFileDialog dialog(TRUE, "mid", "*.mid", OFN_HIDEREADONLY, "midiﾌｧｲﾙ(*.mid) | *.mid|");
  // Cancelling leaves the name buffer as it was built from the initial name.
  m_host.Then([&] { m_driver.Click(IDCANCEL); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.GetPathName(), "*.mid");
}

// The classic 260-byte buffer could not hold this path.
TEST_F(CFileDialogRun, AFileInADeepFolderCanBeChosen) {
  // The folder path alone is 401 characters, so the full name needs more than 400 bytes of the
  // 4096-byte buffer checked above.
  const std::string deep = std::string(200, 'd') + "/" + std::string(200, 'e');
  m_tree.AddFile(deep + "/deep.mid");
  CFileDialog dialog(TRUE, "mid", "*.mid", OFN_HIDEREADONLY, "midiﾌｧｲﾙ(*.mid) | *.mid|");
  m_host.Then([&] { m_driver.Type(deep + "/deep"); });
  m_host.Then([&] { m_driver.Key(VK_RETURN); });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName(), CString(m_tree.Path(deep + "/deep.mid")));
  EXPECT_GT(dialog.GetPathName().GetLength(), 400);
  // Choosing the file also moves the current folder to the file's folder.
  EXPECT_EQ(CurrentFolder(), m_tree.Path(deep));
}

TEST_F(CFileDialogRun, TheOwnerIsTheParentOrElseTheMainWindow) {
  static const base::DialogItemTemplate kItems[] = {
      {"BUTTON", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 10, 50, 14, "OK"}};
  static const base::DialogTemplate kWindow = {1,
                                               false,
                                               WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                               0,
                                               20,
                                               20,
                                               300,
                                               220,
                                               "window",
                                               "ＭＳ Ｐゴシック",
                                               9,
                                               400,
                                               false,
                                               kItems};
  // Both windows come from the same template. Making the second one active shows that the owner is
  // not taken from the active window.
  HWND main = CreateDialogIndirectParamA(&kWindow, nullptr, nullptr, 0);
  HWND other = CreateDialogIndirectParamA(&kWindow, nullptr, nullptr, 0);
  SetActiveWindow(other);  // the active window is not what the framework picks
  CWinApp app("test");
  CWnd mainWnd, otherWnd;
  mainWnd.m_hWnd = main;
  otherWnd.m_hWnd = other;
  app.m_pMainWnd = &mainWnd;

  struct Case {
    CWnd* parent;
    HWND expected;
  };
  // With no parent the owner must be the main window; with otherWnd as parent it must be that
  // window. The owner is disabled while the dialog runs and enabled again once DoModal returns.
  for (const Case& c : {Case{nullptr, main}, Case{&otherWnd, other}}) {
    HWND owner = nullptr;
    bool ownerEnabled = true;
    // This step is queued before the dialog exists and runs inside DoModal, where it reads the top
    // window's owner and closes the dialog with Escape.
    m_host.Then([&] {
      owner = GetWindow(m_driver.Top(), GW_OWNER);
      ownerEnabled = IsWindowEnabled(owner);
      m_driver.Key(VK_ESCAPE);
    });
    CFileDialog dialog(TRUE, "mid", "*.mid", OFN_HIDEREADONLY, "midiﾌｧｲﾙ(*.mid) | *.mid|",
                       c.parent);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(owner, c.expected);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(c.expected));
  }
  // The handles are detached from the CWnd objects before the windows are destroyed directly.
  mainWnd.m_hWnd = otherWnd.m_hWnd = nullptr;
  DestroyWindow(other);
  DestroyWindow(main);
}

TEST_F(CFileDialogRun, TheSaveFormIsNotProvidedAndShowsNothing) {
  // The save form (FALSE) returns IDCANCEL at once. A WaitCount of 0 shows that no dialog loop
  // ran, and the name stays as given.
  CFileDialog dialog(FALSE, "mid", "song.mid");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(m_host.WaitCount(), 0);
  EXPECT_EQ(dialog.GetPathName(), "song.mid");
}

}  // namespace
