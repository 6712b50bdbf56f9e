/*
 * Parsing runs in two passes: Tokenize splits the text into words, quoted or not, and Parse then
 * matches the first word against the table's verbs, takes the second as the device and fills one
 * Command slot for each later word from the chosen row's keywords. Any error returns at once, and
 * `command` is reset before anything is read.
 */
#include "platform/mci/CommandParser.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/AsciiCase.h"

namespace mci {
namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Splits the command into words. A quote may only open a word and must close
// it; a quotation mark that belongs to a name is written twice inside the
// quotes.
Error Tokenize(std::string_view text, std::vector<Token>& tokens) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    Token token;
    // Example: for the text "a""b" c, the first search finds the quote at index 2 and appends a.
    // Index 3 is another quote, so one quotation mark is pushed. The next search finds index 5 and
    // appends b, and index 6 is a blank, so the token is a"b.
    if (text[i] == '"') {
      // Inside quotes, two quotation marks in a row stand for one.
      std::size_t j = i + 1;
      for (;;) {
        const std::size_t quote = text.find('"', j);
        if (quote == std::string_view::npos) return Error::BadQuoting;
        token.text.append(text.substr(j, quote - j));
        j = quote + 1;
        if (j >= text.size() || text[j] != '"') break;
        token.text.push_back('"');
        ++j;
      }
      // The closing quote must end the word, so "a"b is refused rather than split.
      if (j < text.size() && !IsBlank(text[j])) return Error::BadQuoting;
      token.quoted = true;
      i = j;
    } else {
      const std::size_t start = i;
      while (i < text.size() && !IsBlank(text[i])) {
        // A quotation mark inside an unquoted word is refused, so quotes can only open a word.
        if (text[i] == '"') return Error::BadQuoting;
        ++i;
      }
      token.text.assign(text.substr(start, i - start));
    }
    tokens.push_back(std::move(token));
  }
  return Error::None;
}

const KeywordSyntax* FindKeyword(const CommandRow& row, const Token& token) {
  // A quoted word is never a keyword, so "notify" in quotes gives UnknownKeyword.
  if (token.quoted) return nullptr;
  for (const KeywordSyntax& entry : row.keywords) {
    if (base::EqualsIgnoringAsciiCase(entry.name, token.text)) return &entry;
  }
  return nullptr;
}

}  // namespace

Error CommandParser::Parse(const char* text, std::span<const CommandRow> table, Command& command,
                           const CommandRow*& row) {
  command = Command{};
  row = nullptr;
  if (text == nullptr) return Error::EmptyCommand;
  // strnlen stops one past the limit, so an overlong string is never scanned whole.
  const std::size_t length = strnlen(text, kMaxCommandLength + 1);
  if (length > kMaxCommandLength) return Error::CommandTooLong;

  std::vector<Token> tokens;
  if (const Error error = Tokenize(std::string_view(text, length), tokens); error != Error::None) {
    return error;
  }
  if (tokens.empty()) return Error::EmptyCommand;

  // The loop does not stop at a match, so if two rows share a verb, the later one is used.
  for (const CommandRow& candidate : table) {
    if (!tokens[0].quoted && base::EqualsIgnoringAsciiCase(candidate.verb, tokens[0].text))
      row = &candidate;
  }
  if (row == nullptr) return Error::UnknownCommand;
  // A verb with no device is refused. The device word is taken as it is, even if it spells a
  // keyword.
  if (tokens.size() < 2) return Error::MissingArgument;
  command.device = tokens[1].text;

  int items = 0;
  for (std::size_t i = 2; i < tokens.size(); ++i) {
    const KeywordSyntax* keyword = FindKeyword(*row, tokens[i]);
    if (keyword == nullptr) return Error::UnknownKeyword;
    auto& slot = command.keywords[static_cast<std::size_t>(keyword->keyword)];
    // A keyword given twice fills the same slot, so "play x notify notify" gives
    // ConflictingKeywords.
    if (slot.has_value()) return Error::ConflictingKeywords;
    switch (keyword->kind) {
      case ArgKind::Flag: slot.emplace(); break;
      case ArgKind::Item:
        slot.emplace();
        ++items;
        break;
      case ArgKind::Value:
        // A value keyword takes the next word whatever it is, so "alias notify" makes notify the
        // alias. A value keyword at the end gives MissingArgument.
        if (i + 1 >= tokens.size()) return Error::MissingArgument;
        slot = tokens[++i].text;
        break;
    }
  }

  const bool takesItem =
      std::any_of(row->keywords.begin(), row->keywords.end(),
                  [](const KeywordSyntax& k) { return k.kind == ArgKind::Item; });
  // Example: "status x" has no item and gives MissingArgument. "status x mode length" counts two
  // items and gives ConflictingKeywords.
  if (takesItem && items == 0) return Error::MissingArgument;
  if (items > 1) return Error::ConflictingKeywords;
  return Error::None;
}

}  // namespace mci
