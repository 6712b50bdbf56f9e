// What a screen reader is told about the program's windows, headless: the
// role, name and states of every control of the main dialog, the About box,
// a message box, the file dialog and the window menu; the events that tell
// it of changes; and its actions, which must do what a person's click and
// typing do.

#include <gtest/gtest.h>
#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/Afx.h"
#include "platform/mci/Mci.h"
#include "platform/win/CommonDialogs.h"
#include "tests/mci/MidiBytes.h"
#include "tests/scenario/ProgramHarness.h"
#include "ui/CPlayerDlg.h"

namespace {

using host::AccessibleEventKind;
using host::AccessibleKey;
using host::AccessibleNode;
using host::AccessibleRole;
using namespace miditest;

constexpr unsigned kShown = host::kAccVisible | host::kAccShowing;
constexpr unsigned kUsable = host::kAccEnabled | host::kAccSensitive | kShown;
constexpr unsigned kTabStop = kUsable | host::kAccFocusable;

// State bits as words, so that a failure says which differ.
std::string StateWords(unsigned states) {
  static const char* const kWords[] = {
      "enabled", "sensitive", "focusable", "focused", "default", "selectable",  "selected",
      "modal",   "editable",  "active",    "visible", "showing", "single-line", "pressed"};
  std::string out;
  for (unsigned bit = 0; bit < std::size(kWords); ++bit) {
    if (!(states & (1u << bit))) continue;
    if (!out.empty()) out += ' ';
    out += kWords[bit];
  }
  return out;
}

AccessibleNode Describe(ProgramHarness& p, HWND top) {
  AccessibleNode root;
  EXPECT_TRUE(p.host.Describe(top, &root));
  return root;
}

const AccessibleNode* Named(const AccessibleNode& root, const std::string& name) {
  if (root.name == name) return &root;
  for (const AccessibleNode& child : root.children)
    if (const AccessibleNode* found = Named(child, name)) return found;
  return nullptr;
}

struct Expected {
  int id;  // the control, or 0 to find it by name
  AccessibleRole role;
  const char* name;
  unsigned states;
};

void ExpectNodes(const AccessibleNode& root, HWND top, const std::vector<Expected>& table) {
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    const AccessibleNode* node =
        e.id ? root.Find(AccessibleKey{GetDlgItem(top, e.id), -1}) : Named(root, e.name);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role, e.role);
    EXPECT_EQ(node->name, e.name);
    EXPECT_EQ(StateWords(node->states), StateWords(e.states));
  }
}

// The events of kind `kind` about `key` since the last clear.
int Count(ProgramHarness& p, AccessibleEventKind kind, AccessibleKey key) {
  int n = 0;
  for (const auto& record : p.host.AccessibleEvents())
    if (record.event.kind == kind && record.event.key == key) ++n;
  return n;
}

std::string Mode(ProgramHarness&) {
  char buffer[32] = {};
  if (mciSendStringA("status myseq mode", buffer, sizeof buffer, nullptr) != 0) return "closed";
  return buffer;
}

bool Click(ProgramHarness& p, HWND top, AccessibleKey key) {
  return p.host.Sink()->HostAccessibleClick(top, key);
}

