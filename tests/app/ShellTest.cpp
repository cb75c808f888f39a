#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/AdminApp.h"
#include "app/AdminDlg.h"
#include "app/Menu.h"
#include "model/JournalQuery.h"
#include "platform/ui/Resource.h"
#include "res/menus/MenuAdmin.h"
#include "tests/support/TestDatabase.h"
#include "ui/HistoryEntry.h"

namespace {

struct Item {
  int id;
  QString text;
  bool separator;
};

std::vector<std::pair<QString, std::vector<Item>>> MenuOf(const QMenuBar* bar) {
  std::vector<std::pair<QString, std::vector<Item>>> out;
  for (QAction* top : bar->actions()) {
    std::vector<Item> items;
    for (QAction* a : top->menu()->actions())
      items.push_back({a->isSeparator() ? 0 : a->objectName().toInt(), a->text(), a->isSeparator()});
    out.emplace_back(top->text(), items);
  }
  return out;
}

// Closes the modal dialog that the next event loop shows, with its OK button,
// after taking its caption and the texts of its labels, as a reader sees
// them (without the invisible places where a long line may wrap).
void ClickOkOfNextModal(QString* caption, QStringList* texts) {
  QTimer::singleShot(0, [caption, texts] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    *caption = modal->windowTitle();
    for (QLabel* l : modal->findChildren<QLabel*>())
      if (!l->text().isEmpty()) *texts << QString(l->text()).remove(QChar(0x200B));
    QTest::mouseClick(FindControl<QPushButton>(*modal, IDOK), Qt::LeftButton);
  });
}

// Opens the About box from the main window's menu and closes it with OK:
// its caption and texts.
struct ShownBox {
  QString caption;
  QStringList texts;
};
ShownBox OpenAboutBox(CAdminDlg& dlg) {
  ShownBox box;
  ClickOkOfNextModal(&box.caption, &box.texts);
  FindMenuCommand(dlg.MenuBar(), IDM_ABOUTBOX)->trigger();
  return box;
}

}  // namespace

TEST(MainWindow, MenuHasEveryItemInOrderWithItsIdTextAndState) {
  CAdminApp app;
  CAdminDlg dlg(app.Commands());
  dlg.Create();
  EXPECT_EQ(dlg.windowTitle(), "Administration");
  const auto menu = MenuOf(dlg.MenuBar());
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].first, "&Base de données");
  EXPECT_EQ(menu[1].first, "&Import");
  EXPECT_EQ(menu[2].first, "&?");
  using Menu = res::MenuAdmin;
  const std::vector<std::pair<int, const char*>> base = {{Menu::ID_BASE_VILLES, "&Villes"},
                                                         {Menu::ID_BASE_STATIONS, "&Stations"},
                                                         {Menu::ID_BASE_CIBLES, "&Cibles"},
                                                         {Menu::ID_BASE_TARIFS, "&Tarifs"},
                                                         {Menu::ID_BASE_GRP, "&Grp"},
                                                         {Menu::ID_BASE_FORMATS, "&Formats"},
                                                         {Menu::ID_BASE_REMISE_FINANCIERE, "&Remise Financiere"},
                                                         {Menu::ID_BASE_REMISE_SPOT, "R&emise Spot"},
                                                         {Menu::ID_BASE_MAIL_FAX, "&Mail/Fax Villes-Stations"}};
  ASSERT_EQ(menu[0].second.size(), base.size());
  for (size_t i = 0; i < base.size(); ++i) {
    EXPECT_EQ(menu[0].second[i].id, base[i].first);
    EXPECT_EQ(menu[0].second[i].text, QString::fromUtf8(base[i].second));
  }
  ASSERT_EQ(menu[1].second.size(), 4u);
  EXPECT_EQ(menu[1].second[0].id, Menu::ID_IMPORT_TARIFS);
  EXPECT_EQ(menu[1].second[0].text, "&Tarifs");
  EXPECT_EQ(menu[1].second[1].id, Menu::ID_IMPORT_GRILLE_EURO);
  EXPECT_EQ(menu[1].second[1].text, "Tarifs Grille Euro");
  EXPECT_TRUE(menu[1].second[2].separator);
  EXPECT_EQ(menu[1].second[3].id, Menu::ID_IMPORT_GRPS);
  EXPECT_EQ(menu[1].second[3].text, "&Grps");
  EXPECT_EQ(menu[2].second[0].text, "&A propos de kestrane...");

  // A command is enabled exactly when it has a handler; Mail/Fax stays grayed.
  for (const auto& [title, items] : menu) {
    for (const Item& item : items) {
      if (item.separator || item.id == IDM_ABOUTBOX) continue;
      EXPECT_EQ(FindMenuCommand(dlg.MenuBar(), item.id)->isEnabled(),
                item.id != Menu::ID_BASE_MAIL_FAX && app.HasHandler(item.id))
          << item.id;
    }
  }
  EXPECT_FALSE(FindMenuCommand(dlg.MenuBar(), Menu::ID_BASE_MAIL_FAX)->isEnabled());
}

