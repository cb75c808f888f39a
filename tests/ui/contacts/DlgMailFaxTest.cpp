// The contacts editor: showing a pair's contact, adding, modifying and
// deleting it, at the keyboard.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "tests/support/OtherProgram.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/contacts/ContactsDriver.h"

using namespace contacts;

namespace {

// Stations in table order: 1 "Radio Alizé", 2 "Horizon FM". Cities by name:
// "Lyon" (2) first, then "Paris" (1). The editor opens on station 1 in Lyon.
class ContactsEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM');"
            "INSERT INTO Villes (Libelle) VALUES ('Paris'), ('Lyon')");
  }
  void Store(int station, int ville, const std::string& mail, const std::string& fax) {
    db.Exec("INSERT INTO StationVilleInfo (NrStation, NrVille, AdrMail, Fax) VALUES (" + std::to_string(station) +
            ", " + std::to_string(ville) + ", '" + mail + "', '" + fax + "')");
  }
  // The rows in table order, as "station ville address fax".
  std::string Rows() const {
    return db.Query("SELECT group_concat(NrStation || ' ' || NrVille || ' ' || AdrMail || ' ' || Fax, ', ')"
                    " FROM (SELECT * FROM StationVilleInfo ORDER BY rowid)");
  }

  TestDatabase db;
  MessageRecorder messages;
};

QStringList Items(CDialog& dlg, int comboId) {
  auto* combo = FindControl<QComboBox>(dlg, comboId);
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

TEST(ContactsTemplate, ControlsTextsAndTabOrderAsLaidOut) {
  TestDatabase db;
  CDlgMailFax dlg;
  dlg.Create();
  EXPECT_EQ(dlg.windowTitle(), "Dialog");
  const std::pair<int, const char*> buttons[] = {{IDOK, "OK"},
                                                 {IDCANCEL, "Cancel"},
                                                 {Ids::IDC_AJOUTER, "Ajouter"},
                                                 {Ids::IDC_MODIFIER, "Modifier"},
                                                 {Ids::IDC_SUPPRIMER, "Supprimer"}};
  for (const auto& [id, text] : buttons) EXPECT_EQ(FindControl<QPushButton>(dlg, id)->text(), text) << id;
  EXPECT_TRUE(FindControl<QPushButton>(dlg, IDOK)->isDefault());

  std::vector<int> tabOrder;
  const QWidget* first = FindControl(dlg, IDOK);
  for (const QWidget* w = first; tabOrder.size() < 20; w = w->nextInFocusChain()) {
    bool numbered = false;
    const int id = w->objectName().toInt(&numbered);
    if (numbered && w->parentWidget() == &dlg && (w->focusPolicy() & Qt::TabFocus)) tabOrder.push_back(id);
    if (w->nextInFocusChain() == first) break;
  }
  EXPECT_EQ(tabOrder, (std::vector<int>{IDOK, IDCANCEL, Ids::IDC_VILLE, Ids::IDC_STATION, Ids::IDC_FAX, Ids::IDC_EMAIL,
                                        Ids::IDC_AJOUTER, Ids::IDC_MODIFIER, Ids::IDC_SUPPRIMER}));
}

TEST_F(ContactsEditor, APairWithoutContactShowsEmptyFieldsAndOnlyAjouter) {
  Store(1, 1, "paris@example.fr", "01 99 00 01 01");  // station 1 in Paris
  Store(2, 2, "horizon@example.fr", "01 99 00 02 02");  // station 2 in Lyon
  Driver ui;
  EXPECT_EQ(Items(ui.dlg(), Ids::IDC_STATION), QStringList({"Radio Alizé", "Horizon FM"}));
  EXPECT_EQ(Items(ui.dlg(), Ids::IDC_VILLE), QStringList({"Lyon", "Paris"}));
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "");
  EXPECT_EQ(ui.Text(Ids::IDC_EMAIL), "");
  EXPECT_EQ(ui.Enabling(), kBrowseEmpty);

  ui.Choose(Ids::IDC_VILLE, 1);  // Paris
  EXPECT_EQ(ui.Text(Ids::IDC_EMAIL), "paris@example.fr");
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "01 99 00 01 01");
  EXPECT_EQ(ui.Enabling(), kBrowse);
  EXPECT_EQ(FindControl<QLineEdit>(ui.dlg(), Ids::IDC_EMAIL)->cursorPosition(), 0);  // the start shows
  EXPECT_TRUE(messages.messages.isEmpty());
}

