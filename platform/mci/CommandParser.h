#pragma once
// Turns a command string into a Command. The grammar is the caller's table
// of verbs, each row with the keywords its verb accepts (the command
// interface's table, MciSystem::Commands, also names each verb's handler):
// the first word is the verb, the second the device (a file path for open,
// an alias otherwise), and the rest are keywords, some of which take the
// next word as their value. Words are separated by blanks; a word in double
// quotes may contain blanks and loses its quotes, and inside the quotes ""
// stands for one quotation mark. Executing the command is left to the caller.

#include "platform/base/AsciiCase.h"
#include "platform/mci/MciError.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mci {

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

// A verb and the keywords it accepts.
struct VerbSyntax {
  std::string_view name;
  std::span<const KeywordSyntax> keywords;
};

struct Command {
  std::string_view verb;  // as the verb's row spells it
  // The file path for open, the alias for every other verb.
  std::string device;
  // One slot per keyword; a flag that was given holds an empty string.
  std::array<std::optional<std::string>, static_cast<std::size_t>(Keyword::Count)> keywords;

  bool Has(Keyword k) const { return keywords[static_cast<std::size_t>(k)].has_value(); }
  const std::string& Value(Keyword k) const { return *keywords[static_cast<std::size_t>(k)]; }
};

class CommandParser {
 public:
  // Longest command accepted, in bytes without the terminating NUL: far more
  // than any path a file can be opened by, so that the limit only bounds the
  // memory a command can make the parser use. Longer strings are refused
  // before parsing.
  static constexpr std::size_t kMaxCommandLength = 1u << 20;

  // Parses a NUL-terminated command, a null pointer counting as empty.
  // `findVerb` gives the syntax of the verb a word names, or nullptr.
  using VerbLookup = std::function<const VerbSyntax*(std::string_view word)>;
  static Error Parse(const char* text, const VerbLookup& findVerb, Command& command);

  // The same against a table whose rows hold their verb's syntax in
  // `syntax`, the verb's name matched without regard to ASCII case; `row`
  // is set to the command's row.
  template <class Row>
  static Error Parse(const char* text, std::span<const Row> table, Command& command,
                     const Row*& row) {
    row = nullptr;
    const auto find = [&](std::string_view word) -> const VerbSyntax* {
      for (const Row& candidate : table) {
        if (!base::EqualsIgnoringAsciiCase(candidate.syntax.name, word)) continue;
        row = &candidate;
        return &candidate.syntax;
      }
      return nullptr;
    };
    return Parse(text, find, command);
  }
};

}  // namespace mci
