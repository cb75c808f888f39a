// kestrane-import as a process: exit status and the message lines on stderr.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <QDate>
#include <QProcess>
#include <filesystem>
#include <set>

#include "tests/import/ImportFixture.h"

namespace {

class ImportToolTest : public ImportTest {
 protected:
  explicit ImportToolTest(TestEngine engine = EngineOfThisRun()) : ImportTest(engine) {}
  // Starts the tool in the database's folder, on the database, without waiting for it.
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

// GRP files: one station, city and target each.
class GrpToolTest : public ImportToolTest {
 protected:
  explicit GrpToolTest(TestEngine engine = EngineOfThisRun()) : ImportToolTest(engine) {}
  void SetUp() override {
    AddStations(1);
    db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Ensemble')");
  }
  // Cities 1..count at once.
  void AddManyVilles(int count) {
    db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
            ") INSERT INTO Villes (Libelle) SELECT 'Ville ' || i FROM n");
  }
  static std::string Date(int period) {
    const QDate d = QDate(2001, 1, 1).addMonths(period);
    return QString::asprintf("%2d/%2d/%4d", d.day(), d.month(), d.year()).toStdString();
  }
  // Files g0000.txt… for cities 1..files, each with `periods` periods a month
  // apart; returns their names, in the order they are given to the tool.
  QStringList WriteGrpFiles(int files, int periods) {
    QStringList names;
    for (int f = 0; f < files; ++f) {
      std::string text = "1\n" + std::to_string(f + 1) + "\n1\n" + std::to_string(periods) + "\n";
      for (int p = 0; p < periods; ++p) text += PeriodText(Date(p), f, nullptr);
      const QString name = QString::asprintf("g%04d.txt", f);
      WriteFile(name.toStdString(), text);
      names << name;
    }
    return names;
  }
  // "<NrVille>:<DateDebut>" of every row, in the order they were written.
  std::vector<std::string> Written() const {
    std::vector<std::string> rows;
    const QString all = QString::fromStdString(db.Joined("SELECT NrVille || ':' || DateDebut FROM Grp ORDER BY rowid", "|"));
    for (const QString& row : all.split('|', Qt::SkipEmptyParts)) rows.push_back(row.toStdString());
    return rows;
  }
  // The rows a run of files writes, in file order.
  static std::vector<std::string> Expected(int files, int periods) {
    std::vector<std::string> rows;
    for (int f = 0; f < files; ++f)
      for (int p = 0; p < periods; ++p)
        rows.push_back(std::to_string(f + 1) + ":" + QDate(2001, 1, 1).addMonths(p).toString("yyyy-MM-dd").toStdString() + " 00:00:00");
    return rows;
  }
};

TEST_F(GrpToolTest, ExitStatusTellsWhetherEveryFileLoaded) {
  AddVilles(1);
  WriteFile("bon.txt", "1\n1\n1\n1\n" + PeriodText("01/09/2001", 1, nullptr));
  WriteFile("mauvais.txt", "1\n1\n7\n0\n");
  EXPECT_EQ(Run({"grps", "bon.txt"}), std::make_pair(0, QString("Import des Grps Terminé\n")));
  EXPECT_EQ(Run({"grps", "mauvais.txt", "bon.txt"}),
            std::make_pair(1, QString("Numero de la Cible invalide, import abandonné!\n"
                                      "Error de chargement du fichier mauvais.txt\n"
                                      "Import des Grps Terminé\n")));
  EXPECT_EQ(Run({"grps", "absent.txt"}),
            std::make_pair(1, QString("Ouverture du fichier impossible!\n"
                                      "Error de chargement du fichier absent.txt\n"
                                      "Import des Grps Terminé\n")));
  EXPECT_EQ(Run({"grps"}).first, 2);
  EXPECT_EQ(db.Count("Grp"), 1);
}

// The file's own disk (the server's is the server's).
class GrpToolOnFile : public GrpToolTest {
 protected:
  GrpToolOnFile() : GrpToolTest(TestEngine::File) {}
};

// A nearly full disk: the file cannot grow by more than about 250 periods,
// and the whole run is one group, so the failure comes when it is committed,
// long after most files were read and reported nothing. The periods that fit
// stay, from the first file on; every file not written in full is named,
// whichever file the tool was reading when the disk filled; none that loaded
// is.
TEST_F(GrpToolOnFile, ANearlyFullDiskNamesEveryFileNotWrittenInFull) {
  constexpr int kFiles = 300, kPeriods = 4;
  AddManyVilles(kFiles);
  const QStringList names = WriteGrpFiles(kFiles, kPeriods);
  const rlim_t limit = static_cast<rlim_t>(std::filesystem::file_size(db.Path()) + 200 * 1024);
  QProcess tool;
  tool.setChildProcessModifier([limit] {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing the tool
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
  });
  Start(tool, QStringList{"grps"} + names);
  ASSERT_TRUE(tool.waitForFinished(60000));

  EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tool.exitCode(), 1);
  QStringList messages = QString::fromUtf8(tool.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(messages.size(), 3);
  EXPECT_TRUE(messages.front().startsWith("SQLite,")) << messages.front().toStdString();
  EXPECT_EQ(messages.back(), "Import des Grps Terminé");
  std::set<int> named;
  for (const QString& m : messages.mid(1, messages.size() - 2)) {
    ASSERT_TRUE(m.startsWith("Error de chargement du fichier g")) << m.toStdString();
    named.insert(m.mid(32, 4).toInt());
  }
  EXPECT_EQ(db.Query("PRAGMA integrity_check"), "ok");
  const std::vector<std::string> rows = Written();
  const std::vector<std::string> all = Expected(kFiles, kPeriods);
  EXPECT_GT(rows.size(), 50u);
  EXPECT_LT(rows.size(), all.size());
  EXPECT_TRUE(std::equal(rows.begin(), rows.end(), all.begin())) << rows.size() << " rows";
  std::set<int> incomplete;
  for (int f = 0; f < kFiles; ++f)
    if (rows.size() < static_cast<size_t>((f + 1) * kPeriods)) incomplete.insert(f);
  EXPECT_EQ(named, incomplete);
}

}  // namespace
