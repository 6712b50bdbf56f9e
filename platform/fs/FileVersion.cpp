/*
 * Fills a FileVersion from one Stat of the path; when Stat fails, the default version comes back,
 * with exists false and every field zero, so two failed lookups compare equal.
 */
#include "platform/fs/FileVersion.h"

#include <sys/stat.h>

#include "platform/fs/FileSystem.h"

FileVersion VersionOf(const char* path) {
  struct stat info {};
  FileVersion version;
  if (FileSystem::Current().Stat(path, &info) != 0) return version;
  version.exists = true;
  version.device = static_cast<unsigned long long>(info.st_dev);
  version.inode = static_cast<unsigned long long>(info.st_ino);
  version.size = static_cast<long long>(info.st_size);
  version.modifiedSeconds = static_cast<long long>(info.st_mtim.tv_sec);
  version.modifiedNanoseconds = static_cast<long long>(info.st_mtim.tv_nsec);
  version.changedSeconds = static_cast<long long>(info.st_ctim.tv_sec);
  version.changedNanoseconds = static_cast<long long>(info.st_ctim.tv_nsec);
  return version;
}
