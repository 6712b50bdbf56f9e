/*
 * Tests the MCI string command interface. The parser splits a command into a verb, a device and
 * keywords against the interface's own command table. The error table and mciGetErrorStringA turn
 * errors into numbers and texts. mciSendStringA carries commands out against real files opened as
 * sequencer devices. The CommandTest fixture opens a one-note song as myseq before each test, so
 * misuse cases can check that a failed command leaves that device as it was and posts nothing.
 * Paths are tried with blanks, doubled quotes, lengths near and beyond PATH_MAX, and as their own
 * alias.
 */
#include "platform/mci/CommandParser.h"
#include "platform/mci/Mci.h"
#include "platform/mci/MciError.h"
#include "platform/mci/MciSystem.h"

#include "tests/mci/DamagedFiles.h"
#include "tests/mci/MciFixture.h"
#include "tests/mci/MidiBytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace {

using namespace miditest;
using mci::Command;
using mci::CommandParser;
using mci::Error;
using mci::Keyword;
using mci::ToNumber;

// Parses `text` with the command interface's own table of commands; `verb`
// is set to the verb of the row it found.
Error Parse(const char* text, Command& command, std::string_view* verb = nullptr) {
  const mci::CommandRow* row = nullptr;
  const Error error = CommandParser::Parse(text, mci::MciSystem::Commands(), command, row);
  // The verb is an empty view when the parser returned no row, so callers can compare it without a
  // null check.
  if (verb) *verb = row ? row->verb : std::string_view();
  return error;
}

// Wraps a path in quotes without doubling any quote inside it, so it only suits paths that contain
// none.
std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

// Verbs and keywords match in any case, runs of blanks and tabs separate words, and a quoted name
// keeps its blanks. The same Command is reused across parses, so the checks also show that a
// keyword from an earlier parse, such as Alias, does not survive into the next.
TEST(CommandParserTest, SplitsWordsAndQuotedNames) {
  Command command;
  std::string_view verb;
  ASSERT_EQ(Parse("open \"/tmp/a b/c d.mid\"  TYPE Sequencer\talias myseq", command, &verb),
            Error::None);
  EXPECT_EQ(verb, "open");
  EXPECT_EQ(command.device, "/tmp/a b/c d.mid");
  EXPECT_EQ(command.Value(Keyword::Type), "Sequencer");
  EXPECT_EQ(command.Value(Keyword::Alias), "myseq");
  EXPECT_FALSE(command.Has(Keyword::Notify));

  ASSERT_EQ(Parse("  PLAY MySeq Notify  ", command, &verb), Error::None);
  EXPECT_EQ(verb, "play");
  EXPECT_EQ(command.device, "MySeq");
  EXPECT_TRUE(command.Has(Keyword::Notify));
  EXPECT_FALSE(command.Has(Keyword::Alias));

  ASSERT_EQ(Parse("status myseq position", command, &verb), Error::None);
  EXPECT_EQ(verb, "status");
  EXPECT_TRUE(command.Has(Keyword::Position));
  EXPECT_FALSE(command.Has(Keyword::Mode));
}

// Every row of the table is found by its verb in any case and carries out
// its command with exactly one handler.
TEST(CommandParserTest, EachVerbFindsItsOwnRowWithOneHandler) {
  for (const mci::CommandRow& expected : mci::MciSystem::Commands()) {
    std::string text(expected.verb);
    SCOPED_TRACE(text);
    // The verb is upper-cased to show that the row lookup ignores case.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text += " dev";
    // A verb that asks for an item is given its first one.
    for (const mci::KeywordSyntax& keyword : expected.keywords) {
      // Only the first Item keyword is added, since two items together are refused as conflicting
      // (see TwoStatusItems).
      if (keyword.kind != mci::ArgKind::Item) continue;
      text += " " + std::string(keyword.name);
      break;
    }
    Command command;
    const mci::CommandRow* row = nullptr;
    ASSERT_EQ(CommandParser::Parse(text.c_str(), mci::MciSystem::Commands(), command, row),
              Error::None);
    // Comparing addresses checks that this exact row was found, not just a row with an equal verb.
    EXPECT_EQ(row, &expected);
    // A row must have an action or a query, not both and not neither.
    EXPECT_NE(expected.action == nullptr, expected.query == nullptr);
  }
}