// Nothing is written before OK, and OK stores what the fields hold then.
TEST_F(ContactsEditor, AjouterTakesTheTypedFaxAndOkStoresTheChangedAddress) {
  Driver ui;
  ui.Retype(Ids::IDC_FAX, "01 99 00 12 34");
  ui.Push(Ids::IDC_AJOUTER);
  EXPECT_EQ(ui.Enabling(), kAdd);
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "01 99 00 12 34");
  EXPECT_EQ(db.Count("StationVilleInfo"), 0);
  ui.Retype(Ids::IDC_EMAIL, "régie@example.fr");
  ui.Press(Qt::Key_Return);
  EXPECT_EQ(Rows(), "1 2 régie@example.fr 01 99 00 12 34");
  EXPECT_EQ(ui.Enabling(), kBrowse);
  EXPECT_TRUE(ui.dlg().isVisible());
  EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ContactsEditor, AjouterThenCancelWritesNothing) {
  Driver ui;
  ui.Retype(Ids::IDC_FAX, "01 99 00 12 34");
  ui.Push(Ids::IDC_AJOUTER);
  ui.Retype(Ids::IDC_EMAIL, "x@example.fr");
  ui.Press(Qt::Key_Escape);
  EXPECT_EQ(db.Count("StationVilleInfo"), 0);
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "");
  EXPECT_EQ(ui.Text(Ids::IDC_EMAIL), "");
  EXPECT_EQ(ui.Enabling(), kBrowseEmpty);
  EXPECT_TRUE(ui.dlg().isVisible());
}

// The modified contact's new address sorts it from first to last in the
// store; the pair's contact must still be the one the buttons act on.
TEST_F(ContactsEditor, ModifierShowsTheStoredValuesAndOkKeepsThePairCurrentAfterTheResort) {
  Store(1, 2, "alice@example.fr", "01 99 00 00 01");
  Store(2, 2, "marc@example.fr", "01 99 00 00 02");
  Store(1, 1, "nina@example.fr", "01 99 00 00 03");
  Driver ui;
  ui.Retype(Ids::IDC_FAX, "typed before");
  ui.Push(Ids::IDC_MODIFIER);
  EXPECT_EQ(ui.Enabling(), kModify);
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "01 99 00 00 01");
  ui.Retype(Ids::IDC_FAX, "01 99 00 00 09");
  ui.Retype(Ids::IDC_EMAIL, "zoe@example.fr");
  ui.Press(Qt::Key_Return);
  EXPECT_EQ(Rows(), "1 2 zoe@example.fr 01 99 00 00 09, 2 2 marc@example.fr 01 99 00 00 02, "
                    "1 1 nina@example.fr 01 99 00 00 03");
  EXPECT_EQ(ui.Enabling(), kBrowse);

  ui.Push(Ids::IDC_MODIFIER);  // shows the pair's stored contact
  EXPECT_EQ(ui.Text(Ids::IDC_EMAIL), "zoe@example.fr");
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "01 99 00 00 09");
  ui.Press(Qt::Key_Escape);
  ui.Push(Ids::IDC_SUPPRIMER);  // and deletes the pair's row, no other
  EXPECT_EQ(Rows(), "2 2 marc@example.fr 01 99 00 00 02, 1 1 nina@example.fr 01 99 00 00 03");
  EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ContactsEditor, SupprimerRemovesTheRowAndOffersAjouterAgain) {
  Store(1, 2, "alice@example.fr", "01 99 00 00 01");
  Store(1, 1, "nina@example.fr", "01 99 00 00 03");
  Driver ui;
  ui.Push(Ids::IDC_SUPPRIMER);
  EXPECT_EQ(Rows(), "1 1 nina@example.fr 01 99 00 00 03");
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "");
  EXPECT_EQ(ui.Text(Ids::IDC_EMAIL), "");
  EXPECT_EQ(ui.Enabling(), kBrowseEmpty);
  EXPECT_FALSE(ui.FocusOnPushButton());
}

