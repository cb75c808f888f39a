// The migration between its source and its destination: a destination file
// that keeps every value and counter, that appears only when everything was
// read back identical, and that leaves nothing behind otherwise.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <fstream>
#include <unistd.h>
#include <limits>
#include <sstream>

#include "tests/migrate/LegacyFixture.h"
#include "tests/migrate/MigrateTool.h"
#include "tests/support/TestDatabase.h"
#include "tools/migrate/JetSource.h"
#include "tools/migrate/Migration.h"
#include "tools/migrate/SqliteDestination.h"
#include "tools/migrate/WholeDatabase.h"

using namespace migrate;

namespace {

// Values at the edges of what each column holds come back from the file unchanged.
TEST(SqliteDestinationTest, EdgeValuesComeBackUnchanged) {
  TestDatabase place(false);
  const RateDatabase database = EdgeValueDatabase();

  std::unique_ptr<Destination> destination = NewFileDestination(place.Path());
  WriteWhole(*destination, database);
  RateDatabase back = ReadBackWhole(*destination);
  for (size_t i = 0; i < database.tables.size(); ++i) {
    EXPECT_EQ(back.tables[i].rows, database.tables[i].rows) << database.tables[i].layout->name;
    if (database.tables[i].layout->numbered) {
      EXPECT_EQ(back.tables[i].lastNumberGiven, database.tables[i].lastNumberGiven) << database.tables[i].layout->name;
    }
  }
  destination->Publish();
  EXPECT_EQ(FilesIn(place.Folder()), QStringList{"ondavera.mdb"});
  // The next station added by the program gets 42; NULL and empty stay apart.
  place.Exec("INSERT INTO Stations (Libelle) VALUES ('Nouvelle')");
  EXPECT_EQ(place.Query("SELECT NrUnique FROM Stations"), "42");
  EXPECT_EQ(place.Query("SELECT typeof(Binary) || ',' || typeof(DateDebut) FROM Tarifs ORDER BY rowid"), "blob,null");
}

// A destination whose read-back differs from what was written.
class AlteringDestination : public Destination {
 public:
  explicit AlteringDestination(std::function<void(RateDatabase&)> alter) : m_alter(std::move(alter)) {}
  void Create() override {}
  void BeginTable(const TableLayout& layout) override { m_written.tables.push_back({&layout, {}}); }
  void AddRow(const Row& row) override { m_written.tables.back().rows.push_back(row); }
  void EndTable(const TableEnd& end) override {
    m_written.tables.back().lastNumberGiven = end.lastNumberGiven;
    m_written.tables.back().counterOrigin = end.counterOrigin;
  }
  void Complete() override {}
  void ReadBack(RowSink& sink) override {
    RateDatabase back = m_written;
    m_alter(back);
    RowsOf(back)(sink);
  }
  void Publish() override { published = true; }
  bool published = false;

 private:
  std::function<void(RateDatabase&)> m_alter;
  RateDatabase m_written;
};

TEST(MigrationTest, PublishesOnlyWhatReadsBackIdentical) {
  const RateDatabase source = ReadJetDatabase(LegacyFixturePath());
  struct Case {
    const char* what;
    std::function<void(RateDatabase&)> alter;
    const char* line;  // the table's line, "" when all match
  };
  const std::vector<Case> cases = {
      {"nothing", [](RateDatabase&) {}, ""},
      {"a grid byte", [](RateDatabase& d) { std::get<Bytes>(Table(d, "Grp").rows[1][4])[671] ^= 1; },
       "Grp : 2 lignes copiées, 1 ligne absente ou différente à la relecture"},
      {"a lost row", [](RateDatabase& d) { Table(d, "Tarifs").rows.pop_back(); },
       "Tarifs : 4 lignes copiées, mais 3 lignes relues, 1 ligne absente ou différente à la relecture"},
      {"the counter", [](RateDatabase& d) { Table(d, "Villes").lastNumberGiven = 5; },
       "Villes : 5 lignes copiées ; numéro suivant 7 (compteur de la base source), mais 6 à la relecture"},
  };
  for (const Case& c : cases) {
    AlteringDestination destination(c.alter);
    std::ostringstream out, err;
    const int status = Migrate(RowsOf(source), destination, "neuve.mdb", out, err);
    EXPECT_EQ(destination.published, *c.line == '\0') << c.what;
    EXPECT_EQ(status, *c.line ? kFailed : kMigrated) << c.what;
    if (*c.line) {
      EXPECT_NE(out.str().find(std::string(c.line) + "\n"), std::string::npos) << out.str();
      EXPECT_EQ(err.str(), "La relecture ne correspond pas à la source : « neuve.mdb » n'est pas créé.\n");
    } else {
      EXPECT_EQ(err.str(), "");
    }
  }
}

// A write that fails half way (two cities with one number) leaves no file.
TEST(MigrationTest, AFailedWriteLeavesNothingBehind) {
  QTemporaryDir dir;
  const std::string dest = dir.path().toStdString() + "/neuve.mdb";
  RateDatabase source = ReadJetDatabase(LegacyFixturePath());
  Table(source, "Villes").rows.push_back(Table(source, "Villes").rows.front());
  std::ostringstream out, err;
  {
    std::unique_ptr<Destination> destination = NewFileDestination(dest);
    EXPECT_EQ(Migrate(RowsOf(source), *destination, dest, out, err), kFailed);
  }
  EXPECT_NE(err.str().find("UNIQUE constraint failed: Villes.NrUnique"), std::string::npos) << err.str();
  EXPECT_EQ(FilesIn(dir.path().toStdString()), QStringList{});
}

// A file that happens to carry the name of the work file is not ours to remove.
TEST(MigrationTest, AFileInTheWayOfTheWorkFileIsLeftAlone) {
  QTemporaryDir dir;
  const std::string dest = dir.path().toStdString() + "/neuve.mdb";
  const std::string inTheWay = dest + ".kestrane-migrate-" + std::to_string(::getpid());
  std::ofstream(inTheWay) << "autre chose";
  {
    std::unique_ptr<Destination> destination = NewFileDestination(dest);
    EXPECT_THROW(WriteWhole(*destination, EmptyDatabase()), MigrationError);
  }
  EXPECT_EQ(FilesIn(dir.path().toStdString()), QStringList{"neuve.mdb.kestrane-migrate-" + QString::number(::getpid())});
}

TEST(MigrationTest, AnExistingDestinationIsNeverTouched) {
  TestDatabase place;  // an existing ondavera.mdb
  place.Exec("INSERT INTO Villes (Libelle) VALUES ('Gardée')");
  try {
    NewFileDestination(place.Path());
    ADD_FAILURE() << "an existing file was accepted";
  } catch (const MigrationError& e) {
    EXPECT_EQ(std::string(e.what()), "« " + place.Path() + " » existe déjà : rien n'est écrasé.");
  }
  EXPECT_EQ(place.Query("SELECT Libelle FROM Villes"), "Gardée");
}

}  // namespace
