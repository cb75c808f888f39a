#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "model/Cible.h"
#include "model/Station.h"
#include "tests/support/TestDatabase.h"
#include "model/Ville.h"

namespace {

template <class TList>
std::vector<std::string> Names(const TList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(list[i].Libelle.ToUtf8());
  return out;
}

CVille Ville(const char* name, int commune = 0, int habitants = 0) {
  CVille v;
  v.Libelle = name;
  v.Commune = commune;
  v.NbHabitantsInsee = habitants;
  return v;
}

}  // namespace

TEST(CVilleList, SortsByNameByteWise) {
  TestDatabase t;
  t.Exec("INSERT INTO Villes (Libelle) VALUES ('abbaye'), ('Évreux'), ('Zillisheim'), ('Abbeville')");
  CVilleList villes;
  ASSERT_TRUE(villes.Load());
  EXPECT_EQ(Names(villes), (std::vector<std::string>{"Abbeville", "Zillisheim", "abbaye", "Évreux"}));
}

TEST(CVilleList, AddTakesBackTheNumberAndEveryChangeKeepsTheOrder) {
  TestDatabase t;
  MessageRecorder messages;
  CVilleList villes;
  ASSERT_TRUE(villes.Load());
  EXPECT_EQ(villes.GetSize(), 0);

  CVille metz = Ville("Metz", 57463, 120000);
  metz.NrUnique = 77;  // ignored: the database gives the number
  ASSERT_TRUE(villes.Add(metz));
  EXPECT_EQ(metz.NrUnique, 1);
  CVille albi = Ville("Albi", 81004, 49000);
  ASSERT_TRUE(villes.Add(albi));
  EXPECT_EQ(albi.NrUnique, 2);
  EXPECT_EQ(Names(villes), (std::vector<std::string>{"Albi", "Metz"}));
  EXPECT_EQ(villes[0].NrUnique, 2);
  EXPECT_EQ(villes[0].Commune, 81004);

  // Renaming the first city to a name that sorts last moves it to the end.
  CVille renamed = villes[0];
  renamed.Libelle = "Zuydcoote";
  ASSERT_TRUE(villes.Modify(renamed, 0));
  EXPECT_EQ(Names(villes), (std::vector<std::string>{"Metz", "Zuydcoote"}));
  EXPECT_EQ(t.Query("SELECT Libelle FROM Villes WHERE NrUnique = 2"), "Zuydcoote");

  ASSERT_TRUE(villes.Delete(0));
  EXPECT_EQ(Names(villes), (std::vector<std::string>{"Zuydcoote"}));
  CVille nimes = Ville("Nîmes");
  ASSERT_TRUE(villes.Add(nimes));
  EXPECT_EQ(nimes.NrUnique, 3);  // number 1 is never given again
  EXPECT_TRUE(messages.messages.isEmpty());
}

// A Modify of a row another program deleted writes nothing and leaves the
// entry; a Delete has nothing left to do and drops the entry.
TEST(CVilleList, ModifyOrDeleteOfARowDeletedMeanwhileWritesNothing) {
  TestDatabase t;
  t.Exec("INSERT INTO Villes (Libelle) VALUES ('Brest'), ('Caen')");
  CVilleList villes;
  ASSERT_TRUE(villes.Load());
  t.Exec("DELETE FROM Villes WHERE Libelle = 'Brest'");  // another program
  CVille changed = villes[0];
  changed.Libelle = "Quimper";
  EXPECT_TRUE(villes.Modify(changed, 0));
  EXPECT_EQ(villes.LastOutcome(), CRowOutcome::Gone);
  EXPECT_EQ(Names(villes), (std::vector<std::string>{"Brest", "Caen"}));
  EXPECT_TRUE(villes.Delete(0));
  EXPECT_EQ(villes.LastOutcome(), CRowOutcome::Gone);
  EXPECT_EQ(Names(villes), (std::vector<std::string>{"Caen"}));
  changed = villes[0];
  changed.Libelle = "Cherbourg";
  EXPECT_TRUE(villes.Modify(changed, 0));
  EXPECT_EQ(villes.LastOutcome(), CRowOutcome::Written);
  EXPECT_EQ(t.Joined("SELECT Libelle FROM Villes"), "Cherbourg");
}

// Another writer holds the database (another Kestrane, an import): every
// write fails with the engine's message and changes nothing. A load fails
// too on a file, which the writer holds whole; on the server it reads.
TEST(CVilleList, AFailedWriteShowsTheErrorAndLeavesTheListUnchanged) {
  TestDatabase t;
  t.Exec("INSERT INTO Villes (Libelle) VALUES ('Brest')");
  CVilleList villes;
  ASSERT_TRUE(villes.Load());
  MessageRecorder messages;
  const ScopedBusyTimeout shortWait(kShortWaitMs);
  CDaoDatabase holder;
  OpenDatabase(holder, Access::Write);
  CVille v = Ville("Caen");
  EXPECT_FALSE(villes.Add(v));
  EXPECT_FALSE(villes.Modify(v, 0));
  EXPECT_FALSE(villes.Delete(0));
  EXPECT_EQ(Names(villes), (std::vector<std::string>{"Brest"}));
  EXPECT_EQ(messages.messages, QStringList(3, t.LockedMessage()));
  EXPECT_EQ(villes.Load(), t.OnServer());
  EXPECT_EQ(villes.GetSize(), t.OnServer() ? 1 : 0);
  holder.Close();
  EXPECT_EQ(t.Joined("SELECT Libelle FROM Villes"), "Brest");
}

