/*
 * Runs the real program headless for a scenario test. A file-system layer reports a fake
 * executable path and can make chosen opens or write checks fail. The constructor makes or takes a
 * folder, enters it, and sets up the headless window host and the offline sequencer. Run then
 * starts the application through AfxWinMain, and steps queued with Then run inside its message
 * loop. Helpers read and drive the windows with window messages and the dialog driver. The
 * destructor undoes the setup in reverse order and removes the folder if the harness made it.
 */
#include "tests/scenario/ProgramHarness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "app/CPlayerApp.h"
#include "platform/framework/Afx.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CWnd.h"
#include "platform/mci/Mci.h"
#include "platform/mci/MciSystem.h"
#include "platform/mci/Synthesizer.h"
#include "platform/win/WinApi.h"
#include "res/Resources.h"
#include "tests/mci/MidiBytes.h"
#include "ui/CPlayerDlg.h"

// The program finds its folder through its own executable's path.
class ProgramHarness::ExecutableAt : public FileSystem {
 public:
  explicit ExecutableAt(std::string exe) : m_exe(std::move(exe)) {}
  // Counts every attempt, failed ones included, so OpensOf reports attempts. A path listed in
  // failOpen fails with its stored errno before the real file system is reached. Keys match the
  // path string exactly as the program passes it.
  int Open(const char* path, int flags, mode_t mode) override {
    ++opens[path];
    auto it = failOpen.find(path);
    if (it != failOpen.end()) {
      errno = it->second;
      return -1;
    }
    return FileSystem::Open(path, flags, mode);
  }
  int Access(const char* path, int mode) override {
    // Refuses only checks that ask for write access, and only for a path string listed exactly.
    // LockFolder stores dir with its trailing "/", so a check on the folder spelt without it still
    // passes through.
    if ((mode & W_OK) && noWrite.count(path)) {
      errno = EACCES;
      return -1;
    }
    return FileSystem::Access(path, mode);
  }
  int Readlink(const char* path, std::string& target) override {
    // Answering with dir + "vusk" makes the program take dir as its own folder.
    if (std::string(path) == "/proc/self/exe") {
      target = m_exe;
      return 0;
    }
    return FileSystem::Readlink(path, target);
  }

  // errno to report for each path whose open must fail; a later FailOpen for the same path
  // replaces the earlier one.
  std::map<std::string, int> failOpen;
  std::set<std::string> noWrite;
  // Open attempts per path, read by OpensOf.
  std::map<std::string, int> opens;

 private:
  std::string m_exe;
};

ProgramHarness::ProgramHarness(const std::string& folder) {
  if (folder.empty()) {
    // mkdtemp rewrites the Xs in place, so the pattern must be a writable array, not a string
    // literal.
    char pattern[] = "/tmp/vusk-scenario-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) throw std::runtime_error("cannot make a temporary folder");
    // The trailing "/" lets dir + name form a path. A folder passed in is used as given, so it
    // must already end in "/".
    dir = std::string(made) + "/";
  } else {
    dir = folder;
    // A borrowed folder is left in place by the destructor.
    m_ownsDir = false;
  }
  listFile = dir + "MidiList.txt";
  m_fs = new ExecutableAt(dir + "vusk");
  // The file dialog starts in the current folder: the program's, here.
  char cwd[4096];
  // If getcwd fails, m_oldCwd stays empty and the destructor does not change back.
  if (getcwd(cwd, sizeof cwd)) m_oldCwd = cwd;
  // Typed relative names in the file dialog resolve against dir because it becomes the current
  // folder.
  if (chdir(dir.c_str()) != 0) throw std::runtime_error("cannot enter " + dir);
  m_scope = new ScopedFileSystem(*m_fs);
  base::RegisterResources(&VuskResources());
  win::InitWindowSystem(&host);
  mci::Shutdown();
  mci::MciSystem::Instance().UseOfflineRendering(true);
  mci::MciSystem::Instance().UseSoundFont("/usr/share/sounds/sf2/TimGM6mb.sf2");
  mci::SetNotificationPoster(&PostMessageA);
  // Baseline for the destructor's check, so it counts only reads made during this harness's life.
  m_renderReadsBefore = mci::Synthesizer::SoundFontReadsWhileRendering();
}

ProgramHarness::~ProgramHarness() {
  // Shutting the sequencer down first means no rendering is still running when the counter is
  // compared.
  mci::Shutdown();
  // Whatever the program played, no sample was loaded while rendering.
  EXPECT_EQ(mci::Synthesizer::SoundFontReadsWhileRendering(), m_renderReadsBefore)
      << "the SoundFont was read while rendering";
  // Messages a run left behind must not reach the next one.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // Reverse of construction: the host is detached first. The scope goes before m_fs because it
  // refers to *m_fs.
  win::InitWindowSystem(nullptr);
  delete m_scope;
  delete m_fs;
  if (!m_oldCwd.empty() && chdir(m_oldCwd.c_str()) != 0)
    ADD_FAILURE() << "cannot go back to " << m_oldCwd;
  if (!m_ownsDir) return;
  // Undoes LockFolder's 0555, which would otherwise stop rm from deleting the folder's contents.
  chmod(dir.c_str(), 0755);
  std::string command = "rm -rf '" + dir + "'";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir;
}

