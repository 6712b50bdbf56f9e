/*
 * One worker thread waits under the owner's mutex until m_due arrives, then runs the action with
 * that mutex held. SetLocked starts the thread at the first deadline. ExpireNow moves the deadline
 * to now and waits on m_done, and the destructor clears the deadline and joins.
 */
#include "platform/mci/DeadlineThread.h"

#include <system_error>

namespace mci {

DeadlineThread::~DeadlineThread() {
  {
    std::lock_guard lock(m_mutex);
    m_quit = true;
    m_due.reset();
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool DeadlineThread::SetLocked(Clock::time_point due) {
  if (!m_thread.joinable()) {
    try {
      m_thread = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
      return false;
    }
  }
  m_due = due;
  m_wake.notify_all();
  return true;
}

bool DeadlineThread::ExpireNow() {
  std::unique_lock lock(m_mutex);
  if (!m_due) return false;
  m_due = Clock::now();
  m_wake.notify_all();
  // Returns once the deadline has been consumed and no action is still running.
  m_done.wait(lock, [this] { return !m_due && !m_running; });
  return true;
}

void DeadlineThread::Loop() {
  std::unique_lock lock(m_mutex);
  while (!m_quit) {
    if (!m_due) {
      m_wake.wait(lock);
      continue;
    }
    const Clock::time_point due = *m_due;
    if (Clock::now() < due) {
      // After any wake the loop reads m_due again, because it may have been moved or cancelled
      // meanwhile.
      m_wake.wait_until(lock, due);
      continue;
    }
    // The deadline is cleared before the action runs, so a deadline set during the action is kept
    // for the next pass.
    m_due.reset();
    m_running = true;
    m_action(lock);
    m_running = false;
    m_done.notify_all();
  }
}

}  // namespace mci
