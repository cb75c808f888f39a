// The one reading of every program's command line: options written in full
// anywhere on the line, a value after '=' or as the next argument, the last
// value of an option given twice, "--" ending the options; a line that holds
// an unknown option, an option without its value or a value for an option
// that takes none is malformed, unless the reading keeps what it does not
// know for the next one. And what every program answers: --help and
// --version wherever they stand, a usage error on stderr with exit status 2.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/DatabaseName.h"
#include "platform/Program.h"

namespace {

using Fault = CCommandLine::Fault;
using Others = CCommandLine::Others;

constexpr COption kOptions[] = {{"--depuis", true}, {"--table", true}, {"--csv"}, {"-h"}};

// argv of a program named "outil".
struct Line {
  explicit Line(std::vector<std::string> arguments) : words(std::move(arguments)) {
    words.insert(words.begin(), "outil");
    for (const std::string& w : words) argv.push_back(w.c_str());
  }
  int argc() const { return static_cast<int>(argv.size()); }
  std::vector<std::string> words;
  std::vector<const char*> argv;
};

// "--depuis=01/09/2025" for an option given with a value, "--csv" without.
std::vector<std::string> GivenOf(const CCommandLine& line) {
  std::vector<std::string> given;
  for (const auto& [spelling, value] : line.Given())
    given.push_back(std::string(spelling) + (value ? "=" + std::string(value) : ""));
  return given;
}

std::vector<std::string> ArgumentsOf(const CCommandLine& line) {
  return {line.Arguments().begin(), line.Arguments().end()};
}

TEST(CCommandLine, ReadsOptionsAndArgumentsAlikeOnEveryLine) {
  const struct Case {
    std::vector<std::string> words;
    Others others;
    std::vector<std::string> given, arguments;
    Fault fault;
    const char* faulty;
  } cases[] = {
      {{"a", "--csv", "b", "--depuis", "01/09/2025", "c"}, Others::Refused,
       {"--csv", "--depuis=01/09/2025"}, {"a", "b", "c"}, Fault::None, nullptr},
      {{"--table=Villes", "-h"}, Others::Refused, {"--table=Villes", "-h"}, {}, Fault::None, nullptr},
      // A value is the next argument, whatever it looks like; after '=', the rest of the argument.
      {{"--depuis", "--csv", "--table=a=b", "--table="}, Others::Refused,
       {"--depuis=--csv", "--table=a=b", "--table="}, {}, Fault::None, nullptr},
      // Given twice: both in order, the last one is the value.
      {{"--table", "Villes", "--csv", "--table", "Grp", "--csv"}, Others::Refused,
       {"--table=Villes", "--csv", "--table=Grp", "--csv"}, {}, Fault::None, nullptr},
      // "--" ends the options; a second "--" is an argument.
      {{"--csv", "--", "-x.txt", "--table", "--", ""}, Others::Refused, {"--csv"}, {"-x.txt", "--table", "--", ""},
       Fault::None, nullptr},
      // The first fault is the one told; the rest of the line is still read.
      {{"--tableau", "Villes", "-x", "--csv"}, Others::Refused, {"--csv"}, {"Villes"}, Fault::UnknownOption,
       "--tableau"},
      {{"-"}, Others::Refused, {}, {}, Fault::UnknownOption, "-"},
      {{"--help"}, Others::Refused, {}, {}, Fault::UnknownOption, "--help"},  // only the options of the table
      {{"--csv=oui", "--depuis"}, Others::Refused, {}, {}, Fault::UnexpectedValue, "--csv=oui"},
      {{"a", "--depuis"}, Others::Refused, {}, {"a"}, Fault::MissingValue, "--depuis"},
      {{"-h=1"}, Others::Refused, {}, {}, Fault::UnknownOption, "-h=1"},  // '=' only after "--"
      // Kept: what the table does not know stays, in order, "--" and what follows included.
      {{"-platform", "offscreen", "--table", "Grp", "--tableau", "--", "--csv"}, Others::Kept, {"--table=Grp"},
       {"-platform", "offscreen", "--tableau", "--", "--csv"}, Fault::None, nullptr},
      {{"-style", "--depuis"}, Others::Kept, {}, {"-style"}, Fault::MissingValue, "--depuis"},
  };
  for (const Case& c : cases) {
    const Line words(c.words);
    SCOPED_TRACE(testing::PrintToString(c.words));
    const CCommandLine line(words.argc(), words.argv.data(), kOptions, c.others);
    EXPECT_EQ(GivenOf(line), c.given);
    EXPECT_EQ(ArgumentsOf(line), c.arguments);
    EXPECT_EQ(line.GetFault(), c.fault);
    EXPECT_EQ(line.IsMalformed(), c.fault != Fault::None);
    EXPECT_EQ(line.FaultyArgument() ? std::string(line.FaultyArgument()) : "", c.faulty ? c.faulty : "");
  }
  const Line twice({"--table", "Villes", "--table=Grp"});
  const CCommandLine line(twice.argc(), twice.argv.data(), kOptions);
  EXPECT_STREQ(line.Value("--table"), "Grp");
  EXPECT_TRUE(line.Has("--table"));
  EXPECT_EQ(line.Value("--depuis"), nullptr);
  EXPECT_FALSE(line.Has("--csv"));
}

// Values and arguments are argv's own bytes, not copies: a file name in any
// encoding reaches the program as it was given.
TEST(CCommandLine, HandsOutArgvsOwnBytes) {
  const Line words({"caf\xE9.txt", "--depuis=\xFF", "--table", "\xC3\x28"});
  const CCommandLine line(words.argc(), words.argv.data(), kOptions);
  ASSERT_EQ(line.Arguments().size(), 1u);
  EXPECT_EQ(line.Arguments()[0], words.argv[1]);
  EXPECT_EQ(line.Given()[0].value, words.argv[2] + std::string_view("--depuis=").size());
  EXPECT_EQ(line.Value("--table"), words.argv[4]);
}

constexpr COption kToolOptions[] = {{"--depuis", true}, {"--csv"}};
constexpr CProgram kWithDatabase{"outil", "9.8", "Usage : outil\nUsage: outil\n", CProgram::Database::Taken};
constexpr CProgram kWithoutDatabase{"outil", "9.8", "Usage : outil\n", CProgram::Database::NotTaken};

// --help, -h and --version are answered wherever they stand, even on a line
// that is otherwise malformed; the first one given is the one answered.
TEST(CProgram, AnswersHelpAndVersionWhereverTheyStand) {
  const std::string help = std::string("Usage : outil\nUsage: outil\n") + kDatabaseOptionHelp;
  const struct Case {
    std::vector<std::string> words;
    std::optional<int> status;
    std::string out;
  } cases[] = {
      {{"--help"}, 0, help},
      {{"-h"}, 0, help},
      {{"--version"}, 0, "outil 9.8\n"},
      {{"a", "--csv", "--help"}, 0, help},
      {{"--inconnue", "--version", "--help"}, 0, "outil 9.8\n"},
      {{"--depuis", "--help"}, std::nullopt, ""},  // a value, not an option
      {{"--", "--help"}, std::nullopt, ""},
      {{"--help=oui"}, std::nullopt, ""},
      {{"--csv", "a"}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const Line words(c.words);
    SCOPED_TRACE(testing::PrintToString(c.words));
    const CCommandLine line = kWithDatabase.Read(words.argc(), words.argv.data(), kToolOptions);
    testing::internal::CaptureStdout();
    const std::optional<int> status = kWithDatabase.Answer(line);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(status, c.status);
  }
  const Line words({"-h"});
  testing::internal::CaptureStdout();
  EXPECT_EQ(kWithoutDatabase.Answer(kWithoutDatabase.Read(words.argc(), words.argv.data())), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Usage : outil\n");
}

TEST(CProgram, RefusesOnStderrWithExitStatusTwo) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(kWithDatabase.UsageError(), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Usage : outil\nUsage: outil\n") + kDatabaseOptionHelp);
  testing::internal::CaptureStderr();
  EXPECT_EQ(kWithoutDatabase.Refuse(kUnknownDatabaseMessage), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("outil: ") + kUnknownDatabaseMessage + "\n");
}

}  // namespace
