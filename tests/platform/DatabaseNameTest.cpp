// Choosing the database: a file path, or a PostgreSQL URI or keyword string;
// the --database option before KESTRANE_DATABASE before the default; and a
// password that never shows where the database is named.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/DatabaseName.h"

namespace {

using Kind = CDatabaseName::Kind;

// argv as a program receives it, and what is left of it after the selection.
struct CommandLine {
  explicit CommandLine(std::vector<std::string> arguments) : words(std::move(arguments)) {
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    argc = static_cast<int>(words.size());
  }
  std::vector<std::string> Rest() const { return {argv.begin(), argv.begin() + argc}; }
  std::vector<std::string> words;
  std::vector<char*> argv;
  int argc;
};

class Environment {
 public:
  explicit Environment(const char* value) {
    if (value)
      setenv(kDatabaseEnvironmentVariable, value, 1);
    else
      unsetenv(kDatabaseEnvironmentVariable);
  }
  ~Environment() { unsetenv(kDatabaseEnvironmentVariable); }
};

}  // namespace

TEST(CDatabaseName, TellsFilesFromServersAndRefusesWhatIsNeither) {
  struct Case {
    const char* text;
    Kind kind;
  } cases[] = {
      {"ondavera.mdb", Kind::File},
      {"/srv/tarifs/ondavera.mdb", Kind::File},
      {"données/base 2024.mdb", Kind::File},
      {"./dbname=x.mdb", Kind::File},
      {"postgresql://db.example.org/ondavera", Kind::Server},
      {"postgres://pierre@db:5433/ondavera?sslmode=require", Kind::Server},
      {"postgresql://", Kind::Server},
      {"host=db.example.org dbname=ondavera", Kind::Server},
      {"  service = tarifs", Kind::Server},
      {"host=db dbname='base de test'", Kind::Server},
      {"", Kind::Invalid},
      {"mysql://db/ondavera", Kind::Invalid},
      {"https://example.org/ondavera.mdb", Kind::Invalid},
      {"host=db nonsense=1", Kind::Invalid},
      {"host=db password", Kind::Invalid},
      {"postgresql://db/ondavera?nonsense=1", Kind::Invalid},
  };
  for (const Case& c : cases) EXPECT_EQ(CDatabaseName(c.text).GetKind(), c.kind) << c.text;
  EXPECT_EQ(CDatabaseName().Text(), "ondavera.mdb");
  EXPECT_EQ(CDatabaseName::File("host=db.mdb").GetKind(), Kind::File);
}

TEST(CDatabaseName, NeverShowsAPassword) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"postgresql://pierre:s3cret@db.example.org:5433/ondavera",
       "user=pierre password=******** dbname=ondavera host=db.example.org port=5433"},
      {"postgresql://db/ondavera?password=s3cret&sslmode=require",
       "password=******** dbname=ondavera host=db sslmode=require"},
      {"host=db dbname=ondavera password='s3cret with blanks'", "password=******** dbname=ondavera host=db"},
      {"dbname='base de test' host=db", "dbname='base de test' host=db"},
      {"ondavera.mdb", "ondavera.mdb"},
  };
  for (const Case& c : cases) {
    const std::string shown = CDatabaseName(c.text).Display();
    EXPECT_EQ(shown, c.shown) << c.text;
    EXPECT_EQ(shown.find("s3cret"), std::string::npos);
  }
}

TEST(MaskPasswords, HidesThePasswordOfEveryFormInAMessage) {
  struct Case {
    const char* text;
    const char* masked;
  } cases[] = {
      {"connection to postgresql://pierre:s3cret@db/ondavera failed",
       "connection to postgresql://pierre:********@db/ondavera failed"},
      {"bad: host=db password=s3cret dbname=x", "bad: host=db password=******** dbname=x"},
      {"bad: PASSWORD = 's3 cr\\'et' dbname=x", "bad: PASSWORD = ******** dbname=x"},
      {"postgresql://db/x?user=u&password=s3cret&sslmode=require",
       "postgresql://db/x?user=u&password=********&sslmode=require"},
      {"postgresql://pierre@db/ondavera", "postgresql://pierre@db/ondavera"},
      {"password authentication failed for user \"pierre\"", "password authentication failed for user \"pierre\""},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskPasswords(c.text), c.masked) << c.text;
}

