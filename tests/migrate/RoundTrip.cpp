/*
 * Supplies the source files of the round-trip tests and the means to check their copies. Each
 * entry of SourceFiles writes a database at a path and returns what the copy must hold; a test
 * then runs the tool through RunProgram and passes both databases to ExpectSameDatabase.
 */
#include "tests/migrate/RoundTrip.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "tests/migrate/LegacyFixture.h"
#include "tools/migrate/JetSource.h"
#include "tools/migrate/RowDigest.h"
#include "tools/migrate/SqliteDestination.h"
#include "tools/migrate/WholeDatabase.h"

// A program that overruns two minutes is recorded as a failure, but the caller still gets a result
// and goes on.
ProgramRun RunProgram(const char* program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(120000)) << program;
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

// Goes from writing straight to Publish, without the read-back comparison.
void WriteDatabaseFile(const std::string& path, const migrate::RateDatabase& database) {
  const std::unique_ptr<migrate::Destination> file = migrate::NewFileDestination(path);
  migrate::WriteWhole(*file, database);
  file->Publish();
}

void ExpectSameDatabase(const migrate::RateDatabase& expected, const migrate::RateDatabase& actual,
                        const std::string& what) {
  // Stops here when the counts differ, since the loop indexes both lists together.
  ASSERT_EQ(actual.tables.size(), expected.tables.size()) << what;
  for (size_t i = 0; i < expected.tables.size(); ++i) {
    const migrate::TableCheck check = migrate::CompareTables(expected.tables[i], actual.tables[i]);
    // 1LL widens the sum: a last number of 2147483647 would overflow 32 bits.
    EXPECT_TRUE(check.Matches()) << what << ", " << expected.tables[i].layout->name << ": " << check.sourceRows
                                 << " rows, " << check.destinationRows << " read, " << check.missingRows
                                 << " missing, next number " << expected.tables[i].lastNumberGiven + 1LL << " / "
                                 << actual.tables[i].lastNumberGiven + 1LL;
  }
}

std::vector<SourceFile> SourceFiles() {
  return {
      {"the Jet fixture, migrated to a file",
       [](const std::string& path) {
         EXPECT_EQ(RunProgram(KESTRANE_MIGRATE_TOOL, {QString::fromStdString(LegacyFixturePath()),
                                                      QString::fromStdString(path)})
                       .status,
                   0);
         // The expected rows come from the Jet file, not from the file just made, so a loss in the
         // first migration shows too.
         return migrate::ReadJetDatabase(LegacyFixturePath());
       },
       kLegacyTableLines},
      {"edge values, gaps, a counter ahead of the rows",
       [](const std::string& path) {
         WriteDatabaseFile(path, EdgeValueDatabase());
         return EdgeValueDatabase();
       },
       "Stations : 0 ligne copiée ; numéro suivant 42 (compteur de la base source)\n"},
  };
}