// "Supprimer" stays usable in modify mode: it deletes and ends the mode.
TEST_F(ContactsEditor, SupprimerInModifyModeDeletesAndReturnsToBrowsing) {
  Store(1, 2, "alice@example.fr", "01 99 00 00 01");
  Driver ui;
  ui.Push(Ids::IDC_MODIFIER);
  ui.Retype(Ids::IDC_FAX, "01 99 00 00 07");
  ui.Push(Ids::IDC_SUPPRIMER);
  EXPECT_EQ(db.Count("StationVilleInfo"), 0);
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "");
  EXPECT_EQ(ui.Enabling(), kBrowseEmpty);
}

// With something typed, only after the user agreed: Non keeps the edit and
// the station.
TEST_F(ContactsEditor, ChoosingAnotherStationWhileModifyingDropsTheEditOnceAgreed) {
  Store(1, 2, "alice@example.fr", "01 99 00 00 01");
  Store(2, 2, "marc@example.fr", "01 99 00 00 02");
  Driver ui;
  ui.Push(Ids::IDC_MODIFIER);
  ui.Retype(Ids::IDC_FAX, "01 99 00 00 07");
  QuestionRecorder questions({CAnswer::Non});
  ui.TabTo(Ids::IDC_STATION);
  ui.Press(Qt::Key_Down);
  EXPECT_EQ(ui.Enabling(), kModify);
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "01 99 00 00 07");
  EXPECT_EQ(FindControl<QComboBox>(ui.dlg(), Ids::IDC_STATION)->currentIndex(), 0);
  questions.answers = {CAnswer::Oui};
  ui.Press(Qt::Key_Down);
  EXPECT_EQ(questions.questions,
            (QStringList{"Abandonner les modifications en cours ?", "Abandonner les modifications en cours ?"}));
  EXPECT_EQ(ui.Enabling(), kBrowse);
  EXPECT_EQ(ui.Text(Ids::IDC_EMAIL), "marc@example.fr");
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "01 99 00 00 02");
  ui.Choose(Ids::IDC_STATION, 0);
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "01 99 00 00 01");
  EXPECT_EQ(Rows(), "1 2 alice@example.fr 01 99 00 00 01, 2 2 marc@example.fr 01 99 00 00 02");
}

