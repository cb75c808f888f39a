// The menu of the main window opens each editor: the reference editors and
// the coefficient schedule editors.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "app/AdminApp.h"
#include "app/AdminDlg.h"
#include "app/Menu.h"
#include "res/dialogs/DlgFormats.h"
#include "res/dialogs/DlgVilles.h"
#include "res/menus/MenuAdmin.h"
#include "tests/support/TestDatabase.h"

namespace {

TEST(MenuCommands, EachOpensItsEditorOverTheMainWindow) {
  constexpr int kReferenceList = res::DlgVilles::IDC_LISTE, kScheduleList = res::DlgFormats::IDC_LISTE;
  const struct {
    int command;
    QString caption;
    int list;   // the id of the editor's list box
    // The reference editors show the one row inserted for each below. Formats and Remise
    // Financière get no rows, hence 0, while the single RemiseSpot row is shown as two lines.
    int lines;  // what it shows on opening
  } cases[] = {{res::MenuAdmin::ID_BASE_VILLES, "Villes", kReferenceList, 1},
               {res::MenuAdmin::ID_BASE_STATIONS, "Stations", kReferenceList, 1},
               {res::MenuAdmin::ID_BASE_CIBLES, "Cibles", kReferenceList, 1},
               {res::MenuAdmin::ID_BASE_FORMATS, "Formats", kScheduleList, 0},
               {res::MenuAdmin::ID_BASE_REMISE_SPOT, "Remise Spots", kScheduleList, 2},
               {res::MenuAdmin::ID_BASE_REMISE_FINANCIERE, "Remise Financière", kScheduleList, 0}};
  TestDatabase db;
  // The station serves two cases: it is the line the Stations editor lists, and the Formats editor
  // ends at once with a message when there is no station.
  db.Exec("INSERT INTO Villes (Libelle) VALUES ('Metz'); INSERT INTO Stations (Libelle) VALUES ('Azur FM');"
          "INSERT INTO Cibles (Libelle) VALUES ('Femmes 25-49 ans');"
          "INSERT INTO RemiseSpot VALUES ('2024-01-08 00:00:00', x'020000000A0000000000A0403200000000004841')");
  MessageRecorder messages;
  CAdminApp app;
  CAdminDlg main(app.Commands());
  main.Create();
  main.show();

  for (const auto& c : cases) {
    QAction* action = FindMenuCommand(main.MenuBar(), c.command);
    // Stops the test here, since the action is dereferenced just below.
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    QString caption;
    // No case expects -1, so it still fails the comparison if the editor or its list is not found.
    int lines = -1;
    bool modalOverMain = false;
    // Runs inside the editor's modal loop: look at it, then close it with Escape.
    QTimer::singleShot(0, [&] {
      QWidget* editor = QApplication::activeModalWidget();
      if (!editor) return;
      caption = editor->windowTitle();
      if (auto* list = FindControl<QListWidget>(*editor, c.list)) lines = list->count();
      modalOverMain = editor->isModal() && editor->parentWidget() == &main;
      QTest::keyClick(editor, Qt::Key_Escape);
    });
    // The timer is armed before this call because trigger returns only once the editor has closed.
    // By then the lambda has filled the three locals it captured by reference, and they can be
    // checked.
    action->trigger();
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(lines, c.lines) << c.caption.toStdString();
    EXPECT_TRUE(modalOverMain);
  }
  // One recorder covers all six openings, so a message from any of them fails here.
  EXPECT_TRUE(messages.messages.isEmpty());
}

}  // namespace
