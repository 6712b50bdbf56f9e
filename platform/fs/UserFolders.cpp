/*
 * Resolves the home folder from $HOME or the password database, and an XDG base folder from its
 * variable or the home folder, taking only absolute paths.
 */
#include "platform/fs/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  // An entry that needs more than this buffer makes getpwuid_r fail, and the result is then empty.
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

std::string XdgBaseFolder(const std::string& xdgValue, const std::string& home,
                          const char* underHome) {
  if (!xdgValue.empty() && xdgValue.front() == '/') return xdgValue;
  return home.empty() ? std::string() : home + "/" + underHome;
}