void ProgramHarness::Run() {
  // The application object has to exist while AfxWinMain runs; it is destroyed when Run returns.
  CPlayerApp app;
  AfxWinMain();
  // A program that ended before its script did skipped the steps that hold
  // the test's checks: that is a failure, not a pass.
  EXPECT_EQ(host.StepsLeft(), 0u) << "the program ended before the test's script did";
}

CPlayerDlg* ProgramHarness::Dialog() const {
  // Null when there is no main window or it is not a CPlayerDlg, for example after the program has
  // ended.
  return dynamic_cast<CPlayerDlg*>(AfxGetMainWnd());
}

HWND ProgramHarness::Main() const {
  CPlayerDlg* dlg = Dialog();
  return dlg ? dlg->m_hWnd : nullptr;
}

std::string ProgramHarness::Caption(HWND top) const {
  // The buffer holds n characters plus the terminator; the string keeps only the n. For example,
  // "vusk" gives n = 4 and a 5-byte buffer.
  int n = GetWindowTextLengthA(top);
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  GetWindowTextA(top, buffer.data(), n + 1);
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string ProgramHarness::Text(int id, HWND dialog) const {
  return Caption(GetDlgItem(dialog ? dialog : Main(), id));
}

bool ProgramHarness::Enabled(int id, HWND dialog) const {
  return IsWindowEnabled(GetDlgItem(dialog ? dialog : Main(), id)) != FALSE;
}

std::string ProgramHarness::MessageBoxText() const {
  HWND box = Active();
  // A message box's text control has ID 0xFFFF. Any active window without such a child yields "".
  HWND text = GetDlgItem(box, 0xFFFF);
  return text ? Caption(text) : "";
}

bool ProgramHarness::IsAboutBox(HWND top) const {
  return top && Caption(top) == "Vuskバージョン情報と説明";
}

void ProgramHarness::Click(int id, HWND dialog) {
  // With no dialog given, this acts on the active window, unlike Text and Enabled, which default
  // to the main dialog.
  HWND top = dialog ? dialog : Active();
  HWND control = GetDlgItem(top, id);
  // A failing ASSERT returns only from Click; the calling step goes on.
  ASSERT_NE(control, nullptr) << "no control " << id;
  driver.ClickControl(control);
}

void ProgramHarness::ClickRow(int index) {
  driver.ClickLineOf(GetDlgItem(Main(), IDC_PLAYLIST), index);
}

std::vector<std::string> ProgramHarness::Rows() const {
  std::vector<std::string> rows;
  HWND list = GetDlgItem(Main(), IDC_PLAYLIST);
  int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    std::string text(
        static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    rows.push_back(text);
  }
  return rows;
}

void ProgramHarness::Key(UINT vk, unsigned modifiers) {
  host.Key(Active(), vk, modifiers);
}

void ProgramHarness::CloseBox(HWND top) {
  host.CloseRequest(top ? top : Active());
}

void ProgramHarness::Advance(double seconds) {
  // Truncates to whole frames and renders in chunks of at most 4096. For example, 0.6 s at 44100
  // frames a second is 26460 frames: six chunks of 4096, then one of 1884.
  int frames = static_cast<int>(seconds * mci::MciSystem::Instance().SampleRate());
  constexpr int kChunk = 4096;
  while (frames > 0) {
    int n = frames < kChunk ? frames : kChunk;
    mci::MciSystem::Instance().RenderFrames(n, nullptr, nullptr);
    frames -= n;
  }
}

void ProgramHarness::FailOpen(const std::string& path, int error) {
  m_fs->failOpen[path] = error;
}

int ProgramHarness::OpensOf(const std::string& path) const {
  auto it = m_fs->opens.find(path);
  return it == m_fs->opens.end() ? 0 : it->second;
}

void ProgramHarness::LockFolder() {
  m_fs->noWrite.insert(dir);
  if (chmod(dir.c_str(), 0555) != 0) ADD_FAILURE() << "cannot make " << dir << " read-only";
}

std::string ProgramHarness::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void ProgramHarness::WriteFile(const std::string& path, const std::string& bytes) {
  // Binary mode and truncation mean the file holds exactly `bytes`, CR LF included.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::uint8_t> ProgramHarness::HalfSecondSong(std::uint8_t note) {
  using namespace miditest;
  // 480 ticks at a division of 480 make one beat. That is half a second at the default 120 beats a
  // minute.
  return Cat({Header(0, 1, 480), Track(Cat({Ev(0, {0xC0, 0x00}), Ev(0, {0x90, note, 100}),
                                            Ev(480, {0x80, note, 0}), EndOfTrack()}))});
}

std::string ProgramHarness::WriteSong(const std::string& name,
                                      const std::vector<std::uint8_t>& bytes) {
  std::string path = dir + name;
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

void ProgramHarness::UseList(const std::vector<std::string>& paths) {
  std::string bytes;
  // Each path gets CR LF, the last one included.
  for (const auto& path : paths) bytes += path + "\r\n";
  WriteFile(listFile, bytes);
}

std::string ProgramHarness::SequencerMode() {
  char buffer[32] = {};
  // A nonzero result from the command string is reported as "closed".
  if (mciSendStringA("status myseq mode", buffer, sizeof buffer, nullptr) != 0) return "closed";
  return buffer;
}
