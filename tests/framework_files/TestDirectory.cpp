/*
 * Gives each test a private temporary folder and removes it with everything in it, along with
 * helpers that write, read and check files by path. The constructor creates the folder under
 * $TMPDIR, or under /tmp when that variable is unset or empty. The destructor first gives the
 * owner full rights on every folder again, so folders a test locked can still be emptied.
 * PermissionsBypassed tells whether the running user can open a file that has no permissions at
 * all.
 */
#include "tests/framework_files/TestDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

TestDirectory::TestDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vusk-files-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp replaces the trailing X's in place, so it is given a writable NUL-terminated copy of
  // the pattern.
  if (!::mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  m_path = buffer.data();
}

TestDirectory::~TestDirectory() {
  std::error_code ignored;
  ::chmod(m_path.c_str(), 0700);
  for (auto it = fs::recursive_directory_iterator(m_path, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Symlinks are skipped so that chmod, which follows them, never reaches a folder outside this
    // tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) ::chmod(it->path().c_str(), 0700);
  }
  fs::remove_all(m_path, ignored);
}

void TestDirectory::WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string TestDirectory::ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TestDirectory::Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool TestDirectory::PermissionsBypassed() {
  TestDirectory probe;
  std::string file = probe.Path("probe");
  WriteBytes(file, "x");
  ::chmod(file.c_str(), 0);
  // With mode 0 an ordinary user's open fails, so a successful open means permission checks do not
  // apply to this user.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}
