#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "db/Tables.h"
#include "model/Connection.h"
#include "platform/ui/FileDialog.h"
#include "tests/support/TestDatabase.h"
#include "ui/DlgImportTarifGlobal.h"

namespace {

// Two cities, two slot lines of format A (×1.5), and four dates in two
// periods (×1, then ×1.2): 3 stations × 2 cities = 6 blocks of 2 periods.
const char* const kGrid =
    "Tarifs Ondavera;;;\n"
    "1\nA;1,5\n-\n-\n"
    "2\n30\nAAAAAAAAAAAAAAAAAAAAA\nAAAAAAAAAAAAAAAAAAAAA\n-\n"
    "2\nP1;1\nP2;1,2\n-\n"
    "4\n01/09/2001;P1\n02/09/2001;P1\n03/09/2001;P2\n04/09/2001;P2\n-\n"
    "2\n1;Paris;10;20;30\n2;Lyon;11;21;31\n";

class ImportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('A'), ('B'), ('C')");
    db.Exec("INSERT INTO Villes (Libelle) VALUES ('Paris'), ('Lyon')");
  }
  CFilePath Write(const std::string& name, const std::string& text) {
    const std::string path = db.Folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return CFilePath::FromNative(path);
  }
  TestDatabase db;
  MessageRecorder recorder;
};

}  // namespace

TEST_F(ImportDialogTest, ImportTarifConvertsAndLoadsWithTheProgressBarEndingAt100) {
  const CFilePath csv = Write("grille.csv", kGrid);
  CDlgImportTarifGlobal dlg;
  dlg.Create();
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "IMPORT TARIF GLOBAL STATIONS/VILLES");
  EXPECT_FALSE(FindControl(dlg, IDOK)->isVisible());
  EXPECT_FALSE(FindControl(dlg, IDCANCEL)->isVisible());
  std::vector<int> seen;
  QObject::connect(dlg.m_progress, &QProgressBar::valueChanged, [&](int v) { seen.push_back(v); });
  ScopedFileChooser chooser([&] { return std::vector<CFilePath>{Write("autre.csv", "pas une grille\n"), csv}; });

  QTest::mouseClick(FindControl<QPushButton>(dlg, res::DlgImportTarifGlobal::IDC_IMPORT_TARIF), Qt::LeftButton);

  EXPECT_EQ(recorder.messages, QStringList("FIN TRANSFERT FICHIER GLOBAL TARIF EN EUROS"));
  EXPECT_EQ(seen, (std::vector<int>{5, 10, 15, 20, 30, 50, 58, 66, 75, 83, 91, 100}));
  EXPECT_EQ(db.Count("Tarifs"), 12);
  // Station 1 in Paris, Monday 05:00 of the second period: 10 × 1.5 × 100 × 1.2.
  EXPECT_EQ(db.Query("SELECT hex(substr(\"Binary\", 1, 4)) FROM Tarifs WHERE NrStation = 1 AND NrVille = 1 "
                     "AND DateDebut = '2001-09-03 00:00:00'"),
            "08070000");
  EXPECT_TRUE(std::ifstream(db.Folder() + "/grille.txt").good());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(dlg.isVisible());  // the dialog stays open for another import
}

// Another program reading the database in a transaction: the conversion
// reads, the loading cannot write. The engine's error is shown and the
// dialog stays usable.
TEST_F(ImportDialogTest, ADatabaseHeldByAnotherProgramShowsTheEngineError) {
  const CFilePath csv = Write("grille.csv", kGrid);
  CDlgImportTarifGlobal dlg;
  dlg.Create();
  dlg.show();
  ScopedFileChooser chooser([&] { return std::vector<CFilePath>{csv}; });
  {
    const ScopedBusyTimeout shortWait(kShortWaitMs);
    CDaoDatabase other;
    OpenDatabase(other, Access::Read);  // a reader holds its read until it closes
    CTblStations reading(&other);
    reading.Open();
    QTest::mouseClick(FindControl<QPushButton>(dlg, res::DlgImportTarifGlobal::IDC_IMPORT_TARIF), Qt::LeftButton);
  }
  EXPECT_EQ(recorder.messages, QStringList("SQLite,database is locked"));
  EXPECT_EQ(dlg.m_progress->value(), 50);
  EXPECT_EQ(db.Count("Tarifs"), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  recorder.messages.clear();
  QTest::mouseClick(FindControl<QPushButton>(dlg, res::DlgImportTarifGlobal::IDC_IMPORT_TARIF), Qt::LeftButton);
  EXPECT_EQ(recorder.messages, QStringList("FIN TRANSFERT FICHIER GLOBAL TARIF EN EUROS"));
  EXPECT_EQ(db.Count("Tarifs"), 12);
}

// The chosen file's name is carried as the file system's bytes: a grid whose
// name Windows-1252 cannot write is converted and loaded, its transfer file
// written beside it under the same name.
TEST_F(ImportDialogTest, AGridNamedOutsideTheCodePageIsImported) {
  const CFilePath csv = CFilePath::FromQString(QString::fromStdString(db.Folder()) + "/grille_ł_料金.csv");
  std::ofstream(csv.Native(), std::ios::binary) << kGrid;
  CDlgImportTarifGlobal dlg;
  dlg.Create();
  dlg.show();
  ScopedFileChooser chooser([&] { return std::vector<CFilePath>{csv}; });
  QTest::keyClick(FindControl<QPushButton>(dlg, res::DlgImportTarifGlobal::IDC_IMPORT_TARIF), Qt::Key_Space);
  EXPECT_EQ(recorder.messages, QStringList("FIN TRANSFERT FICHIER GLOBAL TARIF EN EUROS"));
  EXPECT_EQ(db.Count("Tarifs"), 12);
  EXPECT_TRUE(std::ifstream(db.Folder() + "/grille_ł_料金.txt").good());
}

TEST_F(ImportDialogTest, CancellingTheFileDialogDoesNothing) {
  CDlgImportTarifGlobal dlg;
  dlg.Create();
  dlg.show();
  ScopedFileChooser chooser([] { return std::vector<CFilePath>{}; });
  QTest::mouseClick(FindControl<QPushButton>(dlg, res::DlgImportTarifGlobal::IDC_IMPORT_TARIF), Qt::LeftButton);
  EXPECT_TRUE(recorder.messages.isEmpty());
  EXPECT_EQ(dlg.m_progress->value(), 0);
  EXPECT_EQ(db.Count("Tarifs"), 0);
}

TEST_F(ImportDialogTest, ABadGridShowsItsMessageThenTheConversionFailure) {
  const CFilePath csv = Write("grille.csv", "tarifs Ondavera\n");
  CDlgImportTarifGlobal dlg;
  dlg.Create();
  ScopedFileChooser chooser([&] { return std::vector<CFilePath>{csv}; });
  QTest::mouseClick(FindControl<QPushButton>(dlg, res::DlgImportTarifGlobal::IDC_IMPORT_TARIF), Qt::LeftButton);
  EXPECT_EQ(recorder.messages, QStringList({"Ouverture du fichier impossible!",
                                            "Problème de création fichier transfert tarif, vérifier votre fichier"}));
  EXPECT_EQ(db.Count("Tarifs"), 0);
}