// The About box names the database in use: the file by its full path, a
// server database by its settings, never with its password.
TEST(MainWindow, AboutBoxNamesTheDatabaseAndClosesWithOk) {
  const QString folder = QDir::currentPath();
  const struct {
    const char* database;
    QString shown;
  } cases[] = {
      {"ondavera.mdb", "Base : " + folder + "/ondavera.mdb"},
      {"autre/tarifs.mdb", "Base : " + folder + "/autre/tarifs.mdb"},
      {"postgresql://kestrane:s3cret@db.example:5433/ondavera",
       "Base : PostgreSQL : user=kestrane password=******** dbname=ondavera host=db.example port=5433"},
      {"host=db.example dbname='rates 2024' password=s3cret",
       "Base : PostgreSQL : password=******** dbname='rates 2024' host=db.example"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.database);
    const ScopedDatabase use{CDatabaseName(c.database)};
    CAdminApp app;
    CAdminDlg dlg(app.Commands());
    dlg.Create();
    dlg.show();
    const ShownBox box = OpenAboutBox(dlg);
    EXPECT_EQ(box.caption, "A propos de kestrane");
    // None of them can be read here: the box says it cannot tell whether it keeps a journal.
    EXPECT_EQ(box.texts, (QStringList{"kestrane version 1.0a", c.shown,
                                  "Journal des modifications : inconnu, la base n'a pas pu être lue"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.windowTitle(), "Administration");
  }
}

// The About box says whether the database keeps the journal of changes, and
// for one without it, which command adds it; "?" > « Historique… » opens
// the journal over the main window, or says the same and opens nothing.
TEST(MainWindow, AboutBoxAndHistoryItemSayWhetherTheDatabaseKeepsAJournal) {
  TestDatabase db;
  MessageRecorder messages;
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "with the journal" : "without the journal");
    if (!kept) db.Exec("DROP TABLE Journal");
    CAdminApp app;
    CAdminDlg dlg(app.Commands());
    dlg.Create();
    dlg.show();
    EXPECT_EQ(OpenAboutBox(dlg).texts.value(2), kept ? "Journal des modifications : oui"
                                   : "Pas de journal des modifications : kestrane-createdb --journal en ajoute un");

    QString history;
    bool overMain = false;
    QTimer::singleShot(0, [&] {
      QWidget* window = QApplication::activeModalWidget();
      if (!window) return;
      history = window->windowTitle();
      overMain = window->parentWidget() == &dlg;
      QTest::keyClick(window, Qt::Key_Escape);
    });
    QAction* item = FindMenuCommand(dlg.MenuBar(), IDM_HISTORIQUE);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Historique…");
    item->trigger();
    EXPECT_EQ(history, kept ? "Historique" : "");
    EXPECT_EQ(overMain, kept);
    EXPECT_EQ(messages.messages, kept ? QStringList() : QStringList{JournalMissingText()});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST(MainWindow, EnterAndEscapeEndIt) {
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    CAdminApp app;
    CAdminDlg dlg(app.Commands());
    dlg.Create();
    dlg.show();
    QTest::keyClick(&dlg, static_cast<Qt::Key>(key));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), key == Qt::Key_Return ? IDOK : IDCANCEL);
  }
}

// A menu resource that is missing or malformed stops the program with a
// message (through the last-resort handler) instead of showing an empty menu.
TEST(MenuResource, ABrokenMenuIsAnErrorNeverAnEmptyMenu) {
  // 9101: no pop-up; 9102: an item without id; 9103: a pop-up without items;
  // 9104: not JSON; 4242: missing.
  for (int id : {9101, 9102, 9103, 9104, 4242}) EXPECT_THROW(LoadMenu(id), CResourceError) << id;
  EXPECT_THROW(LoadResourceString(4242), CResourceError);
  EXPECT_EQ(LoadMenu(res::MenuAdmin::IDR).size(), 2u);
}
