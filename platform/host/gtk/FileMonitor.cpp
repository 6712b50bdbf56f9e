#include "platform/host/gtk/FileMonitor.h"

#include <gio/gio.h>

namespace host {

FileMonitor::FileMonitor(const std::string& path, std::function<void()> changed)
    : m_changed(std::move(changed)) {
  GFile* file = g_file_new_for_path(path.c_str());
  // Moves are reported as moves, so that a rename over the file is one event
  // rather than a removal and a creation.
  m_monitor = g_file_monitor_file(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
  g_object_unref(file);
  if (!m_monitor) return;
  // Changes to the contents are reported at once rather than after the
  // monitor's default pause.
  g_file_monitor_set_rate_limit(m_monitor, 0);
  g_signal_connect(m_monitor, "changed", G_CALLBACK(&FileMonitor::OnChanged), this);
}

FileMonitor::~FileMonitor() {
  if (!m_monitor) return;
  g_signal_handlers_disconnect_by_data(m_monitor, this);
  g_file_monitor_cancel(m_monitor);
  g_object_unref(m_monitor);
}

void FileMonitor::OnChanged(GFileMonitor*, void*, void*, int event, void* self) {
  // Attribute changes (mode, owner, times alone) leave the list as it was;
  // the end of a run of changes is reported with the changes themselves.
  if (event == G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED ||
      event == G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT ||
      event == G_FILE_MONITOR_EVENT_PRE_UNMOUNT || event == G_FILE_MONITOR_EVENT_UNMOUNTED)
    return;
  static_cast<FileMonitor*>(self)->m_changed();
}

}  // namespace host
