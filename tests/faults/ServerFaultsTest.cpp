// The server going away under Kestrane: stopped before an operation, stopped
// in the middle of an import, or an import's connection cut by the server's
// administrator. Each time the operation fails with the server's "%s,%s"
// message and nothing hangs; what was committed stays, the periods of the
// input's beginning in input order; and once the server is back, the next
// operation works in the same program, without starting it again.
//
// And an editor open meanwhile: once the server is back, it shows what was
// saved, as it did before.
//
// These tests stop the server, so each runs on a cluster of its own
// (KESTRANE_TEST_SERVER=start), never on the run's shared one.

#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <csignal>
#include <functional>
#include <memory>

#include "model/Tarif.h"
#include "model/Ville.h"
#include "tests/faults/FileFaults.h"
#include "tests/faults/Stores.h"
#include "tests/import/ImportFixture.h"
#include "tests/support/RawServer.h"
#include "tests/ui/reference/EditorDriver.h"
#include "ui/DlgVilles.h"

namespace {

constexpr const char* kServerMessage = "PostgreSQL,";

class ServerFaultsTest : public ImportTest {
 protected:
  ServerFaultsTest() : ImportTest(TestEngine::Server) {}

  std::unique_ptr<QProcess> StartImport(const QStringList& arguments) const {
    return StartTool(KESTRANE_IMPORT_TOOL, arguments);
  }

  // The start dates of the Tarifs rows in the order they were written.
  std::vector<std::string> StartsInOrder() const {
    return Split(db.Joined("SELECT DateDebut FROM Tarifs ORDER BY rowid", ";"), ';');
  }

  // The start dates of the input's first count periods (one a day from 1 January 2001).
  static std::vector<std::string> FirstPeriods(size_t count) {
    std::vector<std::string> starts;
    for (size_t i = 0; i < count; ++i)
      starts.push_back(QDate(2001, 1, 1).addDays(static_cast<qint64>(i)).toString("yyyy-MM-dd 00:00:00").toStdString());
    return starts;
  }
};

std::string Stderr(QProcess& tool) { return tool.readAllStandardError().toStdString(); }

TEST_F(ServerFaultsTest, StoresFailWhileTheServerIsDownAndWorkOnceItIsBack) {
  FillOneRowPerTable(db);
  auto stores = EveryStore();
  std::vector<std::string> lists;
  for (auto& [table, store] : stores) {
    ASSERT_TRUE(store->Load()) << table << ": " << recorder.messages.join('\n').toStdString();
    lists.push_back(store->List());
  }

  TestCluster().Halt();
  for (size_t i = 0; i < stores.size(); ++i) {
    auto& [table, store] = stores[i];
    recorder.messages.clear();
    EXPECT_FALSE(store->Add()) << table;
    EXPECT_FALSE(store->Modify()) << table;
    EXPECT_FALSE(store->Delete()) << table;
    EXPECT_FALSE(store->Load()) << table;
    ASSERT_EQ(recorder.messages.size(), 4) << table << ": " << recorder.messages.join('\n').toStdString();
    for (const QString& message : recorder.messages) EXPECT_TRUE(message.startsWith(kServerMessage)) << message.toStdString();
  }

  // Back: the session the program kept from before is gone with the old
  // server; the next operation opens a new one on its own.
  TestCluster().Resume();
  recorder.messages.clear();
  for (size_t i = 0; i < stores.size(); ++i) {
    auto& [table, store] = stores[i];
    ASSERT_TRUE(store->Load()) << table << ": " << recorder.messages.join('\n').toStdString();
    EXPECT_EQ(store->List(), lists[i]) << table << ": a failed write changed the table";
    EXPECT_TRUE(store->Add()) << table << ": " << recorder.messages.join('\n').toStdString();
  }
}

TEST_F(ServerFaultsTest, AnImportWhileTheServerIsDownFailsAndTheNextOneWorks) {
  AddStations(1);
  AddVilles(1);
  WriteFile("t.txt", DailyPeriods(QDate(2001, 1, 1), 3));

  TestCluster().Halt();
  std::unique_ptr<QProcess> down = StartImport({"tarifs", "t.txt"});
  ASSERT_TRUE(down->waitForFinished(60000)) << "the import waits for a server that is not there";
  const std::string err = Stderr(*down);
  EXPECT_EQ(down->exitCode(), 1) << err;
  EXPECT_EQ(err.rfind(kServerMessage, 0), 0u) << err;
  EXPECT_NE(err.find("Error de chargement du fichier t.txt\nImport des Tarifs Terminé\n"), std::string::npos) << err;

  TestCluster().Resume();
  EXPECT_EQ(db.Count("Tarifs"), 0);
  std::unique_ptr<QProcess> up = StartImport({"tarifs", "t.txt"});
  ASSERT_TRUE(up->waitForFinished(60000));
  EXPECT_EQ(up->exitCode(), 0) << Stderr(*up);
  EXPECT_EQ(StartsInOrder(), FirstPeriods(3));
}

// The server stops and starts again under an open editor: its watch of the
// server listens again by itself, then shows once what was saved while it
// did not listen, and goes on showing what is saved from then on.
TEST_F(ServerFaultsTest, AnOpenEditorShowsWhatIsSavedOnceTheServerIsBack) {
  AddVilles(1);
  editor::Opened<CDlgVilles> ui;
  const auto lines = [&] { return editor::Lines(ui.dlg).size(); };
  ASSERT_EQ(lines(), 1);
  TestCluster().Halt();
  QTest::qWait(1500);  // the watch finds its session ended, and a first try to listen again fails
  TestCluster().Resume();
  const auto add = [](const char* name) {
    CVilleList list;
    CVille ville;
    ville.Libelle = name;
    return list.Add(ville);
  };
  ASSERT_TRUE(add("Metz")) << recorder.messages.join('\n').toStdString();  // before the watch listens again
  EXPECT_TRUE(QTest::qWaitFor([&] { return lines() == 2; }, 5000));
  ASSERT_TRUE(add("Nancy"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return lines() == 3; }, 2000));
  EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
}

