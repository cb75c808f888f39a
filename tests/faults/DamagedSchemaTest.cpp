// A database that lacks a table or a column of the program's schema (a file
// from another program, or one edited by hand): every operation on that table
// fails with the engine's message naming what is missing, and nothing of the
// file changes.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/faults/FileFaults.h"
#include "tests/faults/ImportTool.h"
#include "tests/faults/Stores.h"
#include "tests/import/ImportFixture.h"

namespace {

struct Damage {
  const char* name;
  const char* sql;    // what the database lacks after it
  const char* table;  // the table whose store meets it
  const char* message;
};
void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

constexpr Damage kDamages[] = {
    {"NoTarifsTable", "DROP TABLE Tarifs", "Tarifs", "SQLite,no such table: Tarifs"},
    {"NoStationsTable", "DROP TABLE Stations", "Stations", "SQLite,no such table: Stations"},
    {"NoCityNumber", "ALTER TABLE Villes RENAME COLUMN NrUnique TO Numero", "Villes",
     "SQLite,no such column: NrUnique"},
    {"NoFeeColumn", "ALTER TABLE Tarifs RENAME COLUMN FraisAntenne TO Frais", "Tarifs",
     "SQLite,no such column: FraisAntenne"},
};

class DamagedSchemaTest : public ImportTest, public ::testing::WithParamInterface<Damage> {
 protected:
  void SetUp() override { FillOneRowPerTable(db); }
};

TEST_P(DamagedSchemaTest, TheImportFailsWithTheEnginesMessage) {
  WriteFile("t.txt", "1\n1\n1\n" + PeriodText("01/10/2001", 7));
  db.Exec(GetParam().sql);
  const FolderState damaged = StateOf(db);
  EXPECT_EQ(ImportTransferFile(db), Failed(GetParam().message));
  EXPECT_EQ(StateOf(db), damaged);
}

TEST_P(DamagedSchemaTest, TheStoreOfTheTableFailsAndKeepsItsList) {
  auto stores = EveryStore();
  auto& store = std::find_if(stores.begin(), stores.end(), [](const auto& s) {
                  return std::strcmp(s.first, GetParam().table) == 0;
                })->second;
  ASSERT_TRUE(store->Load());
  const std::string list = store->List();
  db.Exec(GetParam().sql);
  const FolderState damaged = StateOf(db);

  EXPECT_FALSE(store->Add());
  EXPECT_FALSE(store->Modify());
  EXPECT_FALSE(store->Delete());
  EXPECT_EQ(store->List(), list);
  EXPECT_FALSE(store->Load());
  EXPECT_EQ(recorder.messages, QStringList(4, GetParam().message));
  EXPECT_EQ(StateOf(db), damaged);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSchemaTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& damage) { return damage.param.name; });

}  // namespace
