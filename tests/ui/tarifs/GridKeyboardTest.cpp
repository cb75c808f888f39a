// The 48 price fields of a day as one grid at the keyboard: F2 starts the
// edit on the first field, the arrows move between fields, a field reached
// any way has its value selected so typing replaces it, Ctrl+PgUp/PgDown
// change day, and Ctrl+S or Enter saves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/support/TestDatabase.h"
#include "tests/ui/tarifs/TarifsDialogDriver.h"

namespace {

using Ids = res::DlgTarifs;

class GridAtTheKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('Horizon FM'); INSERT INTO Villes (Libelle) VALUES ('Paris');");
    StoreTarif(MakeTarif(1, 1, COleDateTime(2025, 9, 1), 335));
  }
  CTarif Stored() {
    CTarifList list;
    EXPECT_TRUE(list.Load(1, 1));
    return list.GetSize() ? list[0] : CTarif();
  }
  QLineEdit* Focused(TarifsDialogDriver& ui) { return qobject_cast<QLineEdit*>(ui.dlg().focusWidget()); }

  TestDatabase db;
  MessageRecorder messages;
};

// F2, digits, Down, digits, Right, digits, Ctrl+S: exactly the three slots
// typed change, in the one period; the editor is back to browsing.
TEST_F(GridAtTheKeyboard, TypedSlotsAndNothingElseAreSaved) {
  TarifsDialogDriver ui;
  ui.Press(Qt::Key_F2);
  ASSERT_EQ(ui.FocusId(), Slot(0));
  EXPECT_EQ(Focused(ui)->selectedText(), Focused(ui)->text());
  ui.TypeKeys("6000");
  ui.Press(Qt::Key_Down);
  EXPECT_EQ(ui.FocusId(), Slot(6));
  ui.TypeKeys("7");
  ui.Press(Qt::Key_Right);
  EXPECT_EQ(ui.FocusId(), Slot(7));
  ui.TypeKeys("8");
  ui.Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(ui.Enabled(Ids::IDC_MEMORISER));
  const CTarif stored = Stored();
  CTarif expected = MakeTarif(1, 1, COleDateTime(2025, 9, 1), 335);
  expected.Grille[0][0] = 6000;
  expected.Grille[0][6] = 7;
  expected.Grille[0][7] = 8;
  EXPECT_EQ(stored.Grille, expected.Grille);
  EXPECT_EQ(stored.FraisAntenne, 335);
  EXPECT_EQ(db.Count("Tarifs"), 1);
  EXPECT_TRUE(messages.messages.isEmpty());
}

// Where each key leads from a slot: reading order across row ends, three
// hours up and down, twelve hours with PgUp/PgDown, nowhere past the grid.
TEST_F(GridAtTheKeyboard, ArrowsMoveBetweenFieldsAsOnScreen) {
  const struct {
    int from;
    Qt::Key key;
    int to;
  } moves[] = {{0, Qt::Key_Right, 1},  {5, Qt::Key_Right, 6},     {6, Qt::Key_Left, 5},   {0, Qt::Key_Left, 0},
               {47, Qt::Key_Right, 47}, {2, Qt::Key_Down, 8},     {8, Qt::Key_Up, 2},     {2, Qt::Key_Up, 2},
               {44, Qt::Key_Down, 44}, {0, Qt::Key_PageDown, 24}, {30, Qt::Key_PageUp, 6}, {30, Qt::Key_PageDown, 30}};
  TarifsDialogDriver ui;
  ui.Press(Qt::Key_F2);
  for (const auto& m : moves) {
    ui.Key(Slot(m.from), Qt::Key_Tab);  // away, then back by a click: the value is selected
    QTest::mouseClick(FindControl(ui.dlg(), Slot(m.from)), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(ui.FocusId(), Slot(m.from));
    EXPECT_EQ(Focused(ui)->selectedText(), Focused(ui)->text()) << "a click on slot " << m.from;
    ui.Press(m.key);
    EXPECT_EQ(ui.FocusId(), Slot(m.to)) << m.from << " key " << m.key;
    EXPECT_EQ(Focused(ui)->selectedText(), Focused(ui)->text());
  }
}

// Ctrl+PgDown shows the next day with the focus kept on its slot; what was
// typed on the day left is kept, and Enter saves the whole edit.
TEST_F(GridAtTheKeyboard, DaysChangeWithCtrlPageKeysAndEnterSaves) {
  TarifsDialogDriver ui;
  ui.Press(Qt::Key_F2);
  ui.Press(Qt::Key_Down);
  ui.TypeKeys("11");
  ui.Press(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_TRUE(ui.Checked(Ids::IDC_LUNDI + 1));
  EXPECT_EQ(ui.FocusId(), Slot(6));
  EXPECT_EQ(ui.Text(Slot(6)), QString::number(Price(1, 6)));
  ui.TypeKeys("22");
  ui.Press(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_TRUE(ui.Checked(Ids::IDC_LUNDI));
  EXPECT_EQ(ui.Text(Slot(6)), "11");
  ui.Press(Qt::Key_PageUp, Qt::ControlModifier);  // no day before Monday
  EXPECT_TRUE(ui.Checked(Ids::IDC_LUNDI));
  ui.Press(Qt::Key_Return);
  const CTarif stored = Stored();
  EXPECT_EQ(stored.Grille[0][6], 11u);
  EXPECT_EQ(stored.Grille[1][6], 22u);
  EXPECT_FALSE(ui.Enabled(Ids::IDC_MEMORISER));
}

// "Ajouter" also starts on the first field; each shortcut is in its
// button's tooltip; Ctrl+S while browsing does nothing.
TEST_F(GridAtTheKeyboard, ShortcutsAreNamedInTheirButtonsTooltips) {
  TarifsDialogDriver ui;
  EXPECT_EQ(FindControl(ui.dlg(), Ids::IDC_MODIFIER)->toolTip(), "Modifier (F2)");
  EXPECT_EQ(FindControl(ui.dlg(), Ids::IDC_MEMORISER)->toolTip(), "Mémoriser (Ctrl+S)");
  EXPECT_EQ(FindControl(ui.dlg(), Ids::IDC_DERNIER)->toolTip(), "> | (Alt+End)");
  ui.Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(ui.dlg().HasEnded());
  ui.Click(Ids::IDC_AJOUTER);
  EXPECT_EQ(ui.FocusId(), Slot(0));
}

}  // namespace
