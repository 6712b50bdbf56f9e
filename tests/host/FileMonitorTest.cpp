// The GTK host's file watch on GIO's monitor, run on the default main
// context as the host's loop runs it: a save by rename, a write in place, a
// removal and a file that comes into being are each reported within a
// second; nothing is reported once the watch is gone.

#include "platform/host/gtk/FileMonitor.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace host {
namespace {

class FileMonitorTest : public ::testing::Test {
 protected:
  FileMonitorTest() {
    char pattern[] = "/tmp/vusk-monitor-XXXXXX";
    if (mkdtemp(pattern)) m_dir = pattern;
  }
  ~FileMonitorTest() override {
    std::string command = "rm -rf '" + m_dir + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << m_dir;
  }

  std::string Path(const std::string& name) const { return m_dir + "/" + name; }

  static void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }

  // Runs the main context until `count` reports have come or `ms`
  // milliseconds have passed; true if they came.
  static bool ReportedWithin(const int& count, int wanted, guint ms) {
    bool late = false;
    guint timeout = g_timeout_add(
        ms,
        [](gpointer flag) {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &late);
    while (count < wanted && !late) g_main_context_iteration(nullptr, TRUE);
    if (!late) g_source_remove(timeout);
    return count >= wanted;
  }
  static bool ReportedWithinASecond(const int& count, int wanted) {
    return ReportedWithin(count, wanted, 1000);
  }

  // Makes a new file in the folder under a watch of its own and runs the
  // main context until that watch reports it. GIO reads the folder's events
  // in the order they happened and hands them to the main context in that
  // order, so by then every report of an earlier change has arrived too.
  // The bound is generous: it only keeps a broken watch from hanging.
  bool EarlierReportsArrived() {
    const std::string marker = Path("marker" + std::to_string(++m_markers));
    int seen = 0;
    FileMonitor watch(marker, [&seen] { ++seen; });
    Write(marker, "m");
    return ReportedWithin(seen, 1, 30000);
  }

  std::string m_dir;
  int m_markers = 0;
};

TEST_F(FileMonitorTest, EveryWayAFileChangesIsReportedWithinASecond) {
  const std::string list = Path("MidiList.txt");
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"created", [&] { Write(list, "a\r\n"); }},
      {"written in place", [&] { Write(list, "a\r\nb\r\n"); }},
      {"replaced by a rename",
       [&] {
         Write(Path(".MidiList.txt.tmp"), "c\r\n");
         ASSERT_EQ(std::rename(Path(".MidiList.txt.tmp").c_str(), list.c_str()), 0);
       }},
      {"removed", [&] { ASSERT_EQ(std::remove(list.c_str()), 0); }},
  };
  int count = 0;
  FileMonitor monitor(list, [&count] { ++count; });
  ASSERT_TRUE(monitor.Active());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(EarlierReportsArrived());
    count = 0;
    c.change();
    EXPECT_TRUE(ReportedWithinASecond(count, 1));
  }
}

TEST_F(FileMonitorTest, OtherFilesInTheFolderAndAnEndedWatchReportNothing) {
  const std::string list = Path("MidiList.txt");
  Write(list, "a\r\n");
  int count = 0;
  {
    FileMonitor monitor(list, [&count] { ++count; });
    Write(Path("other.txt"), "x");
    ASSERT_TRUE(EarlierReportsArrived());
    EXPECT_EQ(count, 0);
  }
  Write(list, "b\r\n");
  ASSERT_TRUE(EarlierReportsArrived());
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace host
