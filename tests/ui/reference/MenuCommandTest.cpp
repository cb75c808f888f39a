// The menu of the main window opens each reference editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "app/AdminApp.h"
#include "app/AdminDlg.h"
#include "app/Menu.h"
#include "res/dialogs/DlgVilles.h"
#include "res/menus/MenuAdmin.h"
#include "tests/support/TestDatabase.h"

namespace {

TEST(ReferenceMenuCommands, EachOpensItsEditorOverTheMainWindow) {
  const struct {
    int command;
    QString caption;
  } cases[] = {{res::MenuAdmin::ID_BASE_VILLES, "Villes"},
               {res::MenuAdmin::ID_BASE_STATIONS, "Stations"},
               {res::MenuAdmin::ID_BASE_CIBLES, "Cibles"}};
  TestDatabase db;
  db.Exec("INSERT INTO Villes (Libelle) VALUES ('Metz'); INSERT INTO Stations (Libelle) VALUES ('Azur FM');"
          "INSERT INTO Cibles (Libelle) VALUES ('Femmes 25-49 ans')");
  MessageRecorder messages;
  CAdminApp app;
  CAdminDlg main(app.Commands());
  main.Create();
  main.show();

  for (const auto& c : cases) {
    QAction* action = FindMenuCommand(main.MenuBar(), c.command);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    QString caption;
    int lines = -1;
    bool modalOverMain = false;
    // Runs inside the editor's modal loop: look at it, then close it with Escape.
    QTimer::singleShot(0, [&] {
      QWidget* editor = QApplication::activeModalWidget();
      if (!editor) return;
      caption = editor->windowTitle();
      if (auto* list = FindControl<QListWidget>(*editor, res::DlgVilles::IDC_LISTE)) lines = list->count();
      modalOverMain = editor->isModal() && editor->parentWidget() == &main;
      QTest::keyClick(editor, Qt::Key_Escape);
    });
    action->trigger();
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(modalOverMain);
  }
  EXPECT_TRUE(messages.messages.isEmpty());
}

}  // namespace
