#pragma once
// Runs the whole program headless: the real application object and main
// dialog on the headless host, installed (as far as it can tell) in a fresh
// temporary folder, with the sequencer rendering offline on a virtual clock.
// A test queues steps with Then(); each step runs when the program waits for
// input, and helpers act on the windows as a user would.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/win/WinApi.h"
#include "tests/win/DialogDriver.h"

class CPlayerDlg;

class ProgramHarness {
 public:
  // Installs the program in a fresh temporary folder, or in `folder` (an
  // existing one, ending in "/", which another harness owns and removes).
  explicit ProgramHarness(const std::string& folder = {});
  ~ProgramHarness();

  host::HeadlessHost host;
  DialogDriver driver{host};  // clicks and keys on the windows, as a person would
  std::string dir;            // the program's folder, ending in "/"
  std::string listFile;       // dir + "MidiList.txt"

  void Then(std::function<void()> step) { host.Then(std::move(step)); }
  // Runs the program until it ends; the steps must end it, and the test
  // fails when steps are left over.
  void Run();

  // The main dialog while the program runs.
  CPlayerDlg* Dialog() const;
  HWND Main() const;
  HWND Active() const { return GetActiveWindow(); }
  std::string Caption(HWND top) const;
  std::string Text(int id, HWND dialog = nullptr) const;
  bool Enabled(int id, HWND dialog = nullptr) const;
  // The text of a message box that is up, or "" if the active window is none.
  std::string MessageBoxText() const;
  bool IsAboutBox(HWND top) const;

  void Click(int id, HWND dialog = nullptr);
  // Clicks line `index` of the main dialog's playlist.
  void ClickRow(int index);
  std::vector<std::string> Rows() const;
  void Key(UINT vk, unsigned modifiers = 0);
  void CloseBox(HWND top = nullptr);

  // Plays the sequencer's virtual clock forward by `seconds`.
  void Advance(double seconds);

  // Makes opening `path` fail with `error` (as a permission the test's
  // user would bypass as root).
  void FailOpen(const std::string& path, int error);
  // How many times the program has opened `path`, for reading or writing.
  int OpensOf(const std::string& path) const;
  // Makes the program's folder one the user cannot create files in: mode
  // 0555, and refused at the access check too, which root would pass.
  void LockFolder();

  static std::string ReadFile(const std::string& path);
  static void WriteFile(const std::string& path, const std::string& bytes);

  // Half a second of one note at 120 beats a minute.
  static std::vector<std::uint8_t> HalfSecondSong(std::uint8_t note = 60);
  // Writes `bytes` as `name` in the program's folder; the file's path.
  std::string WriteSong(const std::string& name,
                        const std::vector<std::uint8_t>& bytes = HalfSecondSong());
  // Makes the list file hold `paths`, each with its CR LF.
  void UseList(const std::vector<std::string>& paths);
  // The sequencer alias's mode ("playing", "stopped"...), or "closed".
  static std::string SequencerMode();

 private:
  class ExecutableAt;
  ExecutableAt* m_fs;
  std::string m_oldCwd;
  bool m_ownsDir = true;
  ScopedFileSystem* m_scope;
  unsigned long long m_renderReadsBefore = 0;
};
