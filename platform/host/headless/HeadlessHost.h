#pragma once
// The host for tests: no display and no sound card. It keeps what a native
// host would show (captions, positions, icons, which windows are up) for
// tests to inspect, draws a window to a PNG on request with the same
// renderer as the screen, and plays a script of input: whenever the program
// waits with nothing queued, the next step runs. A wait with no step left
// means the program waits for something the test never does, and ends the
// run with ScriptExhausted.

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs/FileVersion.h"
#include "platform/host/Host.h"

namespace host {

struct ScriptExhausted : std::runtime_error {
  explicit ScriptExhausted(const std::string& what) : std::runtime_error(what) {}
};

class HeadlessHost : public Host {
 public:
  struct TopLevel {
    TopLevelInfo info;
    std::string caption;
    RECT client;
    bool shown = false;
    const base::IconImage* bigIcon = nullptr;
    const base::IconImage* smallIcon = nullptr;
  };

  explicit HeadlessHost(RECT workArea = base::kHeadlessWorkArea, double dpi = base::kClassicDpi);

  // The script.
  using Step = std::function<void()>;
  void Then(Step step);
  size_t StepsLeft() const { return m_script.size(); }
  int WaitCount() const { return m_waits; }

  // Input, delivered as a native host would deliver it. Scripts name mouse
  // input by the message it should make; `keys` are the MK_* flags held
  // after it, `wheel` a multiple of WHEEL_DELTA.
  void Mouse(HWND top, UINT message, int x, int y, WPARAM keys = 0, int wheel = 0);
  void Click(HWND top, int x, int y);
  void RightClick(HWND top, int x, int y);
  void Key(HWND top, UINT vk, unsigned modifiers = 0);
  void KeyDown(HWND top, UINT vk, unsigned modifiers = 0);
  void KeyUp(HWND top, UINT vk, unsigned modifiers = 0);
  void Text(HWND top, const std::string& utf8);
  void CloseRequest(HWND top);
  void SetIconified(HWND top, bool minimized);

  // What a native host would show.
  const TopLevel* Find(HWND top) const;
  std::vector<HWND> ShownWindows() const;
  HWND PointerGrab() const { return m_grab; }
  // The last text caret reported for an input method, and its window.
  HWND TextCursorWindow() const { return m_textCursorWindow; }
  RECT TextCursor() const { return m_textCursor; }
  // Renders `top` into a PNG file; false if it is not a window of ours.
  bool WritePng(HWND top, const std::string& path, double scale = 1.0);
  HostSink* Sink() const { return m_sink; }

  // What a screen reader would be told: the description of `top` (false
  // when it is not a window of ours) and the change events so far.
  struct AccessibleRecord {
    HWND top;
    AccessibleEvent event;
  };
  bool Describe(HWND top, AccessibleNode* root) const {
    return m_sink && m_sink->HostDescribe(top, root);
  }
  const std::vector<AccessibleRecord>& AccessibleEvents() const { return m_accessibleEvents; }
  void ClearAccessibleEvents() { m_accessibleEvents.clear(); }

  // Host.
  void SetSink(HostSink* sink) override { m_sink = sink; }
  void CreateTopLevel(const TopLevelInfo& info) override;
  void DestroyTopLevel(HWND top) override;
  void ShowTopLevel(HWND top, bool show) override;
  void MoveTopLevel(HWND top, const RECT& client) override;
  void SetCaption(HWND top, std::string_view caption) override;
  void SetIcons(HWND top, const base::IconImage* big, const base::IconImage* small) override;
  void GrabPointer(HWND top) override { m_grab = top; }
  void SetTextCursor(HWND top, const RECT& caret) override {
    m_textCursorWindow = top;
    m_textCursor = caret;
  }
  RECT WorkArea() override { return m_monitors.front(); }
  // The work area of the monitor that shows most of `top`'s client area;
  // the primary monitor's when none shows any of it.
  RECT WorkAreaOf(HWND top) override;
  // A second (third, ...) monitor beside the primary one.
  void AddMonitor(RECT workArea) { m_monitors.push_back(workArea); }
  double Dpi() override { return m_dpi; }
  void Wait() override;
  void Poll() override { CheckWatches(); }
  void Wake() override { m_woken = true; }
  std::string GetClipboardText() override { return m_clipboard; }
  void SetClipboardText(std::string_view utf8) override { m_clipboard = std::string(utf8); }
  void AccessibleChanged(HWND top, const AccessibleEvent& event) override {
    m_accessibleEvents.push_back(AccessibleRecord{top, event});
  }
  // What the media controls were last told, and every change told.
  void SetMediaState(const base::MediaState& state) override { m_mediaStates.push_back(state); }
  const std::vector<base::MediaState>& MediaStates() const { return m_mediaStates; }
  // Watched files are looked at whenever the program waits or polls: a file
  // that is another version now (see FileVersion.h), or has come or gone, is
  // reported. (A rewrite in place to the same size within one tick of the
  // file system's clock is not seen; the program's own saves always make a
  // new file.)
  int WatchFile(const std::string& path, const std::function<void()>& changed) override;
  void UnwatchFile(int id) override { m_watches.erase(id); }

 private:
  std::vector<base::MediaState> m_mediaStates;
  struct FileWatch {
    std::string path;
    std::function<void()> changed;
    FileVersion seen;  // the file when last looked at
  };
  // Reports every watched file that has changed; true if any had.
  bool CheckWatches();
  std::map<int, FileWatch> m_watches;
  int m_lastWatch = 0;

  HostSink* m_sink = nullptr;
  std::map<HWND, TopLevel> m_windows;
  std::vector<HWND> m_order;
  std::deque<Step> m_script;
  std::vector<RECT> m_monitors;  // the primary monitor's work area first
  double m_dpi;
  HWND m_grab = nullptr;
  HWND m_textCursorWindow = nullptr;
  RECT m_textCursor;
  std::atomic<bool> m_woken{false};
  std::string m_clipboard;
  int m_waits = 0;
  std::vector<AccessibleRecord> m_accessibleEvents;
};

}  // namespace host
