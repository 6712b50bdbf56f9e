/*
 * Reads the executable link and splits it into a folder that keeps its final slash and a title cut
 * at the last dot.
 */
#include "platform/framework/files/ModulePath.h"

#include <cerrno>
#include <string>

#include "platform/fs/FileSystem.h"

int ReadModulePath(ModulePath& out) {
  std::string path;
  // A failure that left errno at 0 still reports EIO.
  if (FileSystem::Current().Readlink(kModulePathLink, path) != 0) return errno ? errno : EIO;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  out.folder = CString(slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1));
  // A name that starts with its only dot is all title.
  const size_t dot = name.rfind('.');
  out.title = CString(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
  return 0;
}
