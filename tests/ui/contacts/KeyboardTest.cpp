// The contacts editor at the keyboard: no key sequence deletes by surprise.
#include <gtest/gtest.h>

#include "tests/support/TestDatabase.h"
#include "tests/ui/contacts/ContactsDriver.h"

using namespace contacts;

namespace {

class ContactsAtTheKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé');"
            "INSERT INTO Villes (Libelle) VALUES ('Lyon');"
            "INSERT INTO StationVilleInfo (NrStation, NrVille, AdrMail, Fax)"
            " VALUES (1, 1, 'lyon@example.fr', '01 99 00 01 01')");
  }
  TestDatabase db;
  MessageRecorder messages;
};

// Tab to "Modifier", Space, Escape, Enter: "Modifier" greys out under the
// focus, which must not move on to "Supprimer" (next in tab order, and
// enabled again once Escape ends the mode), or Enter would delete the
// contact without a word. It goes to the fax; Enter is then the browsing OK.
TEST_F(ContactsAtTheKeyboard, ModifierEscapeEnterDeletesNothing) {
  Driver ui;
  ui.Push(Ids::IDC_MODIFIER);
  EXPECT_EQ(ui.Enabling(), kModify);
  EXPECT_EQ(ui.FocusId(), Ids::IDC_FAX);
  ui.Press(Qt::Key_Escape);
  EXPECT_EQ(ui.Enabling(), kBrowse);
  EXPECT_FALSE(ui.FocusOnPushButton());
  ui.Press(Qt::Key_Return);
  EXPECT_EQ(db.Count("StationVilleInfo"), 1);
  EXPECT_FALSE(ui.dlg().isVisible());
  EXPECT_EQ(ui.dlg().result(), IDOK);
  EXPECT_TRUE(messages.messages.isEmpty());
}

// Every button that greys out under the focus hands it to the fax field,
// never to the next button: after "Supprimer", Enter closes and adds nothing;
// after "Ajouter", Escape ends the addition.
TEST_F(ContactsAtTheKeyboard, AButtonThatGreysOutHandsTheFocusToTheFax) {
  Driver ui;
  ui.Push(Ids::IDC_SUPPRIMER);
  EXPECT_EQ(db.Count("StationVilleInfo"), 0);
  EXPECT_EQ(ui.Enabling(), kBrowseEmpty);
  EXPECT_EQ(ui.FocusId(), Ids::IDC_FAX);
  ui.Push(Ids::IDC_AJOUTER);
  EXPECT_EQ(ui.Enabling(), kAdd);
  EXPECT_EQ(ui.FocusId(), Ids::IDC_FAX);
  ui.Press(Qt::Key_Escape);
  EXPECT_EQ(ui.Enabling(), kBrowseEmpty);
  EXPECT_TRUE(ui.dlg().isVisible());
  ui.Push(Ids::IDC_AJOUTER);
  ui.Push(IDCANCEL);  // "Cancel" greys out as the addition ends
  EXPECT_EQ(ui.Enabling(), kBrowseEmpty);
  EXPECT_EQ(ui.FocusId(), Ids::IDC_FAX);
  ui.Press(Qt::Key_Return);
  EXPECT_EQ(db.Count("StationVilleInfo"), 0);
  EXPECT_FALSE(ui.dlg().isVisible());
}

}  // namespace
