#pragma once
// Which version of a file a path names now. A save that replaces a file
// puts a new one in place, an edit in place changes the modification time
// and a change of permissions the status time, so two equal versions are
// the same contents, readable as before. A missing file has a version too.

struct FileVersion {
  bool exists = false;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  long long size = 0;
  long long modifiedSeconds = 0;
  long long modifiedNanoseconds = 0;
  long long changedSeconds = 0;
  long long changedNanoseconds = 0;
  bool operator==(const FileVersion&) const = default;
};

// Through the file-system seam.
FileVersion VersionOf(const char* path);
