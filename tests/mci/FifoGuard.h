#pragma once
// A named pipe for tests of code that must never wait on one. If something
// still waits on the pipe when the guard's patience runs out, the guard
// opens the pipe for writing and closes it again, which lets the waiting
// open and reads finish, and remembers that it had to: the test then fails
// instead of hanging until its time limit.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace miditest {

class FifoGuard {
 public:
  explicit FifoGuard(std::string path, std::chrono::seconds patience = std::chrono::seconds(10))
      : m_path(std::move(path)) {
    mkfifo(m_path.c_str(), 0600);
    m_watch = std::thread([this, patience] {
      std::unique_lock lock(m_mutex);
      if (m_done.wait_for(lock, patience, [this] { return m_finished; })) return;
      m_rescued = true;
      // Keep freeing whoever opens the pipe until the guard ends.
      while (!m_finished) {
        const int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) close(fd);
        m_done.wait_for(lock, std::chrono::milliseconds(20));
      }
    });
  }
  ~FifoGuard() {
    {
      std::lock_guard lock(m_mutex);
      m_finished = true;
    }
    m_done.notify_all();
    m_watch.join();
    unlink(m_path.c_str());
  }
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;

  const std::string& Path() const { return m_path; }
  // Whether something waited on the pipe for longer than the patience.
  bool Rescued() const { return m_rescued; }

 private:
  std::string m_path;
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  std::atomic<bool> m_rescued{false};
  std::thread m_watch;
};

}  // namespace miditest
