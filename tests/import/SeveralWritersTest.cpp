// Several operators on one database at once, on a file and on a server: two
// imports side by side, and an editor's save while an import writes. A writer
// that meets another waits for that writer's current group, then goes on;
// only a writer that holds the database longer than the busy timeout makes
// the other one fail.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <thread>

#include "import/ImportCommands.h"
#include "model/Ville.h"
#include "tests/import/ImportFixture.h"
#include "tests/support/RawDatabase.h"

namespace {

class SeveralWriters : public ImportTest {
 protected:
  void Start(QProcess& tool, const QStringList& arguments) {
    tool.setWorkingDirectory(QString::fromStdString(db.Folder()));
    tool.setProcessEnvironment(db.ProgramEnvironment());
    tool.start(KESTRANE_IMPORT_TOOL, arguments);
  }

  // A transfer file of one station and city: periods on consecutive days from
  // first, period i priced from base + i.
  static std::string TransferFile(int station, int ville, int periods, const QDate& first, int base) {
    std::string file = std::to_string(station) + "\n" + std::to_string(ville) + "\n" + std::to_string(periods) + "\n";
    for (int i = 0; i < periods; ++i) {
      const QDate d = first.addDays(i);
      file += PeriodText(QString::asprintf("%2d/%2d/%4d", d.day(), d.month(), d.year()).toStdString(), base + i);
    }
    return file;
  }

  // Rows that share a key with another row: an import that added a period
  // another one had written would leave two.
  long long Doubles() const {
    return std::stoll(db.Query("SELECT count(*) FROM (SELECT 1 FROM Tarifs GROUP BY NrStation, NrVille, DateDebut "
                               "HAVING count(*) > 1) AS doubled"));
  }