// What happens to the server while the import is in the middle of a group.
struct MidImportFault {
  const char* name;
  std::function<void(const TestDatabase& db)> strike;
  std::function<void()> mend;
};
void PrintTo(const MidImportFault& fault, std::ostream* os) { *os << fault.name; }

class MidImportFaultTest : public ServerFaultsTest, public ::testing::WithParamInterface<MidImportFault> {};

TEST_P(MidImportFaultTest, KeepsTheCommittedPeriodsAndTheNextImportCompletesThem) {
  constexpr int kPeriods = 10000;  // three groups
  AddStations(1);
  AddVilles(1);
  WriteFile("grand.txt", DailyPeriods(QDate(2001, 1, 1), kPeriods));

  // The import is held still after its first group is committed, so that
  // the fault strikes in the middle of the next one, whatever the speed of
  // the machine.
  std::unique_ptr<QProcess> tool = StartImport({"tarifs", "grand.txt"});
  const pid_t pid = static_cast<pid_t>(tool->processId());
  long long committed = 0;
  while (tool->state() == QProcess::Running && (committed = db.Count("Tarifs")) == 0) QThread::msleep(2);
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  ASSERT_EQ(tool->state(), QProcess::Running) << "the import ended before the fault: " << Stderr(*tool);
  ASSERT_GT(committed, 0);

  GetParam().strike(db);
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  ASSERT_TRUE(tool->waitForFinished(60000)) << "the import hangs on a server that went away";
  const std::string err = Stderr(*tool);
  EXPECT_EQ(tool->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tool->exitCode(), 1) << err;
  EXPECT_EQ(err.rfind(kServerMessage, 0), 0u) << err;
  EXPECT_NE(err.find("Error de chargement du fichier grand.txt\nImport des Tarifs Terminé\n"), std::string::npos) << err;
  GetParam().mend();

  // The groups committed before the fault are there, and nothing else.
  const std::vector<std::string> kept = StartsInOrder();
  EXPECT_GE(static_cast<long long>(kept.size()), committed);
  EXPECT_LT(kept.size(), static_cast<size_t>(kPeriods));
  EXPECT_EQ(kept, FirstPeriods(kept.size()));

  // The same import again completes the table; an editor of this program reads it.
  std::unique_ptr<QProcess> again = StartImport({"tarifs", "grand.txt"});
  ASSERT_TRUE(again->waitForFinished(120000));
  EXPECT_EQ(again->exitCode(), 0) << Stderr(*again);
  EXPECT_EQ(StartsInOrder(), FirstPeriods(kPeriods));
  CTarifList list;
  EXPECT_TRUE(list.Load(1, 1)) << recorder.messages.join('\n').toStdString();
  EXPECT_EQ(list.GetSize(), kPeriods);
}

const MidImportFault kMidImportFaults[] = {
    {"ServerStopped", [](const TestDatabase&) { TestCluster().Halt(); }, [] { TestCluster().Resume(); }},
    // Every session on the database but the check's own: the import's, and
    // the one this program keeps idle between two operations.
    {"ConnectionCut",
     [](const TestDatabase& db) {
       db.Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
               "WHERE datname = current_database() AND pid <> pg_backend_pid()");
     },
     [] {}},
};

INSTANTIATE_TEST_SUITE_P(Faults, MidImportFaultTest, ::testing::ValuesIn(kMidImportFaults),
                         [](const ::testing::TestParamInfo<MidImportFault>& fault) { return std::string(fault.param.name); });

}  // namespace
