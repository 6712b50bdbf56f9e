#pragma once
// Folders of paths: the folder a path is in, and making the folders a file
// needs, through the file-system seam. Failures throw CFileException.

#include <string>

// The folder `path` is in, without a final "/": "/" for a file at the root,
// "." for a bare name.
std::string FolderOf(const std::string& path);

// Makes `folder` and any of its parents that are missing, each for the user
// alone (mode 0700).
void MakeFolders(const std::string& folder);
