#pragma once
// The kinds of list file that are not a regular file, each made at a path:
// a named pipe (under a guard that frees an open left waiting on it once
// its patience runs out), a link to /dev/zero, a socket and a folder.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/mci/FifoGuard.h"

struct NonRegularFile {
  const char* name;
  std::function<void(const std::string& path)> make;
  mode_t type;  // what stat says the path is, before and after
};

// `pipe` holds the named pipe's guard while the pipe exists.
inline std::vector<NonRegularFile> NonRegularFiles(std::optional<miditest::FifoGuard>& pipe,
                                                   std::chrono::seconds patience) {
  return {
      {"named pipe", [&pipe, patience](const std::string& p) { pipe.emplace(p, patience); },
       S_IFIFO},
      {"link to /dev/zero",
       [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }, S_IFCHR},
      {"socket",
       [](const std::string& p) {
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(p.size(), sizeof address.sun_path);
         p.copy(address.sun_path, p.size());
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(fd);
       },
       S_IFSOCK},
      {"folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }, S_IFDIR},
  };
}
