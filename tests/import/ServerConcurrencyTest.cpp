// Several operators on one server database at once: two imports side by
// side, and an editor's write while an import holds the database.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <chrono>

#include "model/Ville.h"
#include "tests/import/ImportFixture.h"

namespace {

class ImportsOnServer : public ImportTest {
 protected:
  ImportsOnServer() : ImportTest(TestEngine::Server) {}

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
    return std::stoll(db.Query("SELECT count(*) - count(DISTINCT (NrStation, NrVille, DateDebut)) FROM Tarifs"));
  }
};

// Each tool has a list of its own and one in common with the other: both
// finish, every period is there, and the common periods are there once.
TEST_F(ImportsOnServer, TwoImportToolsAtOnceBothFinishWithEveryPeriod) {
  AddStations(2);
  AddVilles(2);
  const QDate first(2001, 1, 1);
  WriteFile("a.txt", TransferFile(1, 1, 2500, first, 0));
  WriteFile("b.txt", TransferFile(1, 2, 2500, first, 10000));
  WriteFile("commune.txt", TransferFile(2, 2, 1500, first, 20000));
  QProcess a, b;
  Start(a, {"tarifs", "a.txt", "commune.txt"});
  Start(b, {"tarifs", "commune.txt", "b.txt"});
  ASSERT_TRUE(a.waitForFinished(120000));
  ASSERT_TRUE(b.waitForFinished(120000));
  for (QProcess* tool : {&a, &b}) {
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
}

// An import whose input stalls holds the database in the middle of a group
// (as an import does while it writes). An editor's write then fails within
// the busy timeout with the server's message, and its list stays as it was;
// its reads go on. The import then finishes with every period.
TEST_F(ImportsOnServer, AStoreWriteWhileAnImportHoldsTheDatabaseFailsPromptlyAndChangesNothing) {
  AddStations(1);
  AddVilles(1);
  const std::string file = TransferFile(1, 1, 400, QDate(2001, 1, 1), 0);
  const std::string pipe = db.Folder() + "/lent.txt";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  QProcess tool;
  Start(tool, {"tarifs", "lent.txt"});
  int fd = -1;
  QElapsedTimer waited;
  waited.start();
  while ((fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && waited.elapsed() < 30000) QThread::msleep(10);
  ASSERT_GE(fd, 0) << "the tool never opened its file";
  fcntl(fd, F_SETFL, 0);
  // More than the tool reads at once: it writes the periods of its first
  // read, then waits for the rest with its group open.
  const size_t part = 300 * 1024;
  ASSERT_LT(part, file.size());
  ASSERT_EQ(write(fd, file.data(), part), static_cast<ssize_t>(part));
  // The writers' lock held by one transaction for longer than the busy
  // timeout: a group that waits for its input, not one between two commits.
  const std::string holding =
      "SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' "
      "AND l.granted AND a.application_name = 'kestrane' AND a.datname = current_database() "
      "AND a.xact_start < clock_timestamp() - interval '" + std::to_string(2 * CDaoDatabase::kBusyTimeoutMs) +
      " milliseconds'";
  while (db.Query(holding) != "1" && waited.elapsed() < 30000) QThread::msleep(10);
  ASSERT_EQ(db.Query(holding), "1") << "the import never held the database";

  CVilleList villes;
  ASSERT_TRUE(villes.Load());  // readers are never kept out
  CVille caen;
  caen.Libelle = "Caen";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(villes.Add(caen));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(recorder.messages, QStringList{db.LockedMessage()});
  ASSERT_EQ(villes.GetSize(), 1);
  EXPECT_EQ(villes[0].Libelle.ToUtf8(), "Ville 1");
  EXPECT_EQ(db.Count("Villes"), 1);

  ASSERT_EQ(write(fd, file.data() + part, file.size() - part), static_cast<ssize_t>(file.size() - part));
  close(fd);
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  EXPECT_EQ(Rows(), 400);

  // The database is free again: the same write goes through.
  recorder.messages.clear();
  EXPECT_TRUE(villes.Add(caen));
  EXPECT_TRUE(recorder.messages.isEmpty());
}

}  // namespace
