/*
 * Works on names as text alone, with no file system access. Normalize, Join, Parent and
 * LastComponent keep absolute paths in one "/"-separated form that the others assume. Matches and
 * the pattern helpers handle the file types' wildcard lists, and ParseFilters turns a program's
 * NUL-separated filter list into Filter records. Split keeps empty pieces, and each caller decides
 * what an empty piece means.
 */
#include "platform/win/FileNames.h"

#include <algorithm>

#include "platform/base/AsciiCase.h"
#include "platform/base/Utf8.h"

namespace win::filenames {

namespace {

// The pieces of `text` between `separator`s, empty ones included.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  // Empty text still gives one empty piece, and "a//b" gives "a", "", "b"; a find that fails is
  // clamped to the end, so the last piece is taken.
  for (size_t start = 0;;) {
    const size_t end = std::min(text.find(separator, start), text.size());
    pieces.push_back(text.substr(start, end - start));
    if (end == text.size()) return pieces;
    start = end + 1;
  }
}

std::string_view TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string Normalize(std::string_view path) {
  std::vector<std::string_view> parts;
  // Empty pieces come from "//" and the leading "/", so a relative "a/b" also comes out as "/a/b";
  // a ".." with nothing to pop is dropped.
  for (std::string_view part : Split(path, '/')) {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  std::string result;
  for (std::string_view part : parts) {
    result += '/';
    result += part;
  }
  return result.empty() ? "/" : result;
}

std::string Join(const std::string& folder, std::string_view name) {
  return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
  // With no "/", rfind's npos plus one wraps to 0, so the whole string is returned.
  return path.substr(path.rfind('/') + 1);
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool Matches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") pattern = "*";  // the classic way to say "every file", dot or not
  size_t p = 0;
  size_t s = 0;
  size_t starP = std::string_view::npos;
  size_t starS = 0;
  // Backtracking match: the last "*" is remembered with where its run began, and on a mismatch the
  // run takes one more character and matching retries after the star. For "*.mid" against
  // "a.b.mid" the star takes nothing, then "a", then longer runs until "a.b", after which ".mid"
  // matches.
  while (s < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starS = s;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      s = base::NextCharBoundary(name, s);
    } else if (p < pattern.size() && base::FoldAscii(pattern[p]) == base::FoldAscii(name[s])) {
      ++p;
      ++s;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      starS = base::NextCharBoundary(name, starS);
      s = starS;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> SplitPatterns(std::string_view text) {
  std::vector<std::string> patterns;
  for (std::string_view piece : Split(text, ';'))
    if (std::string_view one = TrimBlanks(piece); !one.empty()) patterns.emplace_back(one);
  return patterns;
}

std::string JoinPatterns(const std::vector<std::string>& patterns) {
  std::string text;
  for (const std::string& p : patterns) text += (text.empty() ? "" : ";") + p;
  return text;
}

std::vector<Filter> ParseFilters(const char* list) {
  std::vector<Filter> filters;
  while (list && *list) {
    Filter filter;
    filter.description = list;
    list += filter.description.size() + 1;
    std::string patterns = list;
    filter.patterns = SplitPatterns(patterns);
    filters.push_back(std::move(filter));
    // An empty pattern list means the list's closing NUL was reached, so nothing may be read past
    // it; the filter is still kept, with no patterns.
    if (patterns.empty()) break;
    list += patterns.size() + 1;
  }
  return filters;
}

bool NameLess(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = base::FoldAscii(a[i]);
    char y = base::FoldAscii(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Names equal but for case fall back to byte order, so "ABC" sorts before "abc" and the order
  // stays strict.
  return a < b;
}

}  // namespace win::filenames