// No file; on the server, a database without the tables.
TEST(CVilleList, AMissingDatabaseFailsEveryOperationWithOneMessage) {
  TestDatabase t(/*createFile=*/false);
  MessageRecorder messages;
  CVilleList villes;
  EXPECT_FALSE(villes.Load());
  CVille v = Ville("Caen");
  EXPECT_FALSE(villes.Add(v));
  EXPECT_EQ(messages.messages, QStringList(2, t.OnServer() ? "PostgreSQL,relation \"villes\" does not exist"
                                                           : "SQLite,unable to open database file"));
}

// Two operators on one database: each sees what the other saved as soon as
// the list is loaded again, whatever order they write in.
TEST(CVilleList, TwoListsWritingInTurnSeeEachOthersRowsWhenLoadedAgain) {
  TestDatabase t;
  MessageRecorder messages;
  CVilleList first, second;
  ASSERT_TRUE(first.Load());
  ASSERT_TRUE(second.Load());
  CVille metz = Ville("Metz", 57463);
  ASSERT_TRUE(first.Add(metz));
  ASSERT_TRUE(second.Load());
  EXPECT_EQ(Names(second), (std::vector<std::string>{"Metz"}));
  CVille albi = Ville("Albi", 81004);
  ASSERT_TRUE(second.Add(albi));
  CVille renamed = second[1];
  renamed.Libelle = "Metz-Ville";
  ASSERT_TRUE(second.Modify(renamed, 1));
  ASSERT_TRUE(first.Load());
  EXPECT_EQ(Names(first), (std::vector<std::string>{"Albi", "Metz-Ville"}));
  ASSERT_TRUE(first.Delete(0));
  ASSERT_TRUE(second.Load());
  EXPECT_EQ(Names(second), (std::vector<std::string>{"Metz-Ville"}));
  EXPECT_EQ(second[0].NrUnique, metz.NrUnique);
  EXPECT_TRUE(messages.messages.isEmpty());
}

// Two Kestrane processes on one server database: what one saves, the other
// sees when its editor loads the list again.
TEST(CVilleListOnServer, AnEditSavedInAnotherProcessIsSeenWhenTheListIsLoadedAgain) {
  TestDatabase t(/*createFile=*/true, TestEngine::Server);
  MessageRecorder messages;
  CVilleList mine;
  CVille metz = Ville("Metz");
  ASSERT_TRUE(mine.Add(metz));
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // Its own session, its own operations: load, rename what it sees, add.
    CVilleList theirs;
    bool ok = theirs.Load() && theirs.GetSize() == 1 && theirs[0].Libelle == CString("Metz");
    if (ok) {
      CVille renamed = theirs[0];
      renamed.Libelle = "Metz-Ville";
      CVille albi = Ville("Albi");
      ok = theirs.Modify(renamed, 0) && theirs.Add(albi);
    }
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(other, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Names(mine), (std::vector<std::string>{"Metz"}));  // not before it is loaded again
  ASSERT_TRUE(mine.Load());
  EXPECT_EQ(Names(mine), (std::vector<std::string>{"Albi", "Metz-Ville"}));
  EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(CStationList, KeepsTheTablesOrderThroughRenameAddAndDelete) {
  TestDatabase t;
  t.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Zéphyr'), ('Alpha FM'), ('Ondes Sud')");
  CStationList stations;
  ASSERT_TRUE(stations.Load());
  EXPECT_EQ(Names(stations), (std::vector<std::string>{"Radio Zéphyr", "Alpha FM", "Ondes Sud"}));
  CStation renamed = stations[0];
  renamed.Libelle = "Aaa";
  ASSERT_TRUE(stations.Modify(renamed, 0));
  CStation added;
  added.Libelle = "Beta";
  ASSERT_TRUE(stations.Add(added));
  EXPECT_EQ(added.NrUnique, 4);
  ASSERT_TRUE(stations.Delete(1));
  EXPECT_EQ(Names(stations), (std::vector<std::string>{"Aaa", "Ondes Sud", "Beta"}));
  ASSERT_TRUE(stations.Load());
  EXPECT_EQ(Names(stations), (std::vector<std::string>{"Aaa", "Ondes Sud", "Beta"}));
}

TEST(CCibleList, SortsByNameAfterEveryOperation) {
  TestDatabase t;
  t.Exec("INSERT INTO Cibles (Libelle) VALUES ('Ménagères 15-49'), ('Hommes 25-59')");
  CCibleList cibles;
  ASSERT_TRUE(cibles.Load());
  EXPECT_EQ(Names(cibles), (std::vector<std::string>{"Hommes 25-59", "Ménagères 15-49"}));
  CCible c;
  c.Libelle = "Ensemble 13+";
  ASSERT_TRUE(cibles.Add(c));
  EXPECT_EQ(c.NrUnique, 3);
  EXPECT_EQ(Names(cibles), (std::vector<std::string>{"Ensemble 13+", "Hommes 25-59", "Ménagères 15-49"}));
  ASSERT_TRUE(cibles.Delete(1));
  EXPECT_EQ(Names(cibles), (std::vector<std::string>{"Ensemble 13+", "Ménagères 15-49"}));
}
