// The user's folders: the home folder from $HOME or the password database,
// and an XDG base folder from its variable or below the home folder.

#include "platform/fs/UserFolders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "tests/framework_files/ScopedEnv.h"

namespace {

TEST(UserFolders, TheHomeFolderIsAnAbsoluteHomeElseThePasswordDatabases) {
  // The fallback is read from the password database itself, so the test holds for whatever user
  // runs it.
  const passwd* entry = getpwuid(getuid());
  ASSERT_TRUE(entry && entry->pw_dir && entry->pw_dir[0] == '/')
      << "the test's user has no home folder in the password database";
  const std::string database = entry->pw_dir;
  struct Case {
    const char* home;  // nullptr: unset
    std::string expected;
  };
  // An unset, empty or relative HOME each falls back to the database's folder; only an absolute
  // value is used as given.
  const Case cases[] = {
      {"/somewhere/else", "/somewhere/else"},
      {nullptr, database},
      {"", database},
      {"relative/home", database},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home ? c.home : "(unset)");
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(HomeFolder(), c.expected);
  }
}

TEST(UserFolders, AnXdgFolderIsItsAbsoluteValueElseBelowTheHomeElseNone) {
  struct Case {
    const char* value;
    const char* home;
    const char* expected;
  };
  // The home passed in is the base, not HOME: with an empty home and no absolute value there is no
  // folder, which the empty result shows.
  const Case cases[] = {
      {"/data", "/home/u", "/data"},
      {"", "/home/u", "/home/u/.local/share"},
      {"relative", "/home/u", "/home/u/.local/share"},
      {"/data", "", "/data"},
      {"", "", ""},
      {"relative", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " | " + c.home);
    EXPECT_EQ(XdgBaseFolder(c.value, c.home, ".local/share"), c.expected);
  }
}

}  // namespace
