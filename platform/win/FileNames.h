#pragma once
// The file dialog's work on names, by their text alone: absolute paths
// ("/"-separated, collapsed), the wildcard patterns of the file types, the
// filter list a program hands over, and the order names are listed in.

#include <string>
#include <string_view>
#include <vector>

namespace win::filenames {

// Collapses "//", "." and ".." of an absolute path; ".." above the root
// stays at the root. The result starts with "/" and never ends with one,
// except the root itself.
std::string Normalize(std::string_view path);
// `name` inside `folder` (an absolute path as Normalize makes them).
std::string Join(const std::string& folder, std::string_view name);
// The folder holding `path`; the root for the root and for a bare name.
std::string Parent(const std::string& path);
// What follows the last "/" (all of `path` when there is none).
std::string LastComponent(const std::string& path);

// Whether `text` holds a "*" or a "?".
bool HasWildcard(std::string_view text);
// "*" matches any run of characters, "?" one character (a whole UTF-8
// sequence), everything else itself with ASCII letters in either case;
// "*.*" matches every name, with a dot or without.
bool Matches(std::string_view pattern, std::string_view name);
// "*.mid; *.midi" gives the patterns without the blanks around them.
std::vector<std::string> SplitPatterns(std::string_view text);
// The patterns joined by ";".
std::string JoinPatterns(const std::vector<std::string>& patterns);

struct Filter {
  std::string description;
  std::vector<std::string> patterns;
};

// Pairs of a description and a pattern list, each NUL-terminated, the list
// ended by one more NUL; a description without its pattern list ends it too.
std::vector<Filter> ParseFilters(const char* list);

// Name order ignoring the case of ASCII letters; names equal but for case
// keep a fixed order by their bytes.
bool NameLess(const std::string& a, const std::string& b);

}  // namespace win::filenames
