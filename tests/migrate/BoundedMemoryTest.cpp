// kestrane-migrate copies sources larger than the memory it may take: a Jet
// file grown from the fixture and a Kestrane file, each larger than the cap
// on the tool's data memory (CappedTool.h), come over whole and checked.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>

#include "tests/migrate/CappedTool.h"
#include "tests/migrate/LegacyFixture.h"
#include "tests/support/BigSources.h"
#include "tests/support/RawDatabase.h"

namespace {

// Rows of copy that source lacks, and the other way round, table by table
// for the two large ones, compared by the engine (on disk, not here).
long long Differences(const std::string& source, const std::string& copy) {
  RawDatabase db(source, RawDatabase::ReadOnly);
  db.Exec("ATTACH DATABASE '" + copy + "' AS copie");
  long long differences = 0;
  for (const char* table : {"Tarifs", "Grp"})
    for (const auto& [from, to] : {std::pair{"main", "copie"}, {"copie", "main"}})
      differences += db.QueryInt(std::string("SELECT count(*) FROM (SELECT * FROM ") + from + "." + table +
                                 " EXCEPT SELECT * FROM " + to + "." + table + ")");
  return differences;
}

TEST(BoundedMemoryTest, SourcesLargerThanTheMemoryCapComeOverWhole) {
  if (!MemoryCapApplies()) GTEST_SKIP() << "no memory cap under a sanitizer";
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const std::string jet = folder + "/ancienne.mdb", file = folder + "/kestrane.mdb";
  const auto [tarifsAdded, grpAdded] = GrowJetFixture(LegacyFixturePath(), jet, kLargeSource);
  const std::int64_t periods = MakeKestraneFile(file, kLargeSource);

  struct Case {
    std::string source;
    long long tarifs, grp;
  };
  for (const Case& c : {Case{jet, 4 + tarifsAdded, 2 + grpAdded}, Case{file, periods, periods}}) {
    const std::string copy = folder + "/copie.mdb";
    const ToolResult result = RunCappedMigrateTool(c.source, copy);
    EXPECT_EQ(result.status, 0) << c.source << ": " << result.err.toStdString();
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out.contains("\nTarifs : " + QString::number(c.tarifs) + " lignes copiées\nGrp : " +
                                    QString::number(c.grp) + " lignes copiées\n"))
        << result.out.toStdString();
    EXPECT_TRUE(result.out.endsWith(QString::fromStdString("Base créée et vérifiée : " + copy + "\n")));
    RawDatabase copied(copy, RawDatabase::ReadOnly);
    EXPECT_EQ(copied.QueryInt("SELECT count(DISTINCT substr(Binary, 1, 4)) FROM Tarifs"), c.tarifs) << c.source;
    EXPECT_EQ(copied.QueryInt("SELECT count(*) FROM Grp"), c.grp) << c.source;
    if (c.source == file) {
      EXPECT_EQ(Differences(file, copy), 0);
    }
    EXPECT_EQ(FilesIn(folder), (QStringList{"ancienne.mdb", "copie.mdb", "kestrane.mdb"}));
    std::remove(copy.c_str());
  }
}

}  // namespace
