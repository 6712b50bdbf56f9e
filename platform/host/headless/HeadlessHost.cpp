/*
 * Implements the test host. Top-level windows are records in a map, with a separate list keeping
 * creation order. Input calls become the sink's pointer, key and text calls. Each Wait first
 * reports changed watched files, then honours a pending Wake, and only then runs the next script
 * step, throwing ScriptExhausted when no step is left. WritePng paints through the sink into a
 * Cairo image, and WorkAreaOf chooses among the monitors given to the constructor and to
 * AddMonitor.
 */
#include "platform/host/headless/HeadlessHost.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace host {

// The constructor's work area becomes the primary monitor, m_monitors.front().
HeadlessHost::HeadlessHost(RECT workArea, double dpi) : m_monitors{workArea}, m_dpi(dpi) {}

void HeadlessHost::Then(Step step) {
  m_script.push_back(std::move(step));
}

int HeadlessHost::WatchFile(const std::string& path, const std::function<void()>& changed) {
  // Ids start at 1 and are never reused, so 0 is never a watch id.
  int id = ++m_lastWatch;
  // The version is recorded now, so only later changes are reported.
  m_watches[id] = FileWatch{path, changed, VersionOf(path.c_str())};
  return id;
}

bool HeadlessHost::CheckWatches() {
  std::vector<std::function<void()>> due;
  for (auto& [id, watch] : m_watches) {
    const FileVersion now = VersionOf(watch.path.c_str());
    if (now == watch.seen) continue;
    watch.seen = now;
    due.push_back(watch.changed);
  }
  // Called after the loop: a callback may add or remove watches.
  for (const auto& changed : due) changed();
  return !due.empty();
}

void HeadlessHost::Wait() {
  ++m_waits;
  if (CheckWatches()) return;
  // exchange reads and clears the flag in one step, so each Wake ends exactly one Wait.
  if (m_woken.exchange(false)) return;
  // A script step runs only when no watched file changed and no Wake was pending.
  if (m_script.empty())
    throw ScriptExhausted("the program waits for input, but the test script has no step left");
  // The step is removed before it runs, so a step that calls Then or Wait sees the right
  // remainder.
  Step step = std::move(m_script.front());
  m_script.pop_front();
  step();
}

void HeadlessHost::Mouse(HWND top, UINT message, int x, int y, WPARAM keys, int wheel) {
  // Without a sink, input is dropped.
  if (!m_sink) return;
  PointerInput input;
  input.x = x;
  input.y = y;
  if (keys & MK_LBUTTON) input.buttons |= kButtonLeft;
  if (keys & MK_RBUTTON) input.buttons |= kButtonRight;
  if (keys & MK_SHIFT) input.modifiers |= kModShift;
  if (keys & MK_CONTROL) input.modifiers |= kModControl;
  const auto set = [&input](PointerAction action, PointerButton button) {
    input.action = action;
    input.button = button;
  };
  switch (message) {
    case WM_LBUTTONDOWN: set(PointerAction::Press, PointerButton::Left); break;
    case WM_LBUTTONDBLCLK: set(PointerAction::DoubleClick, PointerButton::Left); break;
    case WM_LBUTTONUP: set(PointerAction::Release, PointerButton::Left); break;
    case WM_RBUTTONDOWN: set(PointerAction::Press, PointerButton::Right); break;
    case WM_RBUTTONUP: set(PointerAction::Release, PointerButton::Right); break;
    case WM_MOUSEWHEEL:
      set(PointerAction::Wheel, PointerButton::None);
      // Integer division: 240 gives 2 with WHEEL_DELTA at 120, and a non-multiple such as 180 is
      // truncated to 1.
      input.wheel = wheel / WHEEL_DELTA;
      break;
    // WM_MOUSEMOVE and other messages leave action and button at PointerInput's defaults.
    default: break;
  }
  m_sink->HostPointer(top, input);
}

void HeadlessHost::Click(HWND top, int x, int y) {
  // The pointer is moved to the spot first, as a real pointer would be; the click itself goes
  // through DeliverLeftClick.
  Mouse(top, WM_MOUSEMOVE, x, y, 0);
  if (m_sink) DeliverLeftClick(*m_sink, top, x, y);
}

void HeadlessHost::RightClick(HWND top, int x, int y) {
  // `keys` are the buttons held after each message: MK_RBUTTON on the press, none on the release.
  Mouse(top, WM_RBUTTONDOWN, x, y, MK_RBUTTON);
  Mouse(top, WM_RBUTTONUP, x, y, 0);
}

