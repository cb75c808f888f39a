// kestrane-migrate into an empty database on a PostgreSQL server: the same
// rows, numbers, counters and bytes as into a file; a database that already
// holds tables is refused untouched, and a migration that does not read back
// identical leaves no table behind.

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>
#include <functional>
#include <sstream>

#include "model/Ville.h"
#include "tests/migrate/LegacyFixture.h"
#include "tests/support/TestDatabase.h"
#include "tools/migrate/JetSource.h"
#include "tools/migrate/Migration.h"
#include "tools/migrate/ServerDestination.h"
#include "tools/migrate/WholeDatabase.h"

using namespace migrate;

namespace {

std::pair<int, QString> RunTool(const QStringList& arguments, QString* out = nullptr) {
  QProcess tool;
  tool.start(KESTRANE_MIGRATE_TOOL, arguments);
  EXPECT_TRUE(tool.waitForFinished(60000));
  if (out) *out = QString::fromUtf8(tool.readAllStandardOutput());
  return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

std::string Tables(const TestDatabase& t) {
  return t.Joined("SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY tablename");
}

TEST(MigrateToolOnServer, TheLegacyDatabaseComesOverWholeAndASecondRunIsRefused) {
  TestDatabase dest(/*createFile=*/false, TestEngine::Server);
  const QString conninfo = QString::fromStdString(dest.Name().Text());
  QString out;
  const auto [status, errors] = RunTool({QString::fromStdString(LegacyFixturePath()), conninfo}, &out);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(out, QString::fromStdString(kLegacyTableLines + (kLegacyJournalLine + ("Base créée et vérifiée : " +
                                                                                   dest.Name().Display() + "\n"))));
  EXPECT_EQ(status, 0);

  // What the program finds there.
  CVilleList villes;
  ASSERT_TRUE(villes.Load());
  ASSERT_EQ(villes.GetSize(), 5);
  EXPECT_EQ(dest.Joined("SELECT NrUnique || ' ' || Libelle FROM Villes ORDER BY rowid", ", "),
            "1 Évreux, 2 Saint-Étienne, 3 Besançon, 5 Nîmes, 6 Œuilly");
  EXPECT_EQ(dest.Joined("SELECT FraisAntenne FROM Tarifs ORDER BY rowid"), "335,-25536,0,150");
  EXPECT_EQ(dest.Query("SELECT DateDebut || ' ' || DateFin FROM Tarifs WHERE NrVille = 5"),
            "2035-03-15 00:00:00 2035-12-31 00:00:00");
  EXPECT_EQ(dest.Hex("SELECT Data FROM Formats WHERE NrStation = 1"), "0200000041000000C8424232300000009742");
  EXPECT_EQ(dest.Query("SELECT length(\"binary\") FROM Grp WHERE NrCible = 2"), "672");
  CVille lyon;
  lyon.Libelle = "Lyon";
  ASSERT_TRUE(villes.Add(lyon));
  EXPECT_EQ(dest.Query("SELECT NrUnique FROM Villes WHERE Libelle = 'Lyon'"), "7");  // 4 stays unused

  // Again: the tables are there, nothing is touched.
  const auto [again, refusal] = RunTool({QString::fromStdString(LegacyFixturePath()), conninfo});
  EXPECT_EQ(again, 1);
  EXPECT_EQ(refusal, QString::fromStdString("kestrane-migrate: « " + dest.Name().Display() +
                                            " » contient déjà des tables (cibles, formats, grp, remisefinanciere, "
                                            "remisespot, stations, stationvilleinfo, tarifs, villes) : rien n'est "
                                            "écrasé.\n"));
  EXPECT_EQ(dest.Count("Villes"), 6);
}

// Values at the edges of what each column holds come back unchanged, counters
// included; the program then numbers on from them.
TEST(ServerDestinationOnServer, EdgeValuesComeBackUnchanged) {
  TestDatabase place(/*createFile=*/false, TestEngine::Server);
  const RateDatabase database = EdgeValueDatabase();

  std::unique_ptr<Destination> destination = NewServerDestination(place.Name().Text());
  WriteWhole(*destination, database);
  const RateDatabase back = ReadBackWhole(*destination);
  for (size_t i = 0; i < database.tables.size(); ++i) {
    EXPECT_EQ(back.tables[i].rows, database.tables[i].rows) << database.tables[i].layout->name;
    EXPECT_EQ(back.tables[i].lastNumberGiven, database.tables[i].lastNumberGiven) << database.tables[i].layout->name;
  }
  destination->Publish();
  destination.reset();
  place.Exec("INSERT INTO Stations (Libelle) VALUES ('Nouvelle')");
  EXPECT_EQ(place.Query("SELECT NrUnique FROM Stations"), "42");
  EXPECT_EQ(place.Joined("SELECT coalesce(length(\"binary\"), -1) || ',' || (DateDebut IS NULL) FROM Tarifs "
                         "ORDER BY rowid", ";"),
            "0,true;-1,false");
}

// A destination whose read-back differs from what was written: the
// migration fails and the tables it made are taken away.
class TamperedReadBack : public Destination {
 public:
  explicit TamperedReadBack(std::unique_ptr<Destination> inner) : m_inner(std::move(inner)) {}
  void Create() override { m_inner->Create(); }
  void BeginTable(const TableLayout& layout) override { m_inner->BeginTable(layout); }
  void AddRow(const Row& row) override { m_inner->AddRow(row); }
  void EndTable(const TableEnd& end) override { m_inner->EndTable(end); }
  void Complete() override { m_inner->Complete(); }
  void ReadBack(RowSink& sink) override {
    RateDatabase back = ReadBackWhole(*m_inner);
    Table(back, "Tarifs").rows.pop_back();
    RowsOf(back)(sink);
  }
  void Publish() override { m_inner->Publish(); }

 private:
  std::unique_ptr<Destination> m_inner;
};

TEST(ServerDestinationOnServer, AMigrationThatDoesNotReadBackIdenticalLeavesNoTable) {
  TestDatabase place(/*createFile=*/false, TestEngine::Server);
  const RateDatabase source = ReadJetDatabase(LegacyFixturePath());
  std::ostringstream out, err;
  {
    TamperedReadBack destination(NewServerDestination(place.Name().Text()));
    EXPECT_EQ(Migrate(RowsOf(source), destination, "neuve", out, err), kFailed);
  }
  EXPECT_EQ(err.str(), "La relecture ne correspond pas à la source : « neuve » n'est pas créé.\n");
  EXPECT_EQ(Tables(place), "");
}

// The migration is stopped for good while it writes the rows of Tarifs: an
// event trigger gives the new table Tarifs a row trigger that waits for a
// lock this test holds, and the tool is killed there. Meanwhile and after,
// the database shows no table, and a second run goes through.
TEST(MigrateToolOnServer, AnInterruptedMigrationLeavesNoTableAndCanBeRunAgain) {
  TestDatabase place(/*createFile=*/false, TestEngine::Server);
  const std::string kLock = "4242";
  place.Exec("CREATE FUNCTION wait_for_test() RETURNS trigger LANGUAGE plpgsql AS $$ "
             "BEGIN PERFORM pg_advisory_xact_lock(" + kLock + "); RETURN NEW; END $$;"
             "CREATE FUNCTION stall_tarifs() RETURNS event_trigger LANGUAGE plpgsql AS $$ BEGIN "
             "  IF EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands() WHERE object_identity = 'public.tarifs') THEN "
             "    CREATE TRIGGER stall BEFORE INSERT ON tarifs FOR EACH ROW EXECUTE FUNCTION wait_for_test(); "
             "  END IF; "
             "END $$;"
             "CREATE EVENT TRIGGER stall_tarifs ON ddl_command_end WHEN TAG IN ('CREATE TABLE') "
             "EXECUTE FUNCTION stall_tarifs();"
             "SELECT pg_advisory_lock(" + kLock + ")");

  QProcess tool;
  tool.start(KESTRANE_MIGRATE_TOOL, {QString::fromStdString(LegacyFixturePath()),
                                     QString::fromStdString(place.Name().Text())});
  const std::string waiting =
      "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = " + kLock + " AND NOT granted";
  for (int i = 0; i < 600 && place.Query(waiting) != "1" && tool.state() != QProcess::NotRunning; ++i)
    tool.waitForFinished(100);
  ASSERT_EQ(place.Query(waiting), "1") << tool.readAllStandardError().toStdString();
  EXPECT_EQ(Tables(place), "");  // Villes, Stations… are written, not committed

  tool.kill();
  tool.waitForFinished(60000);
  place.Exec("SELECT pg_advisory_unlock(" + kLock + ")");
  const std::string sessions = "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'kestrane-migrate'";
  for (int i = 0; i < 600 && place.Query(sessions) != "0"; ++i) QThread::msleep(100);
  ASSERT_EQ(place.Query(sessions), "0");
  EXPECT_EQ(Tables(place), "");

  place.Exec("DROP EVENT TRIGGER stall_tarifs");
  const auto [status, errors] = RunTool({QString::fromStdString(LegacyFixturePath()),
                                         QString::fromStdString(place.Name().Text())});
  EXPECT_EQ(errors, "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(place.Count("Tarifs"), 4);
}

}  // namespace