TEST(Accessibility, TheMainDialogDescribesEveryControlWithItsRoleNameAndStates) {
  ProgramHarness p;
  p.UseList({p.dir + "a & b.mid", p.dir + "曲.mid"});
  p.Then([&] {
    HWND main = p.Main();
    AccessibleNode root = Describe(p, main);
    EXPECT_EQ(root.role, AccessibleRole::Dialog);
    EXPECT_EQ(root.name, "Vusk-MIDI連続繰り返し再生");
    EXPECT_EQ(StateWords(root.states), StateWords(kUsable | host::kAccActive | host::kAccModal));
    ExpectNodes(root, main,
                {
                    {IDOK, AccessibleRole::PushButton, "終了",
                     kTabStop | host::kAccFocused | host::kAccDefault},
                    {IDCANCEL, AccessibleRole::PushButton, "説明", kTabStop},
                    {IDC_PLAY, AccessibleRole::PushButton, "連続繰り返し再生開始", kTabStop},
                    {IDC_STOP, AccessibleRole::PushButton, "停止", kShown},
                    {IDC_SELECT_FILE, AccessibleRole::PushButton, "ファイル選択", kTabStop},
                    {IDC_SELECTED_FILE, AccessibleRole::Label, "", kUsable},
                    {IDC_PLAYLIST, AccessibleRole::List, "", kTabStop},
                    {IDC_ADD, AccessibleRole::PushButton, "↓追加", kShown},
                    {IDC_DELETE, AccessibleRole::PushButton, "削除", kShown},
                    {0, AccessibleRole::Label, "演奏中ファイル：", kUsable},
                    {IDC_NOW_PLAYING, AccessibleRole::Label, "", kUsable},
                });
    // Every button offers the click; the labels offer nothing.
    for (const AccessibleNode& child : root.children)
      EXPECT_EQ(child.clickable, child.role == AccessibleRole::PushButton) << child.name;
    // One list item per entry, named as shown, the ampersand as it is.
    const AccessibleNode* list = root.Find(AccessibleKey{GetDlgItem(main, IDC_PLAYLIST), -1});
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->children.size(), 2u);
    EXPECT_EQ(list->children[0].name, p.dir + "a & b.mid");
    EXPECT_EQ(list->children[1].name, p.dir + "曲.mid");
    for (const AccessibleNode& item : list->children) {
      EXPECT_EQ(item.role, AccessibleRole::ListItem);
      EXPECT_EQ(StateWords(item.states), StateWords(kTabStop | host::kAccSelectable));
    }
    p.Click(IDOK, main);
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

// Bounds are client pixels of the window, exactly where each control is
// drawn and hit: the middle of a node is the control a click there reaches.
TEST(Accessibility, BoundsAreWhereTheControlsAreDrawn) {
  ProgramHarness p;
  std::vector<std::string> songs;
  for (int i = 0; i < 30; ++i) songs.push_back(p.dir + "song" + std::to_string(i) + ".mid");
  p.UseList(songs);
  p.Then([&] {
    HWND main = p.Main();
    AccessibleNode root = Describe(p, main);
    RECT origin;
    GetWindowRect(main, &origin);
    for (const AccessibleNode& child : root.children) {
      SCOPED_TRACE(child.name);
      RECT r;
      GetWindowRect(child.key.window, &r);
      EXPECT_EQ(child.bounds.left, r.left - origin.left);
      EXPECT_EQ(child.bounds.top, r.top - origin.top);
      EXPECT_EQ(child.bounds.right, r.right - origin.left);
      EXPECT_EQ(child.bounds.bottom, r.bottom - origin.top);
    }
    // The lines of the list: the ones in view are showing, one line high,
    // one under the other inside the list; the rest are not showing.
    HWND listWindow = GetDlgItem(main, IDC_PLAYLIST);
    const AccessibleNode* list = root.Find(AccessibleKey{listWindow, -1});
    ASSERT_NE(list, nullptr);
    const int height = static_cast<int>(SendMessageA(listWindow, LB_GETITEMHEIGHT, 0, 0));
    int showing = 0;
    for (const AccessibleNode& item : list->children) {
      if (!(item.states & host::kAccShowing)) continue;
      ++showing;
      EXPECT_EQ(item.bounds.bottom - item.bounds.top, height);
      EXPECT_GE(item.bounds.top, list->bounds.top);
      EXPECT_LE(item.bounds.bottom, list->bounds.bottom);
    }
    EXPECT_GT(showing, 1);
    EXPECT_LT(showing, 30);
    EXPECT_TRUE(list->children[0].states & host::kAccShowing);
    EXPECT_FALSE(list->children[29].states & host::kAccShowing);
    p.ClickRow(2);
  });
  p.Then([&] {
    // A person's click on line 2 selected the line whose bounds it is in.
    AccessibleNode root = Describe(p, p.Main());
    const AccessibleNode* list = root.Find(AccessibleKey{GetDlgItem(p.Main(), IDC_PLAYLIST), -1});
    ASSERT_NE(list, nullptr);
    for (const AccessibleNode& item : list->children)
      EXPECT_EQ((item.states & host::kAccSelected) != 0, item.key.item == 2) << item.name;
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

// A long list is described around what is in view, so that a list of a
// million entries does not make a million objects; the caret's line is
// always among them, so a screen reader moving through the list finds it.
TEST(Accessibility, ALongListIsDescribedAroundTheView) {
  ProgramHarness p;
  std::vector<std::string> songs;
  for (int i = 0; i < 3000; ++i) songs.push_back(p.dir + "song" + std::to_string(i) + ".mid");
  p.UseList(songs);
  const auto described = [&p] {
    AccessibleNode root = Describe(p, p.Main());
    const AccessibleNode* list = root.Find(AccessibleKey{GetDlgItem(p.Main(), IDC_PLAYLIST), -1});
    std::vector<int> lines;
    if (list != nullptr) {
      for (const AccessibleNode& item : list->children) lines.push_back(item.key.item);
    }
    return lines;
  };
  p.Then([&] {
    const std::vector<int> lines = described();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), 0);
    EXPECT_LT(lines.size(), 1000u);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    p.ClickRow(0);
  });
  p.Then([&] { p.Key(VK_END); });
  p.Then([&] {
    // The view followed the caret to the end, and the description with it.
    AccessibleNode root = Describe(p, p.Main());
    const AccessibleNode* list = root.Find(AccessibleKey{GetDlgItem(p.Main(), IDC_PLAYLIST), -1});
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->children.empty());
    const AccessibleNode& last = list->children.back();
    EXPECT_EQ(last.key.item, 2999);
    EXPECT_EQ(last.name, p.dir + "song2999.mid");
    EXPECT_TRUE(last.states & host::kAccSelected);
    EXPECT_TRUE(last.states & host::kAccShowing);
    EXPECT_LT(list->children.size(), 1000u);
    EXPECT_NE(described().front(), 0);
    p.Click(IDOK, p.Main());
  });
  p.Run();
}

TEST(Accessibility, TheOtherWindowsDescribeThemselves) {
  struct Window {
    const char* name;
    std::function<void(ProgramHarness&)> open;
    AccessibleRole role;
    const char* title;
    std::vector<Expected> controls;
    std::function<void(ProgramHarness&)> close;
  };
  const Window windows[] = {
      {"About box",
       [](ProgramHarness& p) { p.Click(IDCANCEL, p.Main()); },
       AccessibleRole::Dialog,
       "Vuskバージョン情報と説明",
       {{IDOK, AccessibleRole::PushButton, "OK", kTabStop | host::kAccFocused | host::kAccDefault},
        {0, AccessibleRole::Label, "Vusk Version 1.0", kUsable},
        {0, AccessibleRole::Label, "複数のMIDIファイルを連続繰り返し再生できます。", kUsable}},
       [](ProgramHarness& p) { p.Key(VK_RETURN); }},
      {"message box",
       [](ProgramHarness&) { AfxMessageBox("曲が & ありません", MB_ICONSTOP); },
       AccessibleRole::Alert,
       "vusk",
       {{IDOK, AccessibleRole::PushButton, "OK", kTabStop | host::kAccFocused | host::kAccDefault},
        {0, AccessibleRole::Label, "曲が & ありません", kUsable}},
       [](ProgramHarness& p) { p.Key(VK_RETURN); }},
      {"file dialog",
       [](ProgramHarness& p) { p.Click(IDC_SELECT_FILE, p.Main()); },
       AccessibleRole::Dialog,
       "ファイルを開く",
       {{win::kFileDialogNameId, AccessibleRole::Text, "ファイル名(N):",
         kTabStop | host::kAccFocused | host::kAccEditable | host::kAccSingleLine},
        {win::kFileDialogTypeId, AccessibleRole::List, "ファイルの種類(T):", kTabStop},
        {win::kFileDialogListId, AccessibleRole::List, "", kTabStop},
        {IDOK, AccessibleRole::PushButton, "開く(O)", kTabStop | host::kAccDefault},
        {IDCANCEL, AccessibleRole::PushButton, "キャンセル", kTabStop},
        {win::kFileDialogUpId, AccessibleRole::PushButton, "上へ(U)", kTabStop},
        {0, AccessibleRole::Label, "場所:", kUsable}},
       [](ProgramHarness& p) { p.Key(VK_ESCAPE); }},
  };
  for (const auto& window : windows) {
    SCOPED_TRACE(window.name);
    ProgramHarness p;
    p.Then([&] { window.open(p); });
    p.Then([&] {
      HWND top = p.Active();
      ASSERT_NE(top, p.Main());
      AccessibleNode root = Describe(p, top);
      EXPECT_EQ(root.role, window.role);
      EXPECT_EQ(root.name, window.title);
      EXPECT_EQ(StateWords(root.states), StateWords(kUsable | host::kAccActive | host::kAccModal));
      ExpectNodes(root, top, window.controls);
      // The window below is described too, but none of it can be used now.
      AccessibleNode below = Describe(p, p.Main());
      EXPECT_FALSE(below.states & (host::kAccSensitive | host::kAccActive));
      for (const AccessibleNode& child : below.children)
        EXPECT_FALSE(child.states & (host::kAccSensitive | host::kAccFocusable)) << child.name;
      window.close(p);
    });
    p.Then([&] { p.Click(IDOK, p.Main()); });
    p.Run();
    EXPECT_EQ(p.host.StepsLeft(), 0u);
  }
}

TEST(Accessibility, TheWindowMenuIsAMenuOfItsLines) {
  ProgramHarness p;
  p.Then([&] { p.Key(VK_SPACE, host::kModAlt); });
  p.Then([&] {
    HWND popup = p.host.PointerGrab();
    ASSERT_NE(popup, nullptr);
    AccessibleNode root = Describe(p, popup);
    EXPECT_EQ(root.role, AccessibleRole::Menu);
    std::vector<std::string> names;
    for (const AccessibleNode& item : root.children) names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{"最小化(N)", "閉じる(C)", "",
                                               "ﾊﾞｰｼﾞｮﾝ情報(Vusk) (A)...", "音源の選択(S)..."}));
    EXPECT_EQ(root.children[2].role, AccessibleRole::Separator);
    // Opened from the keyboard, the first line is highlighted.
    EXPECT_EQ(StateWords(root.children[0].states),
              StateWords(kTabStop | host::kAccSelectable | host::kAccSelected | host::kAccFocused));
    EXPECT_EQ(StateWords(root.children[1].states), StateWords(kTabStop | host::kAccSelectable));
    p.host.ClearAccessibleEvents();
    p.Key(VK_DOWN);
  });
  p.Then([&] {
    HWND popup = p.host.PointerGrab();
    EXPECT_EQ(Count(p, AccessibleEventKind::FocusChanged, AccessibleKey{popup, 1}), 1);
    // A screen reader's click on the About line does what a click does.
    EXPECT_TRUE(Click(p, popup, AccessibleKey{popup, 3}));
  });
  p.Then([&] {
    ASSERT_TRUE(p.IsAboutBox(p.Active()));
    p.Key(VK_RETURN);
  });
  p.Then([&] { p.Click(IDOK, p.Main()); });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

// Starting and stopping playback through the screen reader's actions, and
// the events that tell of what changed: the focus, the enabling, the
// now-playing line, window activation.
TEST(Accessibility, ClicksOfAScreenReaderPlayAndStopAndEveryChangeIsTold) {
  ProgramHarness p;
  std::string song = p.WriteSong("a.mid");
  p.UseList({song});
  HWND play = nullptr;
  HWND stop = nullptr;
  HWND nowPlaying = nullptr;
  p.Then([&] {
    play = GetDlgItem(p.Main(), IDC_PLAY);
    stop = GetDlgItem(p.Main(), IDC_STOP);
    nowPlaying = GetDlgItem(p.Main(), IDC_NOW_PLAYING);
    // A disabled button takes a click as a mouse click there: nothing.
    EXPECT_TRUE(Click(p, p.Main(), AccessibleKey{stop, -1}));
    // A label offers no click.
    EXPECT_FALSE(Click(p, p.Main(), AccessibleKey{nowPlaying, -1}));
  });
  p.Then([&] {
    EXPECT_EQ(Mode(p), "closed");
    p.host.ClearAccessibleEvents();
    EXPECT_TRUE(Click(p, p.Main(), AccessibleKey{play, -1}));
  });
  p.Then([&] {
    EXPECT_EQ(Mode(p), "playing");
    EXPECT_EQ(p.Text(IDC_NOW_PLAYING), "1/1  " + song);
    EXPECT_EQ(Count(p, AccessibleEventKind::NameChanged, AccessibleKey{nowPlaying, -1}), 1);
    EXPECT_EQ(Count(p, AccessibleEventKind::TextChanged, AccessibleKey{nowPlaying, -1}), 1);
    EXPECT_EQ(Count(p, AccessibleEventKind::StateChanged, AccessibleKey{play, -1}), 1);
    EXPECT_EQ(Count(p, AccessibleEventKind::StateChanged, AccessibleKey{stop, -1}), 1);
    // The click put the focus on Play, which then gave it on to Stop.
    EXPECT_EQ(Count(p, AccessibleEventKind::FocusChanged, AccessibleKey{play, -1}), 1);
    EXPECT_EQ(Count(p, AccessibleEventKind::FocusChanged, AccessibleKey{stop, -1}), 1);
    AccessibleNode root = Describe(p, p.Main());
    const AccessibleNode* stopNode = root.Find(AccessibleKey{stop, -1});
    ASSERT_NE(stopNode, nullptr);
    EXPECT_EQ(StateWords(stopNode->states),
              StateWords(kTabStop | host::kAccFocused | host::kAccDefault));
    EXPECT_EQ(root.Find(AccessibleKey{nowPlaying, -1})->text, "1/1  " + song);
    p.host.ClearAccessibleEvents();
    EXPECT_TRUE(Click(p, p.Main(), AccessibleKey{GetDlgItem(p.Main(), IDCANCEL), -1}));
  });
  p.Then([&] {
    // The About box is up over the playback.
    ASSERT_TRUE(p.IsAboutBox(p.Active()));
    EXPECT_EQ(Count(p, AccessibleEventKind::Deactivated, AccessibleKey{p.Main(), -1}), 1);
    EXPECT_EQ(Count(p, AccessibleEventKind::Activated, AccessibleKey{p.Active(), -1}), 1);
    p.Key(VK_RETURN);
  });
  p.Then([&] { EXPECT_TRUE(Click(p, p.Main(), AccessibleKey{stop, -1})); });
  p.Then([&] {
    EXPECT_EQ(Mode(p), "closed");
    EXPECT_TRUE(p.Enabled(IDC_PLAY));
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

TEST(Accessibility, AListLineIsSelectedByItsClickEvenOutOfViewAndTheSelectionIsTold) {
  ProgramHarness p;
  std::vector<std::string> songs;
  for (int i = 0; i < 30; ++i) songs.push_back(p.dir + "song" + std::to_string(i) + ".mid");
  p.UseList(songs);
  HWND list = nullptr;
  p.Then([&] {
    list = GetDlgItem(p.Main(), IDC_PLAYLIST);
    p.host.ClearAccessibleEvents();
    EXPECT_TRUE(Click(p, p.Main(), AccessibleKey{list, 25}));
    // A line that is not there.
    EXPECT_FALSE(Click(p, p.Main(), AccessibleKey{list, 30}));
  });
  p.Then([&] {
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 25);
    // The dialog heard of it as of a click: Delete is usable now.
    EXPECT_TRUE(p.Enabled(IDC_DELETE));
    EXPECT_EQ(Count(p, AccessibleEventKind::SelectionChanged, AccessibleKey{list, -1}), 1);
    AccessibleNode root = Describe(p, p.Main());
    const AccessibleNode* item = root.Find(AccessibleKey{list, 25});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(StateWords(item->states),
              StateWords(kTabStop | host::kAccSelectable | host::kAccSelected | host::kAccFocused));
    p.host.ClearAccessibleEvents();
    p.Click(IDC_DELETE, p.Main());
  });
  p.Then([&] {
    EXPECT_EQ(p.Rows().size(), 29u);
    EXPECT_GE(Count(p, AccessibleEventKind::ChildrenChanged, AccessibleKey{list, -1}), 1);
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

// The file dialog's name field through the text interface: a screen
// reader's edit is typing, the dialog takes it, and the chosen file shows
// in the main dialog with an event.
TEST(Accessibility, TheNameFieldIsEditedThroughItsTextAndTheChosenFileIsTold) {
  ProgramHarness p;
  HWND dialog = nullptr;
  HWND name = nullptr;
  p.Then([&] { p.Click(IDC_SELECT_FILE, p.Main()); });
  p.Then([&] {
    dialog = p.Active();
    name = GetDlgItem(dialog, win::kFileDialogNameId);
    AccessibleNode root = Describe(p, dialog);
    const AccessibleNode* field = root.Find(AccessibleKey{name, -1});
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text, "*.mid");
    // The whole text is selected when the field gets the focus.
    EXPECT_EQ(field->selectionStart, 0);
    EXPECT_EQ(field->selectionEnd, 5);
    p.host.ClearAccessibleEvents();
    EXPECT_TRUE(p.host.Sink()->HostAccessibleEdit(dialog, AccessibleKey{name, -1}, 0, 5, "曲曲.mid",
                                                  false));
    // Characters, not bytes: "曲" is one.
    EXPECT_TRUE(
        p.host.Sink()->HostAccessibleEdit(dialog, AccessibleKey{name, -1}, 1, 2, "", false));
    // Only an edit takes text.
    EXPECT_FALSE(p.host.Sink()->HostAccessibleEdit(
        dialog, AccessibleKey{GetDlgItem(dialog, IDOK), -1}, 0, 0, "x", false));
  });
  p.Then([&] {
    EXPECT_EQ(p.Text(win::kFileDialogNameId, dialog), "曲.mid");
    EXPECT_EQ(Count(p, AccessibleEventKind::TextChanged, AccessibleKey{name, -1}), 2);
    AccessibleNode root = Describe(p, dialog);
    EXPECT_EQ(root.Find(AccessibleKey{name, -1})->caret, 1);
    p.host.ClearAccessibleEvents();
    EXPECT_TRUE(Click(p, dialog, AccessibleKey{GetDlgItem(dialog, IDOK), -1}));
  });
  p.Then([&] {
    ASSERT_EQ(p.Active(), p.Main());
    EXPECT_EQ(p.Text(IDC_SELECTED_FILE), p.dir + "曲.mid");
    HWND chosen = GetDlgItem(p.Main(), IDC_SELECTED_FILE);
    EXPECT_GE(Count(p, AccessibleEventKind::TextChanged, AccessibleKey{chosen, -1}), 1);
    EXPECT_GE(Count(p, AccessibleEventKind::NameChanged, AccessibleKey{chosen, -1}), 1);
    // The focus moves where a screen reader asks.
    EXPECT_TRUE(p.host.Sink()->HostAccessibleFocus(
        p.Main(), AccessibleKey{GetDlgItem(p.Main(), IDC_ADD), -1}));
    EXPECT_FALSE(p.host.Sink()->HostAccessibleFocus(
        p.Main(), AccessibleKey{GetDlgItem(p.Main(), IDC_STOP), -1}));
  });
  p.Then([&] {
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_ADD);
    p.Click(IDOK, p.Main());
  });
  p.Run();
  EXPECT_EQ(p.host.StepsLeft(), 0u);
}

}  // namespace
