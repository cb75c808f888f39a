// kestrane-import as a process: exit status and the message lines on stderr.

#include <gtest/gtest.h>

#include <QProcess>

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

}  // namespace
