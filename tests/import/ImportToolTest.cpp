// kestrane-import as a process: exit status and the message lines on stderr.

#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QThread>

#include "model/Tarif.h"
#include "tests/import/ImportFixture.h"

namespace {

class ImportToolTest : public ImportTest {
 protected:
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
  AddStations(1);
  AddVilles(1);
  WriteFile("grand.txt", DailyPeriods(first, kPeriods));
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

}  // namespace
