// Editors that grow: a larger window gives its room to the list or to the
// week grid, never below the template's size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "res/dialogs/DlgTarifs.h"
#include "res/dialogs/DlgVilles.h"
#include "tests/support/TestDatabase.h"
#include "ui/DlgFormats.h"
#include "ui/DlgTarifs.h"
#include "ui/DlgVilles.h"

namespace {

// Keeps a dialog of type TDlg created and shown for a test's length. The tests declare it after
// their TestDatabase, so it opens on a seeded database and is destroyed before that database goes.
template <class TDlg>
struct Shown {
  TDlg dlg;
  Shown() {
    dlg.Create();
    dlg.show();
    // EXPECT and not ASSERT: a fatal assertion returns from its function, which a constructor does
    // not allow.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  }
  // dx and dy are added to the current size and may be negative. The pending events are handled
  // here so that the layout has settled before a test reads any geometry.
  void Resize(int dx, int dy) {
    dlg.resize(dlg.width() + dx, dlg.height() + dy);
    QApplication::processEvents();
  }
};

TEST(GrowingEditors, TheCitiesListGetsTheRoomAndShowsMoreCities) {
  TestDatabase db;
  // The list needs rows: sizeHintForRow gives -1 on an empty one, and the row counts below divide
  // by it.
  for (int i = 0; i < 60; ++i) db.Exec("INSERT INTO Villes (Libelle) VALUES ('Ville " + std::to_string(i) + "')");
  Shown<CDlgVilles> ui;
  const QSize smallest = ui.dlg.size();
  auto* list = FindControl<QListWidget>(ui.dlg, res::DlgVilles::IDC_LISTE);
  auto* ok = FindControl<QPushButton>(ui.dlg, IDOK);
  auto* habitants = FindControl<QLineEdit>(ui.dlg, res::DlgVilles::IDC_HABITANTS_INSEE);
  const QRect listBefore = list->geometry(), okBefore = ok->geometry(), habitantsBefore = habitants->geometry();
  const int rowsBefore = list->viewport()->height() / list->sizeHintForRow(0);
  ui.Resize(200, 300);
  EXPECT_EQ(list->height(), listBefore.height() + 300);
  EXPECT_EQ(list->width(), listBefore.width() + 200);
  EXPECT_EQ(ok->geometry(), okBefore.translated(200, 0));          // beside the list: moved
  EXPECT_EQ(habitants->y(), habitantsBefore.y() + 300);           // below it: moved down
  // With rows of 20 pixels, the 300 added pixels show 15 more cities; the bound holds for rows of
  // up to 27 pixels.
  EXPECT_GT(list->viewport()->height() / list->sizeHintForRow(0), rowsBefore + 10);
  // After the growth of 200 by 300, this asks for 200 pixels less than the opening size each way,
  // so only a minimum size can bring the dialog back to exactly that size.
  ui.Resize(-400, -500);  // never smaller than the template
  EXPECT_EQ(ui.dlg.size(), smallest);
  EXPECT_EQ(list->geometry(), listBefore);
}

TEST(GrowingEditors, TheWeekGridGetsTheRoomAndKeepsItsMenu) {
  TestDatabase db;
  MessageRecorder messages;
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Horizon FM'); INSERT INTO Villes (Libelle) VALUES ('Paris');");
  Shown<CDlgTarifs> ui;
  using Ids = res::DlgTarifs;
  QWidget* first = FindControl(ui.dlg, Ids::IDC_PREMIER_CRENEAU);
  QWidget* last = FindControl(ui.dlg, Ids::IDC_DERNIER_CRENEAU);
  QWidget* memoriser = FindControl(ui.dlg, Ids::IDC_MEMORISER);
  const QRect firstBefore = first->geometry(), lastBefore = last->geometry(), memoriserBefore = memoriser->geometry();
  ui.Resize(300, 160);
  EXPECT_GT(first->width(), firstBefore.width() + 30);  // six columns share 300 pixels
  // The last slot's right and bottom edges gather the growth of the columns and rows before it;
  // the bounds stay under 300 and 160 to leave room for rounding.
  EXPECT_GT(last->geometry().right(), lastBefore.right() + 250);
  EXPECT_GT(last->geometry().bottom(), lastBefore.bottom() + 120);
  EXPECT_EQ(memoriser->y(), memoriserBefore.y() + 160);
  // The grid's context menu still opens from a slot where it now stands.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, last->rect().center(), last->mapToGlobal(last->rect().center()));
  // sendEvent returns once the handler has run, so the menu must open without blocking: one run by
  // exec() would hold the test here.
  QApplication::sendEvent(last, &menu);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->actions().value(0)->text(), "Aperçu de la semaine");
  popup->close();
}

TEST(GrowingEditors, TheScheduleListGetsTheRoom) {
  TestDatabase db;
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Horizon FM')");
  Shown<CDlgFormats> ui;
  auto* list = FindControl<QListWidget>(ui.dlg, res::DlgFormats::IDC_LISTE);
  const int before = list->height();
  ui.Resize(0, 250);
  EXPECT_EQ(list->height(), before + 250);
}

}  // namespace
