// kestrane-migrate from and to a database on a PostgreSQL server: a file
// moved onto the server and brought back holds every row and counter it had,
// and so does a server database the program's own stores wrote; a server
// source that is no rate database, or that is DEST as well, is refused with a
// sentence and nothing is left behind or changed.

#include <gtest/gtest.h>

#include <QDir>

#include "tests/migrate/RoundTrip.h"
#include "tests/support/TestDatabase.h"
#include "tools/migrate/KestraneFile.h"
#include "tools/migrate/KestraneServer.h"

using namespace migrate;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

TEST(KestraneSourceOnServer, FileToServerToFileKeepsEveryRowAndCounter) {
  for (const SourceFile& c : SourceFiles()) {
    TestDatabase server(/*createFile=*/false, TestEngine::Server);
    const std::string source = server.Folder() + "/source.mdb", back = server.Folder() + "/retour.mdb";
    const RateDatabase expected = c.make(source);

    const ProgramRun there = RunProgram(KESTRANE_MIGRATE_TOOL, {Q(source), Q(server.Name().Text())});
    EXPECT_EQ(there.err, "") << c.what;
    EXPECT_EQ(there.status, 0) << c.what;
    ExpectSameDatabase(expected, ReadKestraneServer(server.Name()), c.what + std::string(", on the server"));

    const ProgramRun again = RunProgram(KESTRANE_MIGRATE_TOOL, {Q(server.Name().Text()), Q(back)});
    EXPECT_EQ(again.err, "") << c.what;
    EXPECT_EQ(again.status, 0) << c.what;
    EXPECT_NE(again.out.find(c.line), std::string::npos) << again.out;
    EXPECT_TRUE(again.out.ends_with("Base créée et vérifiée : " + back + "\n")) << again.out;
    ExpectSameDatabase(expected, ReadKestraneFile(back), c.what + std::string(", back in a file"));
  }
}

TEST(KestraneSourceOnServer, TheDemoDatabaseOnTheServerComesToAFileAndToAnotherServer) {
  TestDatabase server(/*createFile=*/false, TestEngine::Server);
  const ProgramRun demo = RunProgram(KESTRANE_CREATEDB, {"--database", Q(server.Name().Text()), "--demo"});
  ASSERT_EQ(demo.status, 0) << demo.err;
  const std::string copy = server.Folder() + "/copie.mdb";
  const ProgramRun run = RunProgram(KESTRANE_MIGRATE_TOOL, {Q(server.Name().Text()), Q(copy)});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Villes : 300 lignes copiées ; numéro suivant 301 (compteur de la base source)\n"),
            std::string::npos)
      << run.out;
  ExpectSameDatabase(ReadKestraneServer(server.Name()), ReadKestraneFile(copy), "the demo");

  // And onto another server database: moving a rate database between servers.
  TestDatabase other(/*createFile=*/false, TestEngine::Server);
  const ProgramRun moved = RunProgram(KESTRANE_MIGRATE_TOOL, {Q(server.Name().Text()), Q(other.Name().Text())});
  EXPECT_EQ(moved.err, "");
  EXPECT_EQ(moved.status, 0);
  ExpectSameDatabase(ReadKestraneServer(server.Name()), ReadKestraneServer(other.Name()), "the demo, server to server");
}

TEST(KestraneSourceOnServer, ARefusedServerSourceLeavesNothingBehind) {
  TestDatabase empty(/*createFile=*/false, TestEngine::Server);
  TestDatabase kestrane(/*createFile=*/true, TestEngine::Server);
  kestrane.Exec("INSERT INTO Villes (Libelle) VALUES ('Gardée')");
  const std::string file = kestrane.Folder() + "/neuve.mdb";
  struct Case {
    std::string source, dest, message;
  };
  const std::vector<Case> cases = {
      {empty.Name().Text(), file,
       "« " + empty.Name().Display() + " » n'est pas une base Kestrane : la table « Villes » manque."},
      {kestrane.Name().Text(), kestrane.Name().Text(),
       "« " + kestrane.Name().Display() +
           " » est à la fois SOURCE et DEST : une base ne se recopie pas sur elle-même, rien n'est écrasé."},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(KESTRANE_MIGRATE_TOOL, {Q(c.source), Q(c.dest)});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestrane-migrate: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(QDir(Q(kestrane.Folder())).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(empty.Joined("SELECT tablename FROM pg_tables WHERE schemaname = 'public'"), "");
  EXPECT_EQ(kestrane.Joined("SELECT Libelle FROM Villes"), "Gardée");
}

}  // namespace
