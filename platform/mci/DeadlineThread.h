#pragma once
// A thread that does one thing when a time comes. The time is set, moved
// and cancelled under its owner's mutex, the one the action runs under, so
// what a command decides and what the thread does never cross: the deadline
// is read afresh after every wake, and an action cancelled before its time
// does not run. The thread starts at the first deadline and ends with the
// object. A test lets a pending deadline come now and waits for its action.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace mci {

class DeadlineThread {
 public:
  using Clock = std::chrono::steady_clock;
  // Runs on the thread with the owner's mutex held through `lock`; it may
  // let go of the lock for a while and take it again before returning.
  using Action = std::function<void(std::unique_lock<std::mutex>& lock)>;

  DeadlineThread(std::mutex& mutex, Action action) : m_mutex(mutex), m_action(std::move(action)) {}
  // Ends the thread; the owner's mutex must not be held.
  ~DeadlineThread();
  DeadlineThread(const DeadlineThread&) = delete;
  DeadlineThread& operator=(const DeadlineThread&) = delete;

  // These three are called with the owner's mutex held. Set returns false,
  // leaving nothing pending, when no thread can be started.
  bool SetLocked(Clock::time_point due);
  void CancelLocked() { m_due.reset(); }
  bool PendingLocked() const { return m_due.has_value(); }

  // Lets a pending deadline come now and returns once its action has run;
  // false if none was pending. Called without the owner's mutex.
  bool ExpireNow();

 private:
  void Loop();

  std::mutex& m_mutex;
  const Action m_action;
  std::optional<Clock::time_point> m_due;
  bool m_running = false;
  bool m_quit = false;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::thread m_thread;
};

}  // namespace mci
