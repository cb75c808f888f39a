// kestrane-import as a process: exit status and the message lines on stderr.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <set>

#include "model/Grp.h"
#include "model/Tarif.h"
#include "tests/import/ImportFixture.h"

namespace {

class ImportToolTest : public ImportTest {
 protected:
  // Starts the tool in the database's folder without waiting for it.
  void Start(QProcess& tool, const QStringList& arguments) {
    tool.setWorkingDirectory(QString::fromStdString(db.Folder()));
    tool.start(KESTRANE_IMPORT_TOOL, arguments);
  }
  // Runs the tool in the database's folder; returns its exit status and stderr.
  std::pair<int, QString> Run(const QStringList& arguments) {
    QProcess tool;
    tool.setWorkingDirectory(QString::fromStdString(db.Folder()));
    tool.start(KESTRANE_IMPORT_TOOL, arguments);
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

// However the import is stopped, even by kill -9, the database stays intact
// and holds the periods of the file's beginning, in file order: never a hole.
// And Kestrane can use it at once: a kill in the middle of a group leaves the
// engine's journal beside the file, which the next read must roll back.
TEST_F(ImportToolTest, AKilledImportLeavesAnIntactPrefixOfThePeriods) {
  constexpr int kPeriods = 10000;
  const QDate first(2001, 1, 1);
  std::string file = "1\n1\n" + std::to_string(kPeriods) + "\n";
  for (int i = 0; i < kPeriods; ++i) {
    const QDate d = first.addDays(i);
    file += PeriodText(QString::asprintf("%2d/%2d/%4d", d.day(), d.month(), d.year()).toStdString(), i);
  }
  AddStations(1);
  AddVilles(1);
  WriteFile("grand.txt", file);
  for (int delayMs : {100, 450, 900}) {
    db.Exec("DELETE FROM Tarifs");
    QProcess tool;
    tool.setWorkingDirectory(QString::fromStdString(db.Folder()));
    tool.start(KESTRANE_IMPORT_TOOL, {"tarifs", "grand.txt"});
    ASSERT_TRUE(tool.waitForStarted());
    QThread::msleep(static_cast<unsigned long>(delayMs));
    tool.kill();  // SIGKILL
    tool.waitForFinished();

    // First what an editor does on opening, before anything else touches the file.
    CTarifList periods;
    ASSERT_TRUE(periods.Load(1, 1)) << delayMs << ": " << recorder.messages.join('\n').toStdString();
    const long long rows = periods.GetSize();
    EXPECT_EQ(db.Query("PRAGMA integrity_check"), "ok") << delayMs;
    EXPECT_EQ(Rows(), rows) << delayMs;
    const std::string last = first.addDays(static_cast<int>(std::max(rows, 1LL)) - 1).toString("yyyy-MM-dd").toStdString();
    // Exactly the first `rows` periods: one row per date from the first on, none after.
    EXPECT_EQ(db.Query("SELECT count(DISTINCT DateDebut) FROM Tarifs"), std::to_string(rows)) << delayMs;
    if (rows > 0) {
      EXPECT_EQ(periods[0].DateDebut, COleDateTime(2001, 1, 1)) << delayMs;
      EXPECT_EQ(db.Query("SELECT max(DateDebut) FROM Tarifs"), last + " 00:00:00") << delayMs;
      // Period i carries base price i in Monday's first slot.
      EXPECT_EQ(Price(1, 1, last, 0, 0), rows - 1) << delayMs;
    }

    // Then the import again: it replaces the prefix and adds the rest.
    EXPECT_EQ(Run({"tarifs", "grand.txt"}), std::make_pair(0, QString("Import des Tarifs Terminé\n"))) << delayMs;
    EXPECT_EQ(Rows(), kPeriods) << delayMs;
    if (rows > 0) {
      EXPECT_EQ(Price(1, 1, last, 0, 0), rows - 1) << delayMs;
    }
  }
  EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
}

// A nearly full disk: the database file cannot grow by more than about a
// hundred periods. The periods that fit stay written, from the file's first
// on, although the failure came at a commit of all 800 at once.
TEST_F(ImportToolTest, ANearlyFullDiskKeepsThePeriodsThatFit) {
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

// GRP files: one station, city and target each.
class GrpToolTest : public ImportToolTest {
 protected:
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
    const QString all = QString::fromStdString(
        db.Query("SELECT group_concat(NrVille || ':' || DateDebut, '|') FROM (SELECT * FROM Grp ORDER BY rowid)"));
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

// Thousands of files go through one connection, committed in groups: a kill
// -9 at any moment leaves an intact database holding the first periods in
// the order the files were given, which Kestrane reads at once; the import
// run again completes it.
TEST_F(GrpToolTest, AKilledImportLeavesAPrefixOfThePeriodsInFileOrder) {
  constexpr int kFiles = 3000, kPeriods = 4;
  AddManyVilles(kFiles);
  const QStringList arguments = QStringList{"grps"} + WriteGrpFiles(kFiles, kPeriods);
  const std::vector<std::string> all = Expected(kFiles, kPeriods);
  // How long a whole run takes here, to kill the next ones part of the way.
  QElapsedTimer timer;
  timer.start();
  ASSERT_EQ(Run(arguments), std::make_pair(0, QString("Import des Grps Terminé\n")));
  const qint64 wholeMs = timer.elapsed();
  ASSERT_EQ(Written(), all);
  for (int percent : {25, 55, 85}) {
    db.Exec("DELETE FROM Grp");
    QProcess tool;
    Start(tool, arguments);
    ASSERT_TRUE(tool.waitForStarted());
    QThread::msleep(static_cast<unsigned long>(wholeMs * percent / 100));
    tool.kill();  // SIGKILL
    tool.waitForFinished();

    CGrpList periods;  // what the editor reads on opening, before anything else touches the file
    ASSERT_TRUE(periods.Load(1, 1, 1)) << percent << ": " << recorder.messages.join('\n').toStdString();
    EXPECT_EQ(db.Query("PRAGMA integrity_check"), "ok") << percent;
    const std::vector<std::string> rows = Written();
    ASSERT_LE(rows.size(), all.size()) << percent;
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), all.begin())) << percent << ": " << rows.size() << " rows";

    EXPECT_EQ(Run(arguments), std::make_pair(0, QString("Import des Grps Terminé\n"))) << percent;
    EXPECT_EQ(Written(), all) << percent;
  }
  EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
}

// A nearly full disk: the file cannot grow by more than about 250 periods,
// and the whole run is one group, so the failure comes when it is committed,
// long after most files were read and reported nothing. The periods that fit stay, from the first
// file on; every file not written in full is named, whichever file the
// tool was reading when the disk filled; none that loaded is.
TEST_F(GrpToolTest, ANearlyFullDiskNamesEveryFileNotWrittenInFull) {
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