TEST(SelectDatabase, TheOptionWinsOverTheEnvironmentWhichWinsOverTheDefault) {
  {
    const Environment unset(nullptr);
    CommandLine line({"kestrane-import", "tarifs", "a.txt"});
    const CDatabaseSelection s = SelectDatabase(line.argc, line.argv.data());
    ASSERT_TRUE(s.name);
    EXPECT_EQ(s.name->Text(), "ondavera.mdb");
    EXPECT_EQ(line.Rest(), (std::vector<std::string>{"kestrane-import", "tarifs", "a.txt"}));
  }
  {
    const Environment set("host=db dbname=ondavera");
    CommandLine line({"kestrane-import", "tarifs", "a.txt"});
    const CDatabaseSelection s = SelectDatabase(line.argc, line.argv.data());
    ASSERT_TRUE(s.name);
    EXPECT_TRUE(s.name->IsServer());
    EXPECT_FALSE(s.fromCommandLine);
  }
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"kestrane-import", "--database", "autre.mdb", "tarifs", "a.txt"},
        std::vector<std::string>{"kestrane-import", "tarifs", "--database=autre.mdb", "a.txt"}}) {
    const Environment set("host=db dbname=ondavera");
    CommandLine line(words);
    const CDatabaseSelection s = SelectDatabase(line.argc, line.argv.data());
    ASSERT_TRUE(s.name);
    EXPECT_EQ(s.name->Text(), "autre.mdb");
    EXPECT_TRUE(s.fromCommandLine);
    EXPECT_EQ(line.Rest(), (std::vector<std::string>{"kestrane-import", "tarifs", "a.txt"}));
    EXPECT_EQ(line.argv[static_cast<size_t>(line.argc)], nullptr);
  }
  {
    const Environment empty("");  // set but empty: as if unset
    CommandLine line({"kestrane-createdb"});
    EXPECT_FALSE(SelectDatabase(line.argc, line.argv.data(), nullptr).name);
  }
}

TEST(SelectDatabase, AMissingValueOrAValueThatNamesNothingIsRefusedWithoutRepeatingIt) {
  const Environment unset(nullptr);
  CommandLine missing({"kestrane", "--database"});
  const CDatabaseSelection usage = SelectDatabase(missing.argc, missing.argv.data());
  EXPECT_TRUE(usage.usageError);
  EXPECT_FALSE(usage.name);

  CommandLine wrong({"kestrane", "--database", "host=db secretword"});
  const CDatabaseSelection refused = SelectDatabase(wrong.argc, wrong.argv.data());
  EXPECT_FALSE(refused.usageError);
  EXPECT_FALSE(refused.name);
  EXPECT_EQ(refused.error, kUnknownDatabaseMessage);
  EXPECT_EQ(refused.error.find("secretword"), std::string::npos);

  const Environment bad("mysql://db/ondavera");
  CommandLine line({"kestrane"});
  EXPECT_EQ(SelectDatabase(line.argc, line.argv.data()).error, kUnknownDatabaseMessage);
}

// After "--" everything is the program's own arguments, even "--database".
TEST(SelectDatabase, LeavesWhatFollowsTheEndOfTheOptionsToTheProgram) {
  const Environment unset(nullptr);
  CommandLine line({"kestrane-import", "--database=autre.mdb", "tarifs", "--", "--database", "x.txt"});
  const CDatabaseSelection s = SelectDatabase(line.argc, line.argv.data());
  ASSERT_TRUE(s.name);
  EXPECT_EQ(s.name->Text(), "autre.mdb");
  EXPECT_EQ(line.Rest(), (std::vector<std::string>{"kestrane-import", "tarifs", "--", "--database", "x.txt"}));
}

// A password written in the database's name still connects, but every user of
// the machine can read it in the process list: the program says so on stderr,
// once, without repeating it.
TEST(SelectDatabase, APasswordInTheNameWorksAfterAWarning) {
  struct Case {
    const char* text;
    bool holdsPassword;
  } cases[] = {
      {"postgresql://pierre:s3cret@db/ondavera", true},
      {"postgresql://db/ondavera?sslmode=require&password=s3cret", true},
      {"host=db dbname=ondavera password='s3cret'", true},
      {"postgresql://pierre@db/ondavera?sslmode=verify-full", false},
      {"service=tarifs", false},
      {"ondavera.mdb", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CDatabaseName(c.text).HoldsPassword(), c.holdsPassword) << c.text;
    for (const bool fromEnvironment : {false, true}) {
      const Environment environment(fromEnvironment ? c.text : nullptr);
      CommandLine line(fromEnvironment ? std::vector<std::string>{"/usr/bin/kestrane-import", "tarifs"}
                                       : std::vector<std::string>{"/usr/bin/kestrane-import", "--database", c.text});
      testing::internal::CaptureStderr();
      const CDatabaseSelection s = SelectDatabase(line.argc, line.argv.data());
      const std::string said = testing::internal::GetCapturedStderr();
      ASSERT_TRUE(s.name) << c.text;
      EXPECT_EQ(s.name->Text(), c.text);  // handed to libpq as written
      EXPECT_EQ(s.passwordInName, c.holdsPassword) << c.text;
      EXPECT_EQ(said, c.holdsPassword ? std::string("kestrane-import: ") + kPasswordInNameWarning + "\n" : "") << c.text;
      EXPECT_EQ(said.find("s3cret"), std::string::npos);
    }
  }
}