  // Whether a writer holds the database with a change under way: on the
  // server the writers' lock held by a transaction older than olderThanMs,
  // on the file the right to write taken.
  bool AnImportHoldsAGroup(int olderThanMs) const {
    if (db.OnServer())
      return db.Query("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                      "WHERE l.locktype = 'advisory' AND l.granted AND a.application_name = 'kestrane' "
                      "AND a.datname = current_database() AND a.xact_start < clock_timestamp() - interval '" +
                      std::to_string(olderThanMs) + " milliseconds'") == "1";
    RawDatabase file(db.Path());
    sqlite3_busy_timeout(file.Handle(), 0);
    if (sqlite3_exec(file.Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY) return true;
    file.Exec("ROLLBACK");
    return false;
  }

  // Starts the tarifs import of text through a pipe (then of thenFiles) and
  // writes its first part bytes: the tool then writes the periods it read and
  // waits for the rest with its group open. Returns the pipe's descriptor.
  int StartStalledImport(QProcess& tool, const std::string& text, size_t part, const QStringList& thenFiles = {}) {
    const std::string pipe = db.Folder() + "/lent.txt";
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    Start(tool, QStringList{"tarifs", "lent.txt"} + thenFiles);
    int fd = -1;
    QElapsedTimer waited;
    waited.start();
    while ((fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && waited.elapsed() < 30000) QThread::msleep(10);
    if (fd < 0) return fd;
    fcntl(fd, F_SETFL, 0);
    EXPECT_LT(part, text.size());
    EXPECT_EQ(write(fd, text.data(), part), static_cast<ssize_t>(part));
    return fd;
  }

  bool WaitForAGroup(int olderThanMs) const {
    QElapsedTimer waited;
    waited.start();
    while (!AnImportHoldsAGroup(olderThanMs) && waited.elapsed() < 30000) QThread::msleep(10);
    return AnImportHoldsAGroup(olderThanMs);
  }
};

// Each tool has a list of its own and one in common with the other, and the
// second starts while the first holds the database in a group that its input
// keeps open for a second: the second waits for that group, then both take
// turns. Both finish, every period is there, and the common periods are there
// once — into an empty table, and into one that already holds every period,
// which both imports then replace.
class TwoImports : public SeveralWriters, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoImports, BothFinishWithEveryPeriodOnce) {
  const bool tableHoldsThem = GetParam();
  AddStations(2);
  AddVilles(2);
  const QDate first(2001, 1, 1);
  const std::string a = TransferFile(1, 1, 2500, first, 0);
  WriteFile("b.txt", TransferFile(1, 2, 2500, first, 10000));
  WriteFile("commune.txt", TransferFile(2, 2, 1500, first, 20000));
  if (tableHoldsThem) {
    ASSERT_TRUE(ImportTariffFiles({WriteFile("v11.txt", TransferFile(1, 1, 2500, first, 50000)),
                                   WriteFile("v12.txt", TransferFile(1, 2, 2500, first, 50000)),
                                   WriteFile("v22.txt", TransferFile(2, 2, 1500, first, 50000))}));
    ASSERT_EQ(Rows(), 6500);
  }
  QProcess one, two;
  const size_t part = 300 * 1024;
  const int fd = StartStalledImport(one, a, part, {"commune.txt"});
  ASSERT_GE(fd, 0) << "the first tool never opened its file";
  ASSERT_TRUE(WaitForAGroup(0)) << "the first import never held the database";
  Start(two, {"tarifs", "commune.txt", "b.txt"});
  QThread::msleep(1000);
  ASSERT_EQ(write(fd, a.data() + part, a.size() - part), static_cast<ssize_t>(a.size() - part));
  close(fd);
  ASSERT_TRUE(one.waitForFinished(120000));
  ASSERT_TRUE(two.waitForFinished(120000));
  for (QProcess* tool : {&one, &two}) {
    EXPECT_EQ(tool->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool->exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(tool->readAllStandardError()), "Import des Tarifs Terminé\n");
  }
  EXPECT_EQ(Rows(), 2500 + 2500 + 1500);
  EXPECT_EQ(Doubles(), 0);
  EXPECT_EQ(db.Query("SELECT count(*) FROM Tarifs WHERE NrStation = 2 AND NrVille = 2"), "1500");
  const std::string last = first.addDays(2499).toString("yyyy-MM-dd").toStdString();
  EXPECT_EQ(Price(1, 1, last, 0, 0), 2499);
  EXPECT_EQ(Price(1, 2, last, 0, 0), 12499);
  EXPECT_EQ(Price(2, 2, first.addDays(1499).toString("yyyy-MM-dd").toStdString(), 0, 0), 21499);
}

INSTANTIATE_TEST_SUITE_P(Imports, TwoImports, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& holds) {
  return holds.param ? "IntoATableHoldingTheirPeriods" : "IntoAnEmptyTable";
});

// An editor's save arrives while an import is in the middle of a group: it
// waits for that group and is written; the import then goes on and finishes
// with every period.
TEST_F(SeveralWriters, AnEditorsSaveDuringAnImportsGroupWaitsForItAndSucceeds) {
  AddStations(1);
  AddVilles(1);
  const std::string file = TransferFile(1, 1, 400, QDate(2001, 1, 1), 0);
  const size_t part = 300 * 1024;  // more than the tool reads at once
  QProcess tool;
  const int fd = StartStalledImport(tool, file, part);
  ASSERT_GE(fd, 0) << "the tool never opened its file";
  ASSERT_TRUE(WaitForAGroup(0)) << "the import never held the database";

  CVilleList villes;
  ASSERT_TRUE(villes.Load());  // readers get in while the import writes
  // The rest of the file comes while the save waits: the group then ends.
  std::thread rest([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(write(fd, file.data() + part, file.size() - part), static_cast<ssize_t>(file.size() - part));
    close(fd);
  });
  CVille caen;
  caen.Libelle = "Caen";
  const bool saved = villes.Add(caen);
  rest.join();
  EXPECT_TRUE(saved);
  EXPECT_EQ(villes.LastOutcome(), CRowOutcome::Written);
  EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("\n").toStdString();
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  EXPECT_EQ(Rows(), 400);
  EXPECT_EQ(db.Count("Villes"), 2);
}

// An import whose input stalls keeps its group open for longer than the busy
// timeout: the editor's save then fails with the engine's message, and its
// list stays as it was; its reads go on. The import then finishes with every
// period, and the same save goes through.
TEST_F(SeveralWriters, ASaveFailsOnlyWhenAnImportHoldsTheDatabaseLongerThanTheBusyTimeout) {
  const ScopedBusyTimeout shortWait(kShortWaitMs);
  AddStations(1);
  AddVilles(1);
  const std::string file = TransferFile(1, 1, 400, QDate(2001, 1, 1), 0);
  const size_t part = 300 * 1024;
  QProcess tool;
  const int fd = StartStalledImport(tool, file, part);
  ASSERT_GE(fd, 0) << "the tool never opened its file";
  ASSERT_TRUE(WaitForAGroup(2 * kShortWaitMs)) << "the import never held the database";

  CVilleList villes;
  ASSERT_TRUE(villes.Load());
  CVille caen;
  caen.Libelle = "Caen";
  EXPECT_FALSE(villes.Add(caen));
  EXPECT_EQ(recorder.messages, QStringList{db.LockedMessage()});
  ASSERT_EQ(villes.GetSize(), 1);
  EXPECT_EQ(villes[0].Libelle.ToUtf8(), "Ville 1");
  EXPECT_EQ(db.Count("Villes"), 1);

  ASSERT_EQ(write(fd, file.data() + part, file.size() - part), static_cast<ssize_t>(file.size() - part));
  close(fd);
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  EXPECT_EQ(Rows(), 400);

  recorder.messages.clear();
  EXPECT_TRUE(villes.Add(caen));
  EXPECT_TRUE(recorder.messages.isEmpty());
}

}  // namespace
