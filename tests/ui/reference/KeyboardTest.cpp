// The reference editors at the keyboard: the focus always lands somewhere
// safe, and names are found by typing or shown whole in a tooltip. (The
// Modifier-Escape-Enter sequence is checked on all three editors in
// AllReferenceEditorsTest.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "tests/support/TestDatabase.h"
#include "tests/ui/reference/EditorDriver.h"
#include "ui/DlgCibles.h"
#include "ui/DlgVilles.h"

using namespace editor;

namespace {

// Each button that greys out under the focus hands it to the list in browse
// mode and to the name in modify or add mode, never to another button.
TEST(ReferenceEditorsAtTheKeyboard, AButtonThatGreysOutHandsTheFocusToASafePlace) {
  TestDatabase db;
  db.Exec("INSERT INTO Villes (Libelle) VALUES ('Metz')");
  MessageRecorder messages;
  Opened<CDlgVilles> e;
  TabTo(e.dlg, kAjouter);
  Press(e.dlg, Qt::Key_Space);  // add mode: "Ajouter" greys out
  EXPECT_EQ(Enabling(e.dlg), kAdd);
  EXPECT_EQ(FocusId(e.dlg), kName);
  TabTo(e.dlg, kAnnuler);
  Press(e.dlg, Qt::Key_Space);  // back to browsing: "Annuler" greys out
  EXPECT_EQ(Enabling(e.dlg), kBrowse);
  EXPECT_EQ(FocusId(e.dlg), kList);
  TabTo(e.dlg, kSupprimer);
  Press(e.dlg, Qt::Key_Space);  // the only city goes: "Supprimer" greys out
  EXPECT_EQ(db.Count("Villes"), 0);
  EXPECT_EQ(Enabling(e.dlg), kBrowseEmpty);
  EXPECT_EQ(FocusId(e.dlg), kList);
}

// The lines start with their numbers; typing letters still finds a name.
TEST(ReferenceEditorsAtTheKeyboard, TypingLettersInTheListJumpsToTheName) {
  TestDatabase db;
  db.Exec("INSERT INTO Villes (NrUnique, Libelle) VALUES (7, 'Agen'), (12, 'Bordeaux'), (3, 'Bourges'),"
          " (40, 'Brest'), (9, 'Caen')");
  MessageRecorder messages;
  Opened<CDlgVilles> e;
  List(e.dlg)->setFocus();
  TypeKeys(e.dlg, "bou");
  EXPECT_EQ(List(e.dlg)->currentRow(), 2);
  EXPECT_EQ(Text(e.dlg, kName), "Bourges");  // shown, as a click on the line would
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  TypeKeys(e.dlg, "c");
  EXPECT_EQ(Text(e.dlg, kName), "Caen");
  EXPECT_EQ(Enabling(e.dlg), kBrowse);
}

// A target name of 30 wide characters does not fit in the list: its line
// shows a tooltip with the whole name; a short one shows none.
TEST(ReferenceEditorsAtTheKeyboard, AClippedNameIsShownWholeInATooltip) {
  const QString fullName = QStringLiteral("MÉNAGÈRES RESPONSABLES ACHATS+");
  ASSERT_EQ(fullName.size(), 30);
  TestDatabase db;
  db.Exec("INSERT INTO Cibles (Libelle) VALUES ('" + fullName.toStdString() + "'), ('Hommes')");
  MessageRecorder messages;
  Opened<CDlgCibles> e;
  QListWidget* list = List(e.dlg);
  ASSERT_GT(list->fontMetrics().horizontalAdvance(fullName), list->viewport()->width());  // clipped, whatever the font
  const auto tooltipOver = [&](int row) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tooltipOver(0), QString());  // "Hommes" fits
  EXPECT_EQ(tooltipOver(1), fullName);   // "MÉNAGÈRES…" sorts after it
  QToolTip::hideText();
}

}  // namespace