TEST_F(ContactsEditor, AnEmptyTableOffersOnlyAjouterForEveryPair) {
  Driver ui;
  for (int station = 0; station < 2; ++station) {
    ui.Choose(Ids::IDC_STATION, station);
    for (int ville = 0; ville < 2; ++ville) {
      ui.Choose(Ids::IDC_VILLE, ville);
      EXPECT_EQ(ui.Enabling(), kBrowseEmpty) << station << ' ' << ville;
    }
  }
  EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(ContactsEditorOpening, NeedsAStationThenACity) {
  const struct {
    const char* sql;
    const char* message;
  } cases[] = {{"", "Il faut créer au moins une Station"},
               {"INSERT INTO Villes (Libelle) VALUES ('Lyon')", "Il faut créer au moins une Station"},
               {"INSERT INTO Stations (Libelle) VALUES ('Horizon FM')", "Il faut créer au moins une Ville"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    TestDatabase db;
    if (*c.sql) db.Exec(c.sql);
    MessageRecorder messages;
    CDlgMailFax dlg;
    dlg.Create();
    EXPECT_TRUE(dlg.HasEnded());
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(messages.messages, QStringList({QString::fromUtf8(c.message)}));
  }
}

// The table held 255 characters a field in the seed database. A longer text
// is refused when it is to be written, with the usual prompt and the focus on
// it; nothing is cut, neither in the field nor in the table.
TEST_F(ContactsEditor, AFaxLongerThanTheColumnIsRefusedWholeAndNeverCut) {
  Driver ui;
  ui.Push(Ids::IDC_AJOUTER);
  ui.Retype(Ids::IDC_FAX, QString(256, QChar('9')));
  ui.Press(Qt::Key_Return);
  EXPECT_EQ(messages.messages, QStringList({"Tapez 255 caractères au maximum."}));
  EXPECT_EQ(ui.FocusId(), Ids::IDC_FAX);
  EXPECT_EQ(ui.Text(Ids::IDC_FAX).size(), 256);
  EXPECT_EQ(ui.Enabling(), kAdd);
  EXPECT_EQ(db.Count("StationVilleInfo"), 0);

  ui.Press(Qt::Key_End);
  ui.Press(Qt::Key_Backspace);
  ui.Press(Qt::Key_Return);
  EXPECT_EQ(db.Query("SELECT length(Fax) FROM StationVilleInfo"), "255");
  EXPECT_EQ(ui.Enabling(), kBrowse);
}

// An address another program stored longer than the column is shown whole;
// rewriting it is refused, and the row keeps it whole.
TEST_F(ContactsEditor, AStoredLongAddressIsShownWholeAndNotRewrittenCut) {
  const std::string longMail = std::string(290, 'x') + "@example.fr";
  Store(1, 2, longMail, "01 99 00 00 01");
  Driver ui;
  EXPECT_EQ(ui.Text(Ids::IDC_EMAIL).toStdString(), longMail);
  ui.Push(Ids::IDC_MODIFIER);
  ui.Retype(Ids::IDC_FAX, "01 99 00 00 02");
  ui.Press(Qt::Key_Return);
  EXPECT_EQ(messages.messages, QStringList({"Tapez 255 caractères au maximum."}));
  EXPECT_EQ(ui.FocusId(), Ids::IDC_EMAIL);
  EXPECT_EQ(ui.Enabling(), kModify);
  ui.Press(Qt::Key_Escape);
  EXPECT_EQ(Rows(), "1 2 " + longMail + " 01 99 00 00 01");
}

// Another program deleted the row meanwhile: the change is not stored and
// the editor says so instead of pretending, and stays in modify mode.
TEST_F(ContactsEditor, ModifyingAContactAnotherProgramDeletedSaysSo) {
  Store(1, 2, "alice@example.fr", "01 99 00 00 01");
  Driver ui;
  ui.Push(Ids::IDC_MODIFIER);
  ui.Retype(Ids::IDC_FAX, "01 99 00 00 07");
  db.Exec("DELETE FROM StationVilleInfo");
  ui.Press(Qt::Key_Return);
  EXPECT_EQ(messages.messages,
            QStringList({"Ce contact n'existe plus dans la base : la modification n'a pas été enregistrée."}));
  EXPECT_EQ(ui.Enabling(), kModify);
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "01 99 00 00 07");
  EXPECT_EQ(db.Count("StationVilleInfo"), 0);
}

// Deleting a contact another program deleted first leaves nothing of it
// behind: a contact added next for the pair is the one shown.
TEST_F(ContactsEditor, DeletingAContactAnotherProgramDeletedForgetsIt) {
  Store(1, 2, "alice@example.fr", "01 99 00 00 01");
  Driver ui;
  db.Exec("DELETE FROM StationVilleInfo");
  ui.Push(Ids::IDC_SUPPRIMER);
  EXPECT_EQ(ui.Enabling(), kBrowseEmpty);
  ui.Retype(Ids::IDC_FAX, "01 99 00 00 08");
  ui.Retype(Ids::IDC_EMAIL, "zoe@example.fr");
  ui.Push(Ids::IDC_AJOUTER);
  ui.Press(Qt::Key_Return);
  ui.Push(Ids::IDC_MODIFIER);
  EXPECT_EQ(ui.Text(Ids::IDC_FAX), "01 99 00 00 08");
  EXPECT_EQ(ui.Text(Ids::IDC_EMAIL), "zoe@example.fr");
}

// A write refused by the engine (another program holds the file) shows its
// message; the addition stays pending and goes through once the file is free.
TEST_F(ContactsEditor, AFailedAdditionKeepsAddMode) {
  Driver ui;
  ui.Retype(Ids::IDC_FAX, "01 99 00 00 01");
  ui.Push(Ids::IDC_AJOUTER);
  {
    const OtherProgram other(db.Path(), "BEGIN IMMEDIATE");
    ui.Press(Qt::Key_Return);
  }
  ASSERT_EQ(messages.messages.size(), 1);
  EXPECT_TRUE(messages.messages[0].contains(',')) << messages.messages[0].toStdString();
  EXPECT_EQ(ui.Enabling(), kAdd);
  EXPECT_EQ(db.Count("StationVilleInfo"), 0);
  ui.Press(Qt::Key_Return);
  EXPECT_EQ(Rows(), "1 2  01 99 00 00 01");
  EXPECT_EQ(ui.Enabling(), kBrowse);
}

}  // namespace