struct ParseCase {
  const char* name;
  std::string text;
  Error expected;
};

class CommandParserErrorTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandParserErrorTest, RefusesWithItsOwnError) {
  Command command;
  EXPECT_EQ(Parse(GetParam().text.c_str(), command), GetParam().expected);
}

// OneOverTheLimit is 5 characters of "open " plus kMaxCommandLength − 4 letters, one past the
// limit. Inside quotes, "" is one escaped quote, so in open "a"" the quote is still open at the
// end. In open "a""b"c, text follows the closing quote.
INSTANTIATE_TEST_SUITE_P(
    Misuse, CommandParserErrorTest,
    ::testing::Values(
        ParseCase{"Empty", "", Error::EmptyCommand},
        ParseCase{"OnlyBlanks", " \t \r\n ", Error::EmptyCommand},
        ParseCase{"UnknownVerb", "dance myseq", Error::UnknownCommand},
        ParseCase{"QuotedVerb", "\"play\" myseq", Error::UnknownCommand},
        ParseCase{"NoDevice", "play", Error::MissingArgument},
        ParseCase{"AliasWithoutValue", "open x.mid alias", Error::MissingArgument},
        ParseCase{"TypeWithoutValue", "open x.mid type", Error::MissingArgument},
        ParseCase{"StatusWithoutItem", "status myseq", Error::MissingArgument},
        ParseCase{"UnknownKeyword", "play myseq loudly", Error::UnknownKeyword},
        ParseCase{"KeywordOfAnotherVerb", "play myseq alias x", Error::UnknownKeyword},
        ParseCase{"QuotedKeyword", "play myseq \"notify\"", Error::UnknownKeyword},
        ParseCase{"KeywordTwice", "play myseq notify NOTIFY", Error::ConflictingKeywords},
        ParseCase{"TwoStatusItems", "status myseq mode length", Error::ConflictingKeywords},
        ParseCase{"UnclosedQuote", "open \"/tmp/a b.mid alias x", Error::BadQuoting},
        ParseCase{"QuoteInsideWord", "open /tmp/a\"b.mid", Error::BadQuoting},
        ParseCase{"TextAfterClosingQuote", "open \"/tmp/a\"b.mid\" alias x", Error::BadQuoting},
        ParseCase{"DoubledQuoteEndsTheCommand", "open \"a\"\"", Error::BadQuoting},
        ParseCase{"TextAfterDoubledQuoteClose", "open \"a\"\"b\"c", Error::BadQuoting},
        ParseCase{"OneOverTheLimit",
                  "open " + std::string(CommandParser::kMaxCommandLength - 4, 'a'),
                  Error::CommandTooLong}),
    [](const auto& row) { return std::string(row.param.name); });