void HeadlessHost::KeyDown(HWND top, UINT vk, unsigned modifiers) {
  if (m_sink) m_sink->HostKey(top, vk, true, modifiers);
}

void HeadlessHost::KeyUp(HWND top, UINT vk, unsigned modifiers) {
  if (m_sink) m_sink->HostKey(top, vk, false, modifiers);
}

void HeadlessHost::Key(HWND top, UINT vk, unsigned modifiers) {
  KeyDown(top, vk, modifiers);
  KeyUp(top, vk, modifiers);
}

void HeadlessHost::Text(HWND top, const std::string& utf8) {
  if (m_sink) m_sink->HostText(top, utf8);
}

void HeadlessHost::CloseRequest(HWND top) {
  if (m_sink) m_sink->HostCloseRequest(top);
}

void HeadlessHost::SetIconified(HWND top, bool minimized) {
  // Only a known window reports a change of its minimized state.
  if (m_sink && Find(top)) m_sink->HostMinimized(top, minimized);
}

const HeadlessHost::TopLevel* HeadlessHost::Find(HWND top) const {
  auto it = m_windows.find(top);
  return it == m_windows.end() ? nullptr : &it->second;
}

std::vector<HWND> HeadlessHost::ShownWindows() const {
  std::vector<HWND> shown;
  for (HWND h : m_order)
    if (auto* t = Find(h); t && t->shown) shown.push_back(h);
  return shown;
}

bool HeadlessHost::WritePng(HWND top, const std::string& path, double scale) {
  const TopLevel* t = Find(top);
  if (!t || !m_sink) return false;
  // The image is the client size times `scale`: 400x300 at 1.5 gives 600x450. cairo_scale lets the
  // sink keep drawing in unscaled coordinates.
  int width = t->client.right - t->client.left;
  int height = t->client.bottom - t->client.top;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(width * scale)),
                                 static_cast<int>(std::lround(height * scale)));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  m_sink->HostPaint(top, cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

void HeadlessHost::CreateTopLevel(const TopLevelInfo& info) {
  // The caption and client rectangle are kept apart from `info`, so SetCaption and MoveTopLevel
  // can change them later.
  m_windows[info.hwnd] = TopLevel{info, info.caption, info.client};
  m_order.push_back(info.hwnd);
}

void HeadlessHost::DestroyTopLevel(HWND top) {
  m_windows.erase(top);
  std::erase(m_order, top);
  // A grab held by a destroyed window is dropped.
  if (m_grab == top) m_grab = nullptr;
}

void HeadlessHost::ShowTopLevel(HWND top, bool show) {
  // Calls for unknown windows are ignored here and in the setters below.
  if (auto it = m_windows.find(top); it != m_windows.end()) it->second.shown = show;
}

void HeadlessHost::MoveTopLevel(HWND top, const RECT& client) {
  if (auto it = m_windows.find(top); it != m_windows.end()) it->second.client = client;
}

void HeadlessHost::SetCaption(HWND top, std::string_view caption) {
  if (auto it = m_windows.find(top); it != m_windows.end())
    it->second.caption = std::string(caption);
}

void HeadlessHost::SetIcons(HWND top, const base::IconImage* big, const base::IconImage* small) {
  if (auto it = m_windows.find(top); it != m_windows.end()) {
    // Only the pointers are stored.
    it->second.bigIcon = big;
    it->second.smallIcon = small;
  }
}

RECT HeadlessHost::WorkAreaOf(HWND top) {
  const TopLevel* window = Find(top);
  if (!window) return WorkArea();
  // The monitor that shows most of the window, as a desktop picks it.
  const RECT& c = window->client;
  auto overlap = [&c](const RECT& area) {
    // A client area of (100,100)-(300,200) against an area of (0,0)-(200,768) gives a width of 100
    // and a height of 100, so an overlap of 10000.
    const long width = std::min(c.right, area.right) - std::max(c.left, area.left);
    const long height = std::min(c.bottom, area.bottom) - std::max(c.top, area.top);
    // The product is taken as long long; no overlap counts as 0.
    return width > 0 && height > 0 ? static_cast<long long>(width) * height : 0LL;
  };
  // The first of equals: the primary monitor when none shows any of it.
  return *std::max_element(m_monitors.begin(), m_monitors.end(),
                           [&](const RECT& a, const RECT& b) { return overlap(a) < overlap(b); });
}

}  // namespace host
