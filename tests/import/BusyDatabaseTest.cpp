// Another program holds the database while an import writes: the import
// shows the engine's error ("%s,%s"), the file counts as failed, what was
// committed before stays, and the program goes on, never crashes.
// Both the functions behind the "Import" menu commands and kestrane-import;
// on a file held by another program's transaction, and on a server where
// another Kestrane writer holds the database.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "import/ImportCommands.h"
#include "tests/import/ImportFixture.h"

namespace {

class BusyDatabaseTest : public ImportTest, public ::testing::WithParamInterface<Holder> {
 protected:
  BusyDatabaseTest() : ImportTest(GetParam().engine), m_locked(db.LockedMessage()) {}
  void SetUp() override {
    AddStations(3);
    AddVilles(2);
  }
  std::string Period(const std::string& date, long long base) { return "1\n2\n1\n" + PeriodText(date, base); }
  QString Failed(const CFilePath& path) { return "Error de chargement du fichier " + path.ToQString(); }
  // The conversion of a global grid reads the city numbers: a program that
  // keeps Kestrane from reading stops it there, another one only the loading.
  // Either way the user is shown the database's message alone: the grid
  // itself is fine, and nothing tells them to check it.
  QStringList GridFailure() const { return {m_locked}; }
  std::vector<int> GridProgress() const {
    if (GetParam().blocksReaders) return {5, 10, 15, 20};
    return {5, 10, 15, 20, 30, 50};
  }
  const QString m_locked;  // the engine's message for a database another writer holds
};

TEST_P(BusyDatabaseTest, TariffFilesFailWithTheEngineErrorAndWhatWasImportedBeforeStays) {
  const CFilePath before = WriteFile("avant.txt", Period("01/09/2001", 1));
  const CFilePath a = WriteFile("a.txt", Period("01/10/2001", 2));
  const CFilePath b = WriteFile("b.txt", Period("01/11/2001", 3));
  ASSERT_TRUE(ImportTariffFiles({before}));
  recorder.messages.clear();
  {
    OtherProgram other(db, GetParam());
    EXPECT_FALSE(ImportTariffFiles({a, b}));
  }
  EXPECT_EQ(recorder.messages, (QStringList{m_locked, Failed(a), m_locked, Failed(b), "Import des Tarifs Terminé"}));
  EXPECT_EQ(db.Joined("SELECT DateDebut FROM Tarifs"), "2001-09-01 00:00:00");

  // Nothing of the failed import holds the file afterwards.
  recorder.messages.clear();
  EXPECT_TRUE(ImportTariffFiles({a}));
  EXPECT_EQ(Rows(), 2);
}

TEST_P(BusyDatabaseTest, GrpFilesFailWithTheEngineErrorAndWhatWasImportedBeforeStays) {
  db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Ensemble')");
  const auto grp = [this](const std::string& name, const std::string& date) {
    return WriteFile(name, "1\n2\n1\n1\n" + PeriodText(date, 1, nullptr));
  };
  const CFilePath before = grp("avant.txt", "01/09/2001");
  const CFilePath a = grp("a.txt", "01/10/2001");
  const CFilePath b = grp("b.txt", "01/11/2001");
  ASSERT_TRUE(ImportGrpFiles({before}));
  recorder.messages.clear();
  {
    OtherProgram other(db, GetParam());
    EXPECT_FALSE(ImportGrpFiles({a, b}));
  }
  EXPECT_EQ(recorder.messages, (QStringList{m_locked, Failed(a), m_locked, Failed(b), "Import des Grps Terminé"}));
  EXPECT_EQ(db.Joined("SELECT DateDebut FROM Grp"), "2001-09-01 00:00:00");

  recorder.messages.clear();
  EXPECT_TRUE(ImportGrpFiles({a, b}));
  EXPECT_EQ(db.Count("Grp"), 3);
}

TEST_P(BusyDatabaseTest, GlobalGridFailsWithTheEngineErrorAfterItsConversion) {
  const CFilePath csv = WriteFile("grille.csv", GridCsv().Text());
  ASSERT_TRUE(ImportGlobalTariffGrid(csv, nullptr));  // 12 rows, rewritten below
  db.Exec("UPDATE Tarifs SET FraisAntenne = 7");
  recorder.messages.clear();
  ProgressRecorder progress;
  {
    OtherProgram other(db, GetParam());
    EXPECT_FALSE(ImportGlobalTariffGrid(csv, &progress));
  }
  EXPECT_EQ(recorder.messages, GridFailure());
  EXPECT_EQ(progress.positions, GridProgress());
  EXPECT_EQ(Rows(), 12);
  EXPECT_EQ(db.Joined("SELECT DISTINCT FraisAntenne FROM Tarifs"), "7");
}

// kestrane-import: the messages on stderr and exit status 1. The tariff
// command reads its second file from a pipe, so that the other program takes
// the database after the first file is committed and before the second one.
TEST_P(BusyDatabaseTest, TheToolReportsTheEngineErrorAndExitsWith1) {
  WriteFile("avant.txt", Period("01/09/2001", 1));
  WriteFile("b.txt", Period("01/11/2001", 3));
  const std::string pipe = db.Folder() + "/a.txt";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  QProcess tool;
  tool.setWorkingDirectory(QString::fromStdString(db.Folder()));
  tool.setProcessEnvironment(db.ProgramEnvironment());
  tool.start(KESTRANE_IMPORT_TOOL, {"tarifs", "avant.txt", "a.txt", "b.txt"});
  // The pipe opens once the tool reads it, that is after the first file.
  int fd = -1;
  QElapsedTimer waited;
  waited.start();
  while ((fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && waited.elapsed() < 30000) QThread::msleep(10);
  ASSERT_GE(fd, 0) << "the tool never read the second file";
  {
    OtherProgram other(db, GetParam());
    const std::string second = Period("01/10/2001", 2);
    EXPECT_EQ(write(fd, second.data(), second.size()), static_cast<ssize_t>(second.size()));
    close(fd);
    ASSERT_TRUE(tool.waitForFinished(60000));
  }
  EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tool.exitCode(), 1);
  EXPECT_EQ(QString::fromUtf8(tool.readAllStandardError()),
            m_locked + "\nError de chargement du fichier a.txt\n" + m_locked +
                "\nError de chargement du fichier b.txt\nImport des Tarifs Terminé\n");
  EXPECT_EQ(db.Joined("SELECT DateDebut FROM Tarifs"), "2001-09-01 00:00:00");

  WriteFile("grille.csv", GridCsv().Text());
  {
    OtherProgram other(db, GetParam());
    tool.start(KESTRANE_IMPORT_TOOL, {"grille-euro", "grille.csv"});
    ASSERT_TRUE(tool.waitForFinished(60000));
  }
  EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tool.exitCode(), 1);
  QString shown;
  for (int percent : GridProgress()) shown += QString::number(percent) + "%\n";
  EXPECT_EQ(QString::fromUtf8(tool.readAllStandardError()), shown + GridFailure().join('\n') + "\n");
  EXPECT_EQ(Rows(), 1);
}

INSTANTIATE_TEST_SUITE_P(OnFile, BusyDatabaseTest, ::testing::ValuesIn(kHolders), HolderName);
INSTANTIATE_TEST_SUITE_P(OnServer, BusyDatabaseTest, ::testing::Values(kServerWriter), HolderName);

}  // namespace
