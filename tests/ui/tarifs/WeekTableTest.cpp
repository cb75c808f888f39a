// The week table of a period: blocks pasted from a spreadsheet, filled,
// raised by a percentage, undone and redone, checked as the fields check
// their values, and given back to the edit for "Mémoriser".
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "tests/support/TestDatabase.h"
#include "tests/ui/tarifs/TarifsDialogDriver.h"
#include "ui/WeekTable.h"

namespace {

using Ids = res::DlgTarifs;

TEST(WeekTableText, ReadsWhatASpreadsheetCopies) {
  QString error;
  const auto block = TextToBlock(QString::fromUtf8("2 500\t2\u00A0600\r\n700\t\r\n"), error);
  ASSERT_TRUE(block) << error.toStdString();
  EXPECT_EQ(*block, (CValueBlock{{2500, 2600}, {700, 0}}));
  EXPECT_EQ(BlockToText(*block), "2500\t2600\n700\t0\n");
  const struct {
    const char* text;
    const char* error;
  } refused[] = {{"1.200", "ligne 1, cellule 1 : « 1.200 » n'est pas un nombre entier"},
                 {"5\t-40", "ligne 1, cellule 2 : « -40 » n'est pas un nombre entier"},
                 {"1\n1e3", "ligne 2, cellule 1 : « 1e3 » n'est pas un nombre entier"},
                 {"abc", "ligne 1, cellule 1 : « abc » n'est pas un nombre entier"},
                 {"99999999999", "ligne 1, cellule 1 : « 99999999999 » n'est pas un nombre entier"},
                 {"", "rien à coller"}};
  for (const auto& r : refused) {
    EXPECT_FALSE(TextToBlock(QString::fromUtf8(r.text), error)) << r.text;
    EXPECT_EQ(error.toStdString(), r.error);
  }
}

class WeekTable : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('Horizon FM'); INSERT INTO Villes (Libelle) VALUES ('Paris');");
    CTarif p = MakeTarif(1, 1, COleDateTime(2025, 9, 1), 335);
    p.Grille[6][47] = 100000;  // a price the global import stored, beyond what a user types
    StoreTarif(p);
  }
  // Ctrl+T from the editor: the table it opened.
  CWeekTableDlg* OpenTable(TarifsDialogDriver& ui) {
    ui.Press(Qt::Key_T, Qt::ControlModifier);
    auto* table = ui.dlg().findChild<CWeekTableDlg*>();
    if (table) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(table));
    }
    return table;
  }
  static void Select(CWeekTableDlg& t, int day, int slot, int days = 1, int halfHours = 1) {
    QAbstractItemModel* model = t.Table()->model();
    t.Table()->selectionModel()->setCurrentIndex(model->index(slot, day), QItemSelectionModel::NoUpdate);
    t.Table()->selectionModel()->select(
        QItemSelection(model->index(slot, day), model->index(slot + halfHours - 1, day + days - 1)),
        QItemSelectionModel::ClearAndSelect);
  }
  static void Key(CWeekTableDlg& t, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(t.Table(), key, modifiers);
  }
  CTarif Stored() {
    CTarifList list;
    EXPECT_TRUE(list.Load(1, 1));
    return list.GetSize() ? list[0] : CTarif();
  }

  TestDatabase db;
  MessageRecorder messages;
};

