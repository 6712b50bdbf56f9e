#pragma once
// Watches one file through GIO's file monitor (inotify on Linux), which
// reports on the thread-default main context it was made on: for the GTK
// host, its main loop. The file's folder is what is watched, so a save that
// renames a new file over the old one is seen, and so is a file that comes
// into being after the watch began.

#include <functional>
#include <string>

typedef struct _GFileMonitor GFileMonitor;

namespace host {

class FileMonitor {
 public:
  FileMonitor(const std::string& path, std::function<void()> changed);
  ~FileMonitor();
  FileMonitor(const FileMonitor&) = delete;
  FileMonitor& operator=(const FileMonitor&) = delete;

  // False when the system gave no monitor (the folder cannot be watched).
  bool Active() const { return m_monitor != nullptr; }

 private:
  static void OnChanged(GFileMonitor* monitor, void* file, void* other, int event, void* self);

  GFileMonitor* m_monitor = nullptr;
  std::function<void()> m_changed;
};

}  // namespace host
