// kestrane-import as a process: exit status and the message lines on stderr.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <QDate>
#include <QProcess>
#include <QThread>
#include <filesystem>

#include "model/Tarif.h"
#include "tests/import/ImportFixture.h"

namespace {

class ImportToolTest : public ImportTest {
 protected:
  explicit ImportToolTest(TestEngine engine = EngineOfThisRun()) : ImportTest(engine) {}
  // Starts the tool in the database's folder, on the database.
  void Start(QProcess& tool, const QStringList& arguments) {
    tool.setWorkingDirectory(QString::fromStdString(db.Folder()));
    tool.setProcessEnvironment(db.ProgramEnvironment());
    tool.start(KESTRANE_IMPORT_TOOL, arguments);
  }
  // Runs the tool; returns its exit status and stderr.
  std::pair<int, QString> Run(const QStringList& arguments) {
    QProcess tool;
    Start(tool, arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
  }
};

TEST_F(ImportToolTest, ExitStatusTellsWhetherEveryFileLoaded) {
  AddStations(1);
  AddVilles(1);
  WriteFile("bon.txt", "1\n1\n1\n" + PeriodText("01/09/2001", 1));
  WriteFile("mauvais.txt", "1\n999\n0\n");

  EXPECT_EQ(Run({"tarifs", "bon.txt"}), std::make_pair(0, QString("Import des Tarifs Terminé\n")));
  EXPECT_EQ(Run({"tarifs", "mauvais.txt", "bon.txt"}),
            std::make_pair(1, QString("Numero de la Ville invalide, import abandonné! / NrVille = 999\n"
                                      "Error de chargement du fichier mauvais.txt\n"
                                      "Import des Tarifs Terminé\n")));
  EXPECT_EQ(Run({"grille-euro", "grille.CSV"}).second,
            "Fichier non csv !!!\nProblème de création fichier transfert tarif, vérifier votre fichier\n");
  EXPECT_EQ(Run({"tarifs"}).first, 2);
  EXPECT_EQ(Run({"importer", "x"}).first, 2);
  EXPECT_EQ(Run({"--help"}).first, 0);
  EXPECT_EQ(Run({"--database"}).first, 2);
  EXPECT_EQ(Run({"--database", "mysql://db/ondavera", "tarifs", "bon.txt"}),
            std::make_pair(2, QString("kestrane-import: ") + kUnknownDatabaseMessage + "\n"));
  EXPECT_EQ(db.Count("Tarifs"), 1);
}

// --database wins over KESTRANE_DATABASE: the tool imports into the database
// the option names, whatever the environment says. A value that names no
// database stops the tool with exit status 2 and a French message, before
// any file is read.
TEST_F(ImportToolTest, TheDatabaseOptionWinsOverTheEnvironment) {
  AddStations(1);
  AddVilles(1);
  WriteFile("bon.txt", "1\n1\n1\n" + PeriodText("01/09/2001", 1));
  QProcessEnvironment environment = db.ProgramEnvironment();
  environment.insert(kDatabaseEnvironmentVariable, "mysql://nowhere/at-all");
  auto run = [&](const QStringList& arguments) {
    QProcess tool;
    tool.setWorkingDirectory(QString::fromStdString(db.Folder()));
    tool.setProcessEnvironment(environment);
    tool.start(KESTRANE_IMPORT_TOOL, arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    return std::make_pair(tool.exitCode(), QString::fromUtf8(tool.readAllStandardError()));
  };
  const QString unknown = QString("kestrane-import: ") + kUnknownDatabaseMessage + "\n";
  EXPECT_EQ(run({"tarifs", "bon.txt"}), std::make_pair(2, unknown));
  EXPECT_EQ(run({"--database", "host=db colour=blue", "tarifs", "bon.txt"}), std::make_pair(2, unknown));
  EXPECT_EQ(Rows(), 0);
  const auto [status, errors] = run({"--database", QString::fromStdString(db.Name().Text()), "tarifs", "bon.txt"});
  EXPECT_EQ(status, 0) << errors.toStdString();
  EXPECT_EQ(Rows(), 1);
}

class ImportToolOnFile : public ImportToolTest {
 protected:
  ImportToolOnFile() : ImportToolTest(TestEngine::File) {}
};

// A nearly full disk: the database file cannot grow by more than about a
// hundred periods. The periods that fit stay written, from the file's first
// on, although the failure came at a commit of all 800 at once.
TEST_F(ImportToolOnFile, ANearlyFullDiskKeepsThePeriodsThatFit) {
  constexpr int kPeriods = 800;
  const QDate first(2001, 1, 1);
  std::string file = "1\n1\n" + std::to_string(kPeriods) + "\n";
  for (int i = 0; i < kPeriods; ++i) {
    const QDate d = first.addDays(i);
    file += PeriodText(QString::asprintf("%2d/%2d/%4d", d.day(), d.month(), d.year()).toStdString(), i);
  }
  AddStations(1);
  AddVilles(1);
  WriteFile("grand.txt", file);
  const rlim_t limit = static_cast<rlim_t>(std::filesystem::file_size(db.Path()) + 200 * 1024);

  QProcess tool;
  tool.setWorkingDirectory(QString::fromStdString(db.Folder()));
  tool.setProcessEnvironment(db.ProgramEnvironment());
  tool.setChildProcessModifier([limit] {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing the tool
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
  });
  tool.start(KESTRANE_IMPORT_TOOL, {"tarifs", "grand.txt"});
  ASSERT_TRUE(tool.waitForFinished(60000));

  EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tool.exitCode(), 1);
  const QStringList messages = QString::fromUtf8(tool.readAllStandardError()).split('\n');
  ASSERT_EQ(messages.size(), 4);
  EXPECT_TRUE(messages[0].startsWith("SQLite,")) << messages[0].toStdString();
  EXPECT_EQ(messages.mid(1), (QStringList{"Error de chargement du fichier grand.txt", "Import des Tarifs Terminé", ""}));
  EXPECT_EQ(db.Query("PRAGMA integrity_check"), "ok");
  const long long rows = Rows();
  EXPECT_GT(rows, 50);
  EXPECT_LT(rows, kPeriods);
  const std::string last = first.addDays(static_cast<int>(rows) - 1).toString("yyyy-MM-dd").toStdString();
  EXPECT_EQ(db.Query("SELECT count(DISTINCT DateDebut) || ' ' || min(DateDebut) || ' ' || max(DateDebut) FROM Tarifs"),
            std::to_string(rows) + " 2001-01-01 00:00:00 " + last + " 00:00:00");
  EXPECT_EQ(Price(1, 1, last, 0, 0), rows - 1);
}

}  // namespace
