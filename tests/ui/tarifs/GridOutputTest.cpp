// The tariff grid's menu at the keyboard: « Imprimer la grille… » prints the
// period on display as a rate card, « Exporter les périodes… » writes the
// key's transfer file, which the import reads back to the same periods.

#include <gtest/gtest.h>

#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include "import/ImportCommands.h"
#include "platform/ui/FileDialog.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/tarifs/TarifsDialogDriver.h"
#include "ui/RateCard.h"

namespace {

using Ids = res::DlgTarifs;

class GridOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM');"
            "INSERT INTO Villes (Libelle) VALUES ('Paris'), ('Marseille');");
    CTarif first = MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250);
    first.Grille[2][47] = 100005;  // a stored price beyond the editor's range, Wednesday 04:30
    StoreTarif(first);
    StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 6, 3), 300));
  }
  // Opens the day area's menu with the menu key and chooses entry by its text,
  // with the arrow keys.
  static void Choose(TarifsDialogDriver& ui, const QString& entry) {
    ASSERT_TRUE(ui.TabTo(Ids::IDC_LUNDI));
    ui.Press(Qt::Key_Menu);
    QMenu* menu = PeriodEditorDriver::OpenMenu();
    ASSERT_NE(menu, nullptr);
    for (int step = 0; step < 8 && (!menu->activeAction() || menu->activeAction()->text() != entry); ++step)
      QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_NE(menu->activeAction(), nullptr);
    ASSERT_EQ(menu->activeAction()->text(), entry);
    QTest::keyClick(menu, Qt::Key_Return);
  }

  TestDatabase db;
  MessageRecorder messages;
  QTemporaryDir out;
};

TEST_F(GridOutput, PrintsThePeriodOnDisplayAsARateCard) {
  const QString pdf = out.filePath(QStringLiteral("grille.pdf"));
  int asked = 0;
  const ScopedPrinterChooser toPdf([&](QPrinter& printer, QWidget*) {
    ++asked;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  TarifsDialogDriver ui;  // on the first period, 08/01/2024
  Choose(ui, QStringLiteral("Imprimer la grille…"));
  ASSERT_EQ(asked, 1);
  const QString text = PdfText(pdf);
  for (const QString& expected :
       {QStringLiteral("Grille tarifaire"), QStringLiteral("Station : Radio Alizé"), QStringLiteral("Ville : Marseille"),
        QStringLiteral("Début : 08/01/2024"), QStringLiteral("Frais mise à l'antenne : 250"),
        RateCardValue(Price(0, 0), true), RateCardValue(Price(6, 47), true), QStringLiteral("1000,05")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  EXPECT_TRUE(messages.messages.isEmpty());
}

// While editing, what is stored is what prints: the entries wait for the edit to end.
TEST_F(GridOutput, NothingGoesOutOfAnEditInProgress) {
  int asked = 0;
  const ScopedPrinterChooser printer([&](QPrinter&, QWidget*) { return ++asked, false; });
  const ScopedSaveFileChooser saver([&](QWidget*, const QString&) { return ++asked, QString(); });
  TarifsDialogDriver ui;
  ASSERT_TRUE(ui.TabTo(Ids::IDC_MODIFIER));
  ui.Press(Qt::Key_Space);
  ASSERT_TRUE(ui.TabTo(Ids::IDC_LUNDI));
  ui.Press(Qt::Key_Menu);
  QMenu* menu = PeriodEditorDriver::OpenMenu();
  ASSERT_NE(menu, nullptr);
  for (QAction* action : menu->actions())
    if (action->text().endsWith(QStringLiteral("…"))) {
      EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
      action->trigger();
    }
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_EQ(asked, 0);
}

TEST_F(GridOutput, ExportsTheKeysPeriodsForTheImport) {
  const QString file = out.filePath(QStringLiteral("marseille.txt"));
  QString suggested;
  const ScopedSaveFileChooser saver([&](QWidget*, const QString& name) {
    suggested = name;
    return file;
  });
  {
    TarifsDialogDriver ui;
    Choose(ui, QStringLiteral("Exporter les périodes…"));
  }
  EXPECT_EQ(suggested, "tarifs-S1-V2.txt");
  ASSERT_EQ(messages.messages.size(), 1);
  EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("2 période(s) exportée(s) dans"))) << messages.messages[0].toStdString();

  const std::string before = db.Joined("SELECT hex(\"Binary\") || '/' || FraisAntenne FROM Tarifs ORDER BY DateDebut");
  db.Exec("DELETE FROM Tarifs");
  ASSERT_TRUE(ImportTariffFiles({CFilePath::FromQString(file)}));
  EXPECT_EQ(db.Joined("SELECT hex(\"Binary\") || '/' || FraisAntenne FROM Tarifs ORDER BY DateDebut"), before);
}

}  // namespace
