/*
 * Queues tasks from any thread and hands them to the UI thread, which sleeps in Wait on one
 * condition variable until a task is posted or Wake is called, then runs the whole batch.
 * ShowTopLevel records a showing for WaitShown, and Click feeds a move, press and release through
 * the sink.
 */
#include "bench/BlockingHost.h"

void BlockingHost::Post(Task task) {
  {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
  }
  m_changed.notify_all();
}

bool BlockingHost::WaitShown(std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, timeout, [this] { return m_shown; });
}

void BlockingHost::ShowTopLevel(HWND, bool show) {
  // Hiding a window never clears m_shown: once shown, WaitShown keeps returning true.
  if (!show) return;
  {
    std::lock_guard lock(m_mutex);
    m_shown = true;
  }
  m_changed.notify_all();
}

void BlockingHost::Click(HWND top, int x, int y) {
  // Before SetSink a click is dropped silently.
  if (m_sink == nullptr) return;
  using host::PointerAction;
  using host::PointerButton;
  m_sink->HostPointer(top, {PointerAction::Move, PointerButton::None, x, y, 0, 0, 0});
  m_sink->HostPointer(top,
                      {PointerAction::Press, PointerButton::Left, x, y, host::kButtonLeft, 0, 0});
  m_sink->HostPointer(top, {PointerAction::Release, PointerButton::Left, x, y, 0, 0, 0});
}

void BlockingHost::Wait() {
  std::deque<Task> tasks;
  {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_woken || !m_tasks.empty(); });
    // Cleared under the lock, so a Wake from a task running below makes the next Wait return at
    // once.
    m_woken = false;
    // Tasks posted while this batch runs wait for the next Wait.
    tasks.swap(m_tasks);
  }
  // The tasks run outside the lock: they act on the program, which posts
  // messages and so calls Wake.
  for (Task& task : tasks) task();
}

void BlockingHost::Wake() {
  {
    std::lock_guard lock(m_mutex);
    m_woken = true;
  }
  m_changed.notify_all();
}
