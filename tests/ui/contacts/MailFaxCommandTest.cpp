// Command 32781 "&Mail/Fax Villes-Stations": grayed in the menu, which
// therefore never sends it; sent to the main window, it opens the editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "app/AdminApp.h"
#include "app/AdminDlg.h"
#include "app/Menu.h"
#include "res/dialogs/DlgMailFax.h"
#include "res/menus/MenuAdmin.h"
#include "tests/support/TestDatabase.h"

namespace {

using Ids = res::DlgMailFax;

TEST(MailFaxCommand, OpensTheEditorOverTheMainWindowThoughTheMenuItemStaysGrayed) {
  TestDatabase db;
  // The first row of each table gets number 1, so the contact stored for pair (1, 1) is the one
  // the editor opens on; without a station and a city it would end while opening.
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'); INSERT INTO Villes (Libelle) VALUES ('Lyon');"
          "INSERT INTO StationVilleInfo (NrStation, NrVille, AdrMail, Fax) VALUES (1, 1, 'lyon@example.fr', '')");
  MessageRecorder messages;
  CAdminApp app;
  CAdminDlg main(app.Commands());
  app.SetMainWindow(&main);
  main.Create();
  main.show();

  // Whatever opens modally is looked at, then closed with Escape.
  int opened = 0;
  QString caption, mail;
  bool modalOverMain = false;
  // Must be armed before the command is sent: a modal editor holds the caller in its own event
  // loop, and the zero timer fires inside that loop.
  const auto lookAndClose = [&] {
    QTimer::singleShot(0, [&] {
      QWidget* editor = QApplication::activeModalWidget();
      if (!editor) return;
      ++opened;
      caption = editor->windowTitle();
      if (auto* edit = FindControl<QLineEdit>(*editor, Ids::IDC_EMAIL)) mail = edit->text();
      modalOverMain = editor->isModal() && editor->parentWidget() == &main;
      // Ends the modal loop; without it the call that opened the editor would not return.
      QTest::keyClick(editor, Qt::Key_Escape);
    });
  };

  QAction* item = FindMenuCommand(main.MenuBar(), res::MenuAdmin::ID_BASE_MAIL_FAX);
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isEnabled());
  lookAndClose();
  item->trigger();  // a grayed item sends nothing
  // Runs the pending timer now, so it finds no modal window and cannot fire later on the editor
  // opened below.
  QApplication::processEvents();
  EXPECT_EQ(opened, 0);

  lookAndClose();
  app.OnCommand(res::MenuAdmin::ID_BASE_MAIL_FAX);
  // No events are processed in between, so the count shows the editor ran and closed within
  // OnCommand.
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(caption, "Dialog");
  EXPECT_EQ(mail, "lyon@example.fr");
  EXPECT_TRUE(modalOverMain);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(messages.messages.isEmpty());
}

}  // namespace
