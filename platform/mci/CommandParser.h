#pragma once
// Turns a command string into a Command. The grammar is a table of rows,
// each a verb with the keywords it accepts and its handler (the command
// interface's own is MciSystem::Commands): the first word is the verb, the
// second the device (a file path for open, an alias otherwise), and the rest
// are keywords, some of which take the next word as their value. Words are
// separated by blanks; a word in double quotes may contain blanks and loses
// its quotes, and inside the quotes "" stands for one quotation mark.
// Executing the command is left to the caller.

#include "platform/base/WinTypes.h"
#include "platform/mci/MciError.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mci {

class MciSystem;
struct Notice;

enum class Keyword { Type, Alias, Notify, Mode, Length, Position, Name, Count };

enum class ArgKind {
  Flag,   // the keyword alone
  Value,  // the keyword and the word after it
  Item,   // a status item: exactly one of the verb's items must be given
};

struct KeywordSyntax {
  std::string_view name;
  Keyword keyword;
  ArgKind kind;
};

struct Command {
  // The file path for open, the alias for every other verb.
  std::string device;
  // One slot per keyword; a flag that was given holds an empty string.
  std::array<std::optional<std::string>, static_cast<std::size_t>(Keyword::Count)> keywords;

  bool Has(Keyword k) const { return keywords[static_cast<std::size_t>(k)].has_value(); }
  const std::string& Value(Keyword k) const { return *keywords[static_cast<std::size_t>(k)]; }
};

// One string command: its verb, the keywords it accepts and the member of
// MciSystem that carries it out, either an action, which may notify the
// callback window, or a query, which answers with text.
struct CommandRow {
  using Action = Error (MciSystem::*)(const Command&, HWND callback, std::vector<Notice>& notices);
  using Query = Error (MciSystem::*)(const Command&, std::string& result);
  std::string_view verb;
  std::span<const KeywordSyntax> keywords;
  Action action = nullptr;
  Query query = nullptr;
};

class CommandParser {
 public:
  // Longest command accepted, in bytes without the terminating NUL: far more
  // than any path a file can be opened by, so that the limit only bounds the
  // memory a command can make the parser use. Longer strings are refused
  // before parsing.
  static constexpr std::size_t kMaxCommandLength = 1u << 20;

  // Parses a NUL-terminated command, a null pointer counting as empty, with
  // the verbs of `table` (matched without regard to ASCII case); `row` is
  // set to the command's row.
  static Error Parse(const char* text, std::span<const CommandRow> table, Command& command,
                     const CommandRow*& row);
};

}  // namespace mci
