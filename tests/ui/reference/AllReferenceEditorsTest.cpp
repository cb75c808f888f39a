// What the three reference editors share, checked on each of them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ui/DlgCibles.h"
#include "ui/DlgStations.h"
#include "ui/DlgVilles.h"
#include "tests/ui/reference/EditorDriver.h"
#include "tests/support/TestDatabase.h"

using namespace editor;

namespace {

struct EditorCase {
  const char* caption;
  int nameLimit;
  QString newName;
  std::function<std::unique_ptr<CDialog>()> open;
  std::string table;
  QString vanished;  // the message when the entry was deleted meanwhile
};

const EditorCase kEditors[] = {
    {"Villes", 18, "Nouvelle Ville", OpenEditor<CDlgVilles>, "Villes",
     QStringLiteral("Cette ville n'existe plus dans la base : la modification n'a pas été enregistrée.")},
    {"Stations", 18, "Nouvelle Station", OpenEditor<CDlgStations>, "Stations",
     QStringLiteral("Cette station n'existe plus dans la base : la modification n'a pas été enregistrée.")},
    {"Cibles", 30, "Nouvelle Cible", OpenEditor<CDlgCibles>, "Cibles",
     QStringLiteral("Cette cible n'existe plus dans la base : la modification n'a pas été enregistrée.")},
};

TEST(ReferenceEditors, EmptyTableOpensWithNothingToModifyOrDelete) {
  for (const EditorCase& c : kEditors) {
    TestDatabase db;
    MessageRecorder messages;
    auto dlg = c.open();
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(dlg->windowTitle(), c.caption);
    EXPECT_EQ(List(*dlg)->count(), 0);
    EXPECT_EQ(Text(*dlg, kName), "");
    EXPECT_EQ(Enabling(*dlg), kBrowseEmpty);
  }
}

// The name field takes no more characters than the name may hold, and a
// name of exactly that length is stored whole.
TEST(ReferenceEditors, NameFieldTakesAtMostItsLimit) {
  for (const EditorCase& c : kEditors) {
    TestDatabase db;
    MessageRecorder messages;
    auto dlg = c.open();
    SCOPED_TRACE(c.caption);
    Click(*dlg, kAjouter);
    EXPECT_EQ(Text(*dlg, kName), c.newName);
    EXPECT_EQ(Enabling(*dlg), kAdd);
    Retype(*dlg, kName, QString(c.nameLimit + 5, QChar(u'é')));
    EXPECT_EQ(Text(*dlg, kName), QString(c.nameLimit, QChar(u'é')));
    Click(*dlg, kOk);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(Lines(*dlg), QStringList{"   1\t" + QString(c.nameLimit, QChar(u'é'))});
    EXPECT_EQ(Enabling(*dlg), kBrowse);
  }
}

// Another program deletes the entry while it is being modified: OK cannot
// save it, says so, and the editor stays in modify mode with what was typed,
// instead of going back to browsing as if the change had been saved.
TEST(ReferenceEditors, ModifyingAnEntryDeletedMeanwhileSaysItWasNotSaved) {
  for (const EditorCase& c : kEditors) {
    SCOPED_TRACE(c.caption);
    TestDatabase db;
    db.Exec("INSERT INTO " + c.table + " (Libelle) VALUES ('Alpha'), ('Beta')");
    MessageRecorder messages;
    auto dlg = c.open();
    // In the list, down to the second entry; then to "Modifier" and press it.
    TabTo(*dlg, kList);
    Press(*dlg, Qt::Key_Down);
    TabTo(*dlg, kModifier);
    Press(*dlg, Qt::Key_Space);
    ASSERT_EQ(Enabling(*dlg), kModify);

    Edit(*dlg, kName)->setFocus();
    Press(*dlg, Qt::Key_End);
    TypeKeys(*dlg, " bis");
    db.Exec("DELETE FROM " + c.table);
    Press(*dlg, Qt::Key_Return);

    EXPECT_EQ(messages.messages, QStringList{c.vanished});
    EXPECT_EQ(Enabling(*dlg), kModify);
    EXPECT_EQ(Text(*dlg, kName), "Beta bis");
    EXPECT_EQ(db.Count(c.table), 0);
    EXPECT_FALSE(dlg->isHidden());
  }
}

// Tab to "Modifier", Space, Escape, Enter: "Modifier" greys out under the
// focus, which must not move on to "Supprimer", or Enter would delete the
// entry without a word. It goes to the name, Escape cancels, and Enter is
// the browsing OK: the editor closes and nothing is deleted.
TEST(ReferenceEditors, ModifierEscapeEnterAtTheKeyboardDeletesNothing) {
  for (const EditorCase& c : kEditors) {
    SCOPED_TRACE(c.caption);
    TestDatabase db;
    db.Exec("INSERT INTO " + c.table + " (Libelle) VALUES ('Alpha'), ('Beta')");
    MessageRecorder messages;
    auto dlg = c.open();
    TabTo(*dlg, kModifier);
    Press(*dlg, Qt::Key_Space);
    EXPECT_EQ(Enabling(*dlg), kModify);
    EXPECT_EQ(FocusId(*dlg), kName);
    Press(*dlg, Qt::Key_Escape);
    EXPECT_EQ(Enabling(*dlg), kBrowse);
    EXPECT_EQ(qobject_cast<QPushButton*>(dlg->focusWidget()), nullptr);
    Press(*dlg, Qt::Key_Return);
    EXPECT_EQ(db.Count(c.table), 2);
    EXPECT_TRUE(messages.messages.isEmpty());
  }
}

}  // namespace
