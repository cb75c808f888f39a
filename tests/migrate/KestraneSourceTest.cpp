// kestrane-migrate from a Kestrane database file: the copy holds every row
// and counter of the source, whatever wrote it (a migration from Jet, the
// program's own stores through kestrane-createdb, values at the edges).

#include <gtest/gtest.h>

#include "tests/migrate/LegacyFixture.h"
#include "tests/migrate/RoundTrip.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tools/migrate/KestraneFile.h"

using namespace migrate;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

TEST(KestraneSourceTest, AFileCopiesRowForRowAndCounterForCounter) {
  TestDatabase place(/*createFile=*/false);
  std::vector<SourceFile> cases = SourceFiles();
  cases.push_back({"the demo database, written by the stores",
                   [](const std::string& path) {
                     EXPECT_EQ(RunProgram(KESTRANE_CREATEDB, {"--demo", Q(path)}).status, 0);
                     return ReadKestraneFile(path);
                   },
                   "Villes : 300 lignes copiées ; numéro suivant 301 (compteur de la base source)\n"});
  for (size_t i = 0; i < cases.size(); ++i) {
    const SourceFile& c = cases[i];
    const std::string source = place.Folder() + "/source" + std::to_string(i) + ".mdb";
    const std::string copy = place.Folder() + "/copie" + std::to_string(i) + ".mdb";
    const RateDatabase expected = c.make(source);
    const ProgramRun run = RunProgram(KESTRANE_MIGRATE_TOOL, {Q(source), Q(copy)});
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("Base créée et vérifiée : " + copy + "\n")) << run.out;
    ExpectSameDatabase(expected, ReadKestraneFile(copy), c.what);
  }
  // The program numbers on from the counter copied, not from the rows.
  RawDatabase copy(place.Folder() + "/copie1.mdb");  // the edge values
  copy.Exec("INSERT INTO Stations (Libelle) VALUES ('Nouvelle')");
  EXPECT_EQ(copy.QueryText("SELECT NrUnique FROM Stations"), "42");
}

}  // namespace

namespace {

// A database without the journal of changes migrates whole, into a new
// database that keeps one, empty.
TEST(KestraneSourceTest, ADatabaseWithoutTheJournalComesOverWithAnEmptyOne) {
  TestDatabase place(/*createFile=*/false, TestEngine::File);
  const std::string source = place.Folder() + "/avant.mdb", copy = place.Folder() + "/copie.mdb";
  WriteDatabaseFile(source, EdgeValueDatabase());
  RawDatabase(source).Exec("DROP TABLE Journal");
  const ProgramRun run = RunProgram(KESTRANE_MIGRATE_TOOL, {Q(source), Q(copy)});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Journal : 0 ligne copiée"), std::string::npos) << run.out;
  EXPECT_EQ(RawDatabase(copy).QueryInt("SELECT count(*) FROM Journal"), 0);
  EXPECT_EQ(RawDatabase(copy).QueryInt("SELECT count(*) FROM StationVilleInfo"), 2);
}

}  // namespace
