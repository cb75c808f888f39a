// kestrane-import as a process: exit status and the message lines on stderr.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <QDate>
#include <QProcess>
#include <cstring>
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

// Input that is not what it should be, through the tool as a user runs it:
// a clear French message, exit status 1, and nothing written that should not
// be (periods before the damage stay, as after any failed file).
TEST_F(ImportToolTest, BadInputEndsWithAClearMessage) {
  AddStations(1);
  AddVilles(2);
  db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Ensemble')");
  ASSERT_EQ(mkdir((db.Folder() + "/dossier").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((db.Folder() + "/dossier.csv").c_str(), 0700), 0);
  const std::string period = PeriodText("01/09/2001", 1, "");
  const std::string tarif = "1\n1\n2\n" + period + PeriodText("01/10/2001", 2, nullptr);
  const std::string grp = "1\n1\n1\n2\n" + PeriodText("01/09/2001", 1, nullptr) + PeriodText("01/10/2001", 2, nullptr);
  const std::string tenMegabytes(10 << 20, 'x');
  const std::string tooLong((16 << 20) + 1, '\0');
  const std::string csv = GridCsv().Text();
  const std::string csvCut = csv.substr(0, csv.find("02/09/2001") + 8);  // inside the second date line
  const QString tooLongMessage = "Ligne trop longue (plus de 16 Mo), import abandonné!";
  const QString tarifsEnd = "Import des Tarifs Terminé\n", grpsEnd = "Import des Grps Terminé\n";
  const QString noTransfer = "Problème de création fichier transfert tarif, vérifier votre fichier\n";
  struct Case {
    const char* what;
    const char* command;
    const char* name;  // written with content, but for a device, a folder and a missing file
    std::string content;
    int status;
    QString err;
    long long tarifs, grps;
  } cases[] = {
      {"a 10 MB date line", "tarifs", "long.txt", "1\n1\n2\n" + period + tenMegabytes + "\n", 1,
       "Date invalide, import abandonné!\nError de chargement du fichier long.txt\n" + tarifsEnd, 1, 0},
      {"a line beyond 16 MiB", "tarifs", "enorme.txt", "1\n1\n2\n" + period + "01/10/2001\n" + tooLong, 1,
       tooLongMessage + "\nError de chargement du fichier enorme.txt\n" + tarifsEnd, 1, 0},
      {"a device that never ends a line", "tarifs", "/dev/zero", "", 1,
       tooLongMessage + "\nError de chargement du fichier /dev/zero\n" + tarifsEnd, 0, 0},
      {"a GRP line beyond 16 MiB", "grps", "enorme.txt", "1\n1\n1\n1\n01/09/2001\n" + tooLong, 1,
       tooLongMessage + "\nError de chargement du fichier enorme.txt\n" + grpsEnd, 0, 0},
      {"a grid line beyond 16 MiB", "grille-euro", "grille_enorme.csv", csv.substr(0, csv.find("Villes")) + tooLong, 1,
       "5%\n10%\n15%\n" + tooLongMessage + "\n" + noTransfer, 0, 0},
      {"a 10 MB grid header", "grille-euro", "grille_longue.csv", tenMegabytes + "\n" + csv, 1,
       "Ouverture du fichier impossible!\n" + noTransfer, 0, 0},
      {"a NUL byte before a date", "tarifs", "nul.txt", "1\n1\n2\n" + period + std::string(1, '\0') + tarif.substr(tarif.find("01/10")), 1,
       "Date invalide, import abandonné!\nError de chargement du fichier nul.txt\n" + tarifsEnd, 1, 0},
      {"NUL bytes in a GRP file's station line", "grps", "nul.txt", std::string(3, '\0') + "1\n" + grp.substr(2), 1,
       "Valeur incorrecte ligne 1, import abandonné! / ???1\nError de chargement du fichier nul.txt\n" + grpsEnd, 0, 0},
      {"a folder", "tarifs", "dossier", "", 1,
       "Ouverture du fichier impossible!\nError de chargement du fichier dossier\n" + tarifsEnd, 0, 0},
      {"a folder as a GRP file", "grps", "dossier", "", 1,
       "Ouverture du fichier impossible!\nError de chargement du fichier dossier\n" + grpsEnd, 0, 0},
      {"a folder as a grid", "grille-euro", "dossier.csv", "", 1, "Ouverture du fichier impossible!\n" + noTransfer,
       0, 0},
      {"a name outside Windows-1252", "tarifs", "tarif_ł.txt", tarif, 0, tarifsEnd, 2, 0},
      {"a GRP file named outside Windows-1252", "grps", "料金.txt", grp, 0, grpsEnd, 0, 2},
      {"a missing file named outside Windows-1252", "tarifs", "absent_料金.txt", "", 1,
       "Ouverture du fichier impossible!\nError de chargement du fichier absent_??.txt\n" + tarifsEnd, 0, 0},
      {"a tariff file cut inside its last line", "tarifs", "coupe.txt", tarif.substr(0, tarif.size() - 40), 1,
       "Invalid fin du fichier!\nError de chargement du fichier coupe.txt\n" + tarifsEnd, 1, 0},
      {"a GRP file cut inside its last line", "grps", "coupé_ł.txt", grp.substr(0, grp.size() - 40), 1,
       "Invalid fin du fichier!\nError de chargement du fichier coupé_?.txt\n" + grpsEnd, 0, 1},
      {"a grid cut inside a line", "grille-euro", "grille_coupee.csv", csvCut, 1,
       "5%\n10%\n15%\nLigne date incorrecte\n" + noTransfer, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.Exec("DELETE FROM Tarifs");
    db.Exec("DELETE FROM Grp");
    const bool device = c.name[0] == '/';
    const bool folder = std::string(c.name).starts_with("dossier");
    const bool missing = std::string(c.name).starts_with("absent");
    if (!device && !folder && !missing) WriteFile(c.name, c.content);
    EXPECT_EQ(Run({c.command, QString::fromUtf8(c.name)}), std::make_pair(c.status, c.err));
    EXPECT_EQ(db.Count("Tarifs"), c.tarifs);
    EXPECT_EQ(db.Count("Grp"), c.grps);
    if (c.command == std::string("grille-euro")) {  // a failed conversion writes no transfer file
      const std::string transfer = std::string(c.name).substr(0, std::strlen(c.name) - 3) + "txt";
      EXPECT_FALSE(std::filesystem::exists(db.Folder() + "/" + transfer)) << transfer;
    }
  }
}

// Reading stops at the line limit: a device without line ends costs the
// tool a bounded buffer, not all the memory there is.
TEST_F(ImportToolTest, AnEndlessLineIsReadInBoundedMemory) {
  EXPECT_EQ(Run({"tarifs", "/dev/zero"}).first, 1);
  rusage children{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LT(children.ru_maxrss, 200 * 1024) << "kB";  // the largest child so far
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