// In the fourth case the first quote opens the name, two pairs give two quote characters, then x,
// then the closing quote, so the device is ""x.
TEST(CommandParserTest, TwoQuotesInsideQuotesAreOneQuoteOfTheName) {
  const struct {
    const char* text;
    const char* device;
  } cases[] = {
      {"open \"a\"\"b\"", "a\"b"},
      {"open \"\"\"\"", "\""},
      {"open \"say \"\"hi\"\".mid\" alias x", "say \"hi\".mid"},
      {"open \"\"\"\"\"x\"", "\"\"x"},
      {"open \"\"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Command command;
    ASSERT_EQ(Parse(c.text, command), Error::None);
    EXPECT_EQ(command.device, c.device);
  }
}

// A null command string counts as empty rather than failing. At exactly kMaxCommandLength
// characters, 5 for "open " plus the name, the command is accepted and the whole name is kept.
TEST(CommandParserTest, NullCommandIsEmptyAndTheLimitItselfIsAccepted) {
  Command command;
  EXPECT_EQ(Parse(nullptr, command), Error::EmptyCommand);
  const std::string atLimit = "open " + std::string(CommandParser::kMaxCommandLength - 5, 'a');
  EXPECT_EQ(Parse(atLimit.c_str(), command), Error::None);
  EXPECT_EQ(command.device.size(), CommandParser::kMaxCommandLength - 5);
}

// Each entry's number and text must be unique and non-empty, and one entry has number 0, the value
// that successful sends in this file return.
TEST(ErrorTableTest, NumbersAndTextsAreDistinctAndKnown) {
  std::set<MCIERROR> numbers;
  std::set<std::string> texts;
  for (const mci::ErrorEntry& entry : mci::kErrorTable) {
    numbers.insert(ToNumber(entry.error));
    char buffer[256];
    EXPECT_EQ(mciGetErrorStringA(ToNumber(entry.error), buffer, sizeof buffer), TRUE);
    // The text is compared with the table's own entry so that the lookup and the table cannot
    // disagree.
    EXPECT_EQ(std::string(buffer), entry.text);
    EXPECT_FALSE(entry.text.empty());
    texts.insert(buffer);
  }
  EXPECT_EQ(numbers.size(), std::size(mci::kErrorTable));
  EXPECT_EQ(texts.size(), std::size(mci::kErrorTable));
  EXPECT_EQ(*numbers.begin(), 0u);
}

// The error text is cut to fit the buffer, always ends in a terminator and nothing is written past
// the length. A 5-byte buffer gets 4 characters plus the terminator and buffer[5] keeps its 'X',
// and a 1-byte buffer gets only the terminator. A null buffer or an unknown number returns FALSE,
// and an unknown number still leaves the buffer empty.
TEST(ErrorTableTest, ErrorStringFitsAnyBuffer) {
  const MCIERROR error = ToNumber(Error::UnknownAlias);
  char buffer[16];
  std::memset(buffer, 'X', sizeof buffer);
  EXPECT_EQ(mciGetErrorStringA(error, buffer, 5), TRUE);
  EXPECT_EQ(std::string(buffer), std::string(mci::ErrorText(error).substr(0, 4)));
  EXPECT_EQ(buffer[5], 'X');
  std::memset(buffer, 'X', sizeof buffer);
  EXPECT_EQ(mciGetErrorStringA(error, buffer, 1), TRUE);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'X');
  EXPECT_EQ(mciGetErrorStringA(error, nullptr, 0), FALSE);
  EXPECT_EQ(mciGetErrorStringA(12345, buffer, sizeof buffer), FALSE);
  EXPECT_EQ(buffer[0], '\0');
}

// The command interface with one valid song open as "myseq".
class CommandTest : public MciFixture {
 protected:
  void SetUp() override {
    MciFixture::SetUp();
    // The ASSERT ends the test here if the song cannot be opened, before any check relies on
    // myseq.
    ASSERT_EQ(Send("open " + Quoted(m_song.Path()) + " type sequencer alias myseq"), 0u);
  }
  TempFile m_song{OneNoteSong()};
};

struct MisuseCase {
  const char* name;
  // Builds the command from the open song's path and its folder, so a case can reuse the valid
  // file or write its own file next to it.
  std::string (*command)(const std::string& validPath, const std::string& scratchDir);
  Error expected;
};

class CommandMisuseTest : public CommandTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(CommandMisuseTest, FailsWithItsErrorAndChangesNothing) {
  // This is the folder of the fixture's song, where cases write their files.
  const std::string dir = std::filesystem::path(m_song.Path()).parent_path().string();
  const std::string command = GetParam().command(m_song.Path(), dir);
  char result[32];
  // The result buffer is filled with 'X' so that the check below shows the failed command still
  // wrote an empty string.
  std::memset(result, 'X', sizeof result);
  // A window is passed so that a command carrying notify, such as the one in PlayUnknownAlias,
  // could post. The log checked below must still be empty.
  const MCIERROR error = mciSendStringA(command.c_str(), result, sizeof result, FakeWindow(1));
  EXPECT_EQ(error, ToNumber(GetParam().expected)) << command;
  EXPECT_EQ(result[0], '\0');
  char text[256];
  EXPECT_EQ(mciGetErrorStringA(error, text, sizeof text), TRUE);
  EXPECT_GT(std::strlen(text), 0u);

