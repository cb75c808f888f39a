// kestrane-migrate into and out of a server database in bounded memory: a
// Kestrane file larger than the cap on the tool's data memory
// (CappedTool.h) goes to an empty server database and comes back to a file,
// whole and checked both ways.

#include <gtest/gtest.h>

#include "tests/migrate/CappedTool.h"
#include "tests/support/BigSources.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/TestDatabase.h"

namespace {

TEST(MigrateToolOnServer, AFileLargerThanTheMemoryCapGoesToTheServerAndBack) {
  if (!MemoryCapApplies()) GTEST_SKIP() << "no memory cap under a sanitizer";
  TestDatabase server(/*createFile=*/false, TestEngine::Server);
  const std::string source = server.Folder() + "/source.mdb", back = server.Folder() + "/retour.mdb";
  const std::int64_t periods = MakeKestraneFile(source, kLargeSource);
  const QString copied = "\nTarifs : " + QString::number(periods) + " lignes copiées\nGrp : " +
                         QString::number(periods) + " lignes copiées\n";

  const ToolResult there = RunCappedMigrateTool(source, server.Name().Text());
  EXPECT_EQ(there.status, 0) << there.err.toStdString();
  EXPECT_EQ(there.err, "");
  EXPECT_TRUE(there.out.contains(copied)) << there.out.toStdString();
  EXPECT_EQ(server.Count("Tarifs"), periods);

  const ToolResult again = RunCappedMigrateTool(server.Name().Text(), back);
  EXPECT_EQ(again.status, 0) << again.err.toStdString();
  EXPECT_EQ(again.err, "");
  EXPECT_TRUE(again.out.contains(copied)) << again.out.toStdString();
  EXPECT_TRUE(again.out.endsWith(QString::fromStdString("Base créée et vérifiée : " + back + "\n")));
  // Every row came back as it left, compared by the engine.
  RawDatabase db(source, RawDatabase::ReadOnly);
  db.Exec("ATTACH DATABASE '" + back + "' AS retour");
  for (const char* table : {"Tarifs", "Grp", "Villes"})
    EXPECT_EQ(db.QueryInt(std::string("SELECT count(*) FROM (SELECT * FROM main.") + table +
                          " EXCEPT SELECT * FROM retour." + table + ")"),
              0)
        << table;
}

}  // namespace
