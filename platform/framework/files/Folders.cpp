/*
 * Splits a path at its last slash, and makes a chain of folders by recursing to the parent first.
 */
#include "platform/framework/files/Folders.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/framework/files/CFileException.h"
#include "platform/fs/FileSystem.h"

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void MakeFolders(const std::string& folder) {
  FileSystem& fs = FileSystem::Current();
  struct stat info {};
  if (folder.empty() || fs.Stat(folder.c_str(), &info) == 0) return;
  MakeFolders(FolderOf(folder));
  // EEXIST passes: the folder may appear between the Stat above and this Mkdir.
  if (fs.Mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    CFileException::ThrowErrno(errno, folder.c_str());
  }
}
