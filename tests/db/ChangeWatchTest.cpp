// The watch of a database for other operators' changes (platform/DbChangeWatch.h):
// every writer's committed change is told, and on the server it names its
// table; a change that was rolled back is told to nobody.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <functional>
#include <thread>

#include "db/Tables.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"
#include "platform/DbChangeWatch.h"
#include "tests/support/TestDatabase.h"

namespace {

using CClock = std::chrono::steady_clock;

// Drives the watch as the event loop does, gathering what it tells, until
// enough says the gathering is complete or two seconds have passed.
CDbChanges WatchUntil(CDbChangeWatch& watch, const std::function<bool(const CDbChanges&)>& enough) {
  CDbChanges told;
  const CClock::time_point end = CClock::now() + std::chrono::seconds(2);
  while (!enough(told) && CClock::now() < end) {
    const CDbChangeWatch::CWait wait = watch.Wait();
    const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - CClock::now()).count());
    const int timeout = wait.timeoutMs < 0 ? left : std::min(wait.timeoutMs, left);
    if (wait.socket >= 0) {
      pollfd ready{wait.socket, static_cast<short>(wait.forWrite ? POLLOUT : POLLIN), 0};
      ::poll(&ready, 1, std::max(timeout, 0));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeout, 0)));
    }
    told.Merge(watch.Poll());
  }
  return told;
}

CVille City(const char* name) {
  CVille ville;
  ville.Libelle = name;
  return ville;
}

CTarif PeriodOfDay(int day, std::int32_t fee = 335) {
  CTarif tarif;
  tarif.NrStation = 1;
  tarif.NrVille = 1;
  tarif.DateDebut = COleDateTime(2025, 9, day);
  tarif.FraisAntenne = fee;
  return tarif;
}

struct Writer {
  const char* name;
  const char* table;
  std::function<bool()> write;
  bool journaled = true;  // its change writes a line in the journal, in the same transaction
};

// The stores' three operations and an import's groups, each by another
// operator while the watch watches.
TEST(ChangeWatch, TellsOfEveryWritersCommittedChangeAndOnTheServerNamesItsTable) {
  const Writer writers[] = {
      {"a store adds", "Villes",
       [] {
         CVilleList list;
         CVille metz = City("Metz");
         return list.Load() && list.Add(metz);
       }},
      {"a store modifies", "Villes",
       [] {
         CVilleList list;
         return list.Load() && list.Modify(City("Agde-Plage"), 0) && list.LastOutcome() == CRowOutcome::Written;
       }},
      {"a store deletes", "Villes",
       [] {
         CVilleList list;
         return list.Load() && list.Delete(0) && list.LastOutcome() == CRowOutcome::Written;
       }},
      {"an import's groups", "Tarifs",
       [] {
         CTarifWriter writer(CurrentDatabase(), /*rowsPerCommit=*/2);
         for (int day = 1; day <= 5; ++day)
           if (!writer.Write(PeriodOfDay(day))) return false;
         return writer.Finish();
       },
       /*journaled=*/false},  // rows of no named file
  };
  for (const Writer& w : writers) {
    TestDatabase db;
    MessageRecorder messages;
    db.Exec("INSERT INTO Villes (Libelle) VALUES ('Agde'); INSERT INTO Stations (Libelle) VALUES ('Horizon FM')");
    const std::unique_ptr<CDbChangeWatch> watch = CDbChangeWatch::Open(db.Name());
    ASSERT_TRUE(w.write()) << w.name << ": " << messages.messages.join('\n').toStdString();
    const CDbChanges told = WatchUntil(*watch, [&](const CDbChanges& c) { return c.Includes(w.table); });
    EXPECT_TRUE(told.Includes(w.table)) << w.name;
    if (db.OnServer()) {
      EXPECT_FALSE(told.everyTable) << w.name;
      const std::vector<std::string> tables =
          w.journaled ? std::vector<std::string>{w.table, "Journal"} : std::vector<std::string>{w.table};
      EXPECT_EQ(told.tables, tables) << w.name;
    }
  }
}

// A city added in a transaction that rolls back, and an import whose only
// row the database refuses, write nothing and tell nothing; a station
// committed after them is told, and the server tells in commit order, so
// by then anything told of the two would have come.
TEST(ChangeWatchOnServer, AChangeRolledBackTellsNobody) {
  TestDatabase db(/*createFile=*/true, TestEngine::Server);
  MessageRecorder messages;
  db.RefuseInserts("Tarifs", "NEW.FraisAntenne = 999", "refusée");
  const std::unique_ptr<CDbChangeWatch> watch = CDbChangeWatch::Open(db.Name());
  {
    CDaoDatabase dao;
    OpenDatabase(dao, Access::Write);
    CDaoTransaction group(dao);
    CTblVilles rs(&dao);
    rs.Open();
    rs.AddNew();
    rs.m_Libelle = "Metz";
    rs.Update();
    rs.Close();
  }  // rolled back
  CTarifWriter writer;
  EXPECT_FALSE(writer.Write(PeriodOfDay(1, 999)) && writer.Finish());
  ASSERT_EQ(messages.messages.size(), 1);
  CStationList stations;
  CStation station;
  station.Libelle = "Radio Alizé";
  ASSERT_TRUE(stations.Add(station));

  const CDbChanges told = WatchUntil(*watch, [](const CDbChanges& c) { return c.Includes("Stations"); });
  EXPECT_EQ(told.tables, (std::vector<std::string>{"Stations", "Journal"}));  // the station and its journal line
  EXPECT_FALSE(told.everyTable);
  EXPECT_EQ(db.Count("Villes") + db.Count("Tarifs"), 0);
}

}  // namespace