  // A failed command leaves the table as it was and posts nothing.
  EXPECT_EQ(Status("myseq", "mode"), "stopped");
  // The misuse cases that open files use the alias other, so closing other must still fail: the
  // failed open added no entry.
  EXPECT_EQ(Send("close other"), ToNumber(Error::UnknownAlias));
  EXPECT_TRUE(PostedLog().empty());
}

// Writes the bytes as a file in dir and returns its full path, for cases that need a file of their
// own.
std::string Write(const std::string& dir, const std::string& name, const Bytes& bytes) {
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    Misuse, CommandMisuseTest,
    ::testing::Values(
        MisuseCase{"PlayUnknownAlias",
                   [](auto&, auto&) { return std::string("play other notify"); },
                   Error::UnknownAlias},
        MisuseCase{"StopUnknownAlias", [](auto&, auto&) { return std::string("stop other"); },
                   Error::UnknownAlias},
        MisuseCase{"StatusUnknownAlias",
                   [](auto&, auto&) { return std::string("status other mode"); },
                   Error::UnknownAlias},
        MisuseCase{"DuplicateAlias",
                   [](auto& path, auto&) { return "open \"" + path + "\" alias myseq"; },
                   Error::DuplicateAlias},
        MisuseCase{"DuplicateAliasOtherCase",
                   [](auto& path, auto&) { return "open \"" + path + "\" alias MySeq"; },
                   Error::DuplicateAlias},
        MisuseCase{"EmptyAlias",
                   [](auto& path, auto&) { return "open \"" + path + "\" alias \"\""; },
                   Error::MissingArgument},
        MisuseCase{
            "OtherDeviceType",
            [](auto& path, auto&) { return "open \"" + path + "\" type waveaudio alias other"; },
            Error::UnsupportedDeviceType},
        MisuseCase{"MissingFile",
                   [](auto&, auto& dir) { return "open \"" + dir + "/none.mid\" alias other"; },
                   Error::FileNotFound},
        MisuseCase{"EmptyPath", [](auto&, auto&) { return std::string("open \"\" alias other"); },
                   Error::FileNotFound},
        MisuseCase{"Directory", [](auto&, auto& dir) { return "open \"" + dir + "\" alias other"; },
                   Error::FileUnreadable},
        MisuseCase{"EmptyFile",
                   [](auto&, auto& dir) {
                     // An empty byte list makes a zero-length file, which gets its own error
                     // rather than NotMidiFile.
                     return "open \"" + Write(dir, "empty.mid", {}) + "\" alias other";
                   },
                   Error::FileEmpty},
        MisuseCase{"TooLarge",
                   [](auto&, auto& dir) {
                     const std::string path = Write(dir, "big.mid", OneNoteSong());
                     // resize_file pads the valid song with zero bytes to one byte past the
                     // reader's size limit, so the size alone decides the error.
                     std::filesystem::resize_file(path, mci::SmfReader::kMaxFileSize + 1);
                     return "open \"" + path + "\" alias other";
                   },
                   Error::FileTooLarge},
        MisuseCase{"TextFile",
                   [](auto&, auto& dir) {
                     // Three bytes of text, without the MIDI file header, give NotMidiFile rather
                     // than DamagedMidiFile.
                     return "open \"" + Write(dir, "list.mid", {'a', 'b', '\n'}) + "\" alias other";
                   },
                   Error::NotMidiFile},
        MisuseCase{"DamagedFile",
                   [](auto&, auto& dir) {
                     // A well-formed header followed by a track of only a delta time and two data
                     // bytes is MIDI by its header but damaged inside.
                     const Bytes bytes = Cat({Header(0, 1, 96), Track({0x00, 60, 100})});
                     return "open \"" + Write(dir, "bad.mid", bytes) + "\" alias other";
                   },
                   Error::DamagedMidiFile},
        MisuseCase{"PathWithQuote",
                   [](auto& path, auto&) { return "open \"" + path + "\"\" alias other"; },
                   Error::BadQuoting},
        MisuseCase{"TooLong",
                   [](auto&, auto&) {
                     // Quoting does not exempt a name from the limit: the name alone is
                     // kMaxCommandLength characters long.
                     return "open \"" + std::string(CommandParser::kMaxCommandLength, 'a') +
                            "\" alias other";
                   },
                   Error::CommandTooLong}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CommandTest, PathsWithBlanksAndLongPathsOpen) {
  TempFile blanks(OneNoteSong(), "a song with blanks.mid");
  EXPECT_EQ(Send("open " + Quoted(blanks.Path()) + " type sequencer alias blanks"), 0u);
  // No fixed path limit below the command limit: a 1000-byte path opens.
  const std::filesystem::path dir = std::filesystem::path(blanks.Path()).parent_path();
  std::filesystem::path deep = dir;
  while (deep.string().size() < 1000) deep /= std::string(60, 'd');
  std::filesystem::create_directories(deep);
  const std::string longPath = (deep / "song.mid").string();
  std::filesystem::copy_file(blanks.Path(), longPath);
  EXPECT_EQ(Send("open " + Quoted(longPath) + " type sequencer alias long"), 0u);
  // The same length as myseq shows that the long path opened the same song.
  EXPECT_EQ(Status("long", "length"), "1000");
  EXPECT_EQ(Send("close blanks"), 0u);
  EXPECT_EQ(Send("close long"), 0u);
}

TEST_F(CommandTest, PathContainingAQuoteOpensWithTheQuoteDoubled) {
  TempFile quoted(OneNoteSong(), "say \"hi\".mid");
  std::string escaped;
  // Each quote in the path is doubled, as the parser expects inside a quoted name.
  for (char c : quoted.Path()) escaped += c == '"' ? std::string("\"\"") : std::string(1, c);
  EXPECT_EQ(Send("open \"" + escaped + "\" type sequencer alias q"), 0u);
  EXPECT_EQ(Status("q", "length"), "1000");
  EXPECT_EQ(Send("close q"), 0u);
}

// Makes `depth` nested folders of long names under `base`, one step at a time
// so that no single call sees the whole path, and copies `song` into the
// deepest one; returns the song's full path.
std::string DeepCopy(const std::string& base, int depth, const std::string& song) {
  // Each folder is made and entered relative to its parent's O_PATH handle; mkdirat and openat
  // accept such a handle without the folder being opened for reading.
  int dir = open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  std::string path = base;
  const std::string name(200, 'd');
  // The loop stops early if a folder cannot be opened, and the EXPECT below then reports the
  // failure.
  for (int i = 0; i < depth && dir >= 0; ++i) {
    mkdirat(dir, name.c_str(), 0700);
    const int next = openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(dir);
    dir = next;
    // The path is only built up as text here; it may grow past PATH_MAX and is not passed to any
    // call in this function.
    path += "/" + name;
  }
  EXPECT_GE(dir, 0);
  std::ifstream in(song, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The copy is written through the deepest folder's handle, which still reaches a file whose full
  // path is too long to use.
  const int out = openat(dir, "song.mid", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  EXPECT_EQ(write(out, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(out);
  close(dir);
  return path + "/song.mid";
}

void RemoveDeep(const std::string& base, const std::string& leaf) {
  // The tree is deeper than one path may be: remove it from the inside out
  // through relative steps.
  const std::string name(200, 'd');
  // Opens each nested folder in turn until openat fails one level past the deepest. That failed -1
  // is then dropped, leaving dirs[k] as the handle at depth k.
  std::vector<int> dirs{open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  while (dirs.back() >= 0) {
    dirs.push_back(openat(dirs.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
  }
  dirs.pop_back();
  if (!dirs.empty()) unlinkat(dirs.back(), leaf.c_str(), 0);
  // Works from the deepest level upwards: each handle is closed, then its folder, already emptied,
  // is removed by name through its parent's handle.
  for (std::size_t i = dirs.size(); i-- > 1;) {
    close(dirs[i]);
    unlinkat(dirs[i - 1], name.c_str(), AT_REMOVEDIR);
  }
  if (!dirs.empty()) close(dirs[0]);
}

TEST_F(CommandTest, PathsNearAndBeyondTheKernelsLimitOpen) {
  const std::string base = std::filesystem::path(m_song.Path()).parent_path().string();
  // 4080 stays just under Linux's PATH_MAX of 4096, while PATH_MAX + 300 goes well beyond it.
  for (const std::size_t length : {std::size_t{4080}, std::size_t{PATH_MAX + 300}}) {
    SCOPED_TRACE(length);
    // Folders of 200 bytes, then the last one padded so that the whole
    // path has exactly the length wanted.
    const bool beyond = length >= PATH_MAX;
    // Each level adds 201 bytes: a slash and a 200-byte name. With a 40-byte base, (4080 − 40) /
    // 201 = 20 levels give 4060 bytes plus 9 for /song.mid, 4069 in all. Beyond the limit, one
    // extra level makes the path longer than the length asked for.
    const int depth = static_cast<int>((length - base.size()) / 201) + (beyond ? 1 : 0);
    std::string path = DeepCopy(base, depth, m_song.Path());
    if (beyond) {
      EXPECT_GT(path.size(), std::size_t{PATH_MAX});
    } else {
      // Eleven p's are put in front of song.mid here, which brings 4069 up to exactly 4080. The
      // padding goes into the file's own name, which keeps the folders the same.
      const std::string padded =
          path.substr(0, path.size() - 8) + std::string(length - path.size(), 'p') + "song.mid";
      ASSERT_EQ(std::rename(path.c_str(), padded.c_str()), 0);
      path = padded;
      EXPECT_EQ(path.size(), length);
    }
    // Beyond PATH_MAX the kernel refuses the whole path in a single call, so this open succeeds
    // only if the file is reached by some other means.
    EXPECT_EQ(Send("open " + Quoted(path) + " type sequencer alias deep"), 0u);
    EXPECT_EQ(Status("deep", "length"), "1000");
    EXPECT_EQ(Send("close deep"), 0u);
    // One character off, the file is simply not there.
    EXPECT_EQ(Send("open " + Quoted(path + "x") + " alias deep"), ToNumber(Error::FileNotFound));
    // Removes only what this case made, so the next length starts from the fixture's folder again.
    // The leaf is the file's name, padded or not.
    RemoveDeep(base, path.substr(path.rfind('/') + 1));
  }
}

TEST_F(CommandTest, WithoutAliasThePathIsTheAlias) {
  TempFile plain(OneNoteSong());
  // The path is sent unquoted, as a single word, and becomes the alias, so status and close name
  // the device by that path.
  ASSERT_EQ(Send("open " + plain.Path()), 0u);
  EXPECT_EQ(Status(plain.Path(), "length"), "1000");
  EXPECT_EQ(Send("close " + plain.Path()), 0u);
}

TEST_F(CommandTest, StatusResultIsCutToTheBuffer) {
  struct Case {
    UINT length;
    std::string expected;
  };
  // The length includes the terminator: 4 gives three letters of stopped, and any length of 8 or
  // more gives the whole word.
  const Case cases[] = {{1, ""}, {2, "s"}, {4, "sto"}, {8, "stopped"}, {20, "stopped"}};
  for (const Case& c : cases) {
    char buffer[24];
    std::memset(buffer, 'X', sizeof buffer);
    ASSERT_EQ(mciSendStringA("status myseq mode", buffer, c.length, nullptr), 0u);
    EXPECT_EQ(std::string(buffer), c.expected) << c.length;
    // Nothing may be written at or past the given length.
    EXPECT_EQ(buffer[c.length], 'X') << "wrote past the buffer of " << c.length;
  }
  // A null result buffer, with or without a length, is not an error for a query.
  EXPECT_EQ(mciSendStringA("status myseq mode", nullptr, 0, nullptr), 0u);
  EXPECT_EQ(mciSendStringA("status myseq mode", nullptr, 16, nullptr), 0u);
  EXPECT_EQ(Status("myseq", "length"), "1000");
  EXPECT_EQ(Status("myseq", "position"), "0");
}

TEST_F(CommandTest, NotifyOnOtherCommandsPostsSuccessOnceDone) {
  TempFile other(OneNoteSong());
  // Each command passes its own window, and each notification must go to that window. All three
  // carry the same nonzero device ID, close included.
  ASSERT_EQ(Send("open " + Quoted(other.Path()) + " alias other notify", FakeWindow(7)), 0u);
  ASSERT_EQ(Send("stop other notify", FakeWindow(8)), 0u);
  ASSERT_EQ(Send("close other notify", FakeWindow(9)), 0u);
  ASSERT_EQ(PostedLog().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(PostedLog()[i].window, FakeWindow(7 + i));
    EXPECT_EQ(PostedLog()[i].message, MM_MCINOTIFY);
    EXPECT_EQ(PostedLog()[i].flag, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(PostedLog()[i].deviceId, PostedLog()[0].deviceId);
  }
  EXPECT_NE(PostedLog()[0].deviceId, 0);
}

}  // namespace

namespace {

using namespace miditest;

TEST_F(CommandTest, InfoNameGivesTheSongsNameInUtf8) {
  // The first track name of the first track, as the file spells it.
  const auto named = [](const Bytes& name, bool secondTrack = false) {
    // A track-name meta event (FF 03) at delta 0: the name's length as a variable-length number,
    // then the raw name bytes.
    const Bytes meta =
        Ev(0, Cat({{0xFF, 0x03}, VarLen(static_cast<std::uint32_t>(name.size())), name}));
    const Bytes notes = Cat({Ev(0, {0x90, 60, 100}), Ev(480, {0x80, 60, 0}), EndOfTrack()});
    if (secondTrack) {
      // In the two-track form the first track holds only a tempo event and the name goes into the
      // second, so the file's first track has no name.
      return Cat({Header(1, 2, 480),
                  Track(Cat({Ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}), EndOfTrack()})),
                  Track(Cat({meta, notes}))});
    }
    return Cat({Header(0, 1, 480), Track(Cat({meta, notes}))});
  };
  const Bytes kyokumei = {0xE6, 0x9B, 0xB2, 0xE5, 0x90, 0x8D};  // 曲名 in UTF-8
  const struct {
    const char* name;
    Bytes file;
    std::string expected;
  } cases[] = {
      {"UTF-8", named(kyokumei), "曲名"},
      {"Shift_JIS, as Japanese files have it", named({0x8B, 0xC8, 0x96, 0xBC, 0x20, 0xB1}),
       "曲名 ｱ"},
      {"ASCII", named({'S', 'o', 'n', 'g'}), "Song"},
      {"bytes that are neither", named({0xFF, 0xFE, 0x80}), ""},
      {"no name", OneNoteSong(), ""},
      {"a name in a later track is no song's name", named(kyokumei, true), ""},
  };
  // A name that is neither valid UTF-8 nor Shift_JIS, or one found only in a later track, gives an
  // empty result and no error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file(c.file);
    ASSERT_EQ(Send("open " + Quoted(file.Path()) + " type sequencer alias named"), 0u);
    char result[64] = {};
    EXPECT_EQ(mciSendStringA("info named name", result, sizeof result, nullptr), 0u);
    EXPECT_EQ(std::string(result), c.expected);
    ASSERT_EQ(Send("close named"), 0u);
  }
  char result[8] = {};
  // info on an alias that was never opened fails with UnknownAlias, as the other commands do.
  EXPECT_EQ(mciSendStringA("info nothing name", result, sizeof result, nullptr),
            ToNumber(Error::UnknownAlias));
}

}  // namespace