// A 2 × 2 block from a spreadsheet pasted at Wednesday 17:00, undone,
// redone, given back with OK and saved: those four prices change, nothing
// else, and the prices stored beyond the range stay.
TEST_F(WeekTable, APastedBlockIsSavedExactly) {
  TarifsDialogDriver ui;
  ui.Press(Qt::Key_F2);
  CWeekTableDlg* table = OpenTable(ui);
  ASSERT_NE(table, nullptr);
  Select(*table, 2, 24);
  QGuiApplication::clipboard()->setText("6000\t6100\r\n6200\t6 300\r\n");

  Key(*table, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(table->Values()[2][24], 6000u);
  EXPECT_EQ(table->Values()[3][25], 6300u);
  EXPECT_TRUE(table->IsMarked(3, 25));
  EXPECT_FALSE(table->IsMarked(4, 25));
  Key(*table, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(table->Values()[2][24], Price(2, 24));
  EXPECT_FALSE(table->IsMarked(2, 24));
  Key(*table, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(table->Values()[2][25], 6200u);
  table->accept();
  EXPECT_EQ(ui.Text(Slot(0)), QString::number(Price(0, 0)));  // the day on screen: Monday, untouched
  ui.Click(Ids::IDC_MEMORISER);
  CTarif expected = MakeTarif(1, 1, COleDateTime(2025, 9, 1), 335);
  expected.Grille[6][47] = 100000;
  expected.Grille[2][24] = 6000;
  expected.Grille[3][24] = 6100;
  expected.Grille[2][25] = 6200;
  expected.Grille[3][25] = 6300;
  EXPECT_EQ(Stored().Grille, expected.Grille);
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

// Plus 10 % on a block, rounded to the unit; a step that would pass the
// range, or a paste beyond it, is refused whole; a single value pasted
// fills the selection; Delete sets it to 0; "Annuler" gives nothing back.
TEST_F(WeekTable, PercentagesFillsAndRefusals) {
  TarifsDialogDriver ui;
  ui.Press(Qt::Key_F2);
  CWeekTableDlg* table = OpenTable(ui);
  ASSERT_NE(table, nullptr);
  Select(*table, 0, 0, 2, 1);  // Monday and Tuesday 05:00: 1000 and 2000
  table->PercentEdit()->setText("2,5");
  table->PercentButton()->click();
  EXPECT_EQ(table->Values()[0][0], 1025u);
  EXPECT_EQ(table->Values()[1][0], 2050u);
  table->PercentEdit()->setText("5000");
  table->PercentButton()->click();
  EXPECT_EQ(messages.messages, QStringList{"Mardi 05:00 : Tapez un nombre entier compris entre 0 et 99999."});
  EXPECT_EQ(table->Values()[0][0], 1025u);  // nothing of the refused step
  Select(*table, 6, 47);
  QGuiApplication::clipboard()->setText("100001");
  Key(*table, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(messages.messages.size(), 2);
  EXPECT_EQ(table->Values()[6][47], 100000u);  // the stored value stays, and may stay
  Select(*table, 4, 10, 1, 3);
  QGuiApplication::clipboard()->setText("42\n");
  Key(*table, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(table->Values()[4][12], 42u);
  Key(*table, Qt::Key_Delete);
  EXPECT_EQ(table->Values()[4][11], 0u);
  table->FillValueEdit()->setText("777");
  table->FillButton()->click();
  EXPECT_EQ(table->Values()[4][10], 777u);
  table->reject();
  ui.Click(Ids::IDC_MEMORISER);
  EXPECT_EQ(Stored().Grille[0][0], Price(0, 0));
  EXPECT_EQ(Stored().Grille[4][10], Price(4, 10));
}

// In browse mode the table shows and copies the period as stored, and
// changes nothing.
TEST_F(WeekTable, WhileBrowsingItOnlyShowsAndCopies) {
  TarifsDialogDriver ui;
  CWeekTableDlg* table = OpenTable(ui);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->FillButton(), nullptr);
  Select(*table, 5, 46, 2, 2);
  Key(*table, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QString("%1\t%2\n%3\t100000\n").arg(Price(5, 46)).arg(Price(6, 46)).arg(Price(5, 47)));
  QGuiApplication::clipboard()->setText("1");
  Key(*table, Qt::Key_V, Qt::ControlModifier);
  Key(*table, Qt::Key_Delete);
  EXPECT_EQ(table->Values()[5][46], Price(5, 46));
  table->accept();
  EXPECT_EQ(Stored().Grille[5][46], Price(5, 46));
  EXPECT_FALSE(ui.Enabled(Ids::IDC_MEMORISER));
}

}  // namespace
