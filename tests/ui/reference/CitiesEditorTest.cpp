// The cities editor as the operator uses it: what the list and the fields
// show in each mode, and what table Villes holds afterwards.
#include <gtest/gtest.h>

#include <QTest>

#include "ui/DlgVilles.h"
#include "tests/ui/reference/EditorDriver.h"
#include "tests/support/TestDatabase.h"

using namespace editor;

namespace {

// Opens the editor on three stored cities whose insertion order is neither that of their names nor
// that of their numbers, so a list in the right order can't come from luck.
class CitiesEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests lean on these values: 34969 is the highest number, so the next city gets 34970,
    // and "Boulogne-Billancourt" has 20 characters, two more than may be typed.
    db.Exec(
        "INSERT INTO Villes (NrUnique, Libelle, Commune, NbHabitantsInsee) VALUES"
        " (12, 'Metz', 57463, 116429), (34969, 'Albi', 81004, 49000), (7, 'Boulogne-Billancourt', 92012, 121334)");
  }
  // The whole table as one string, "number:name:commune:inhabitants" by number, so that one
  // comparison before and after shows a change in any row. The inner SELECT puts the rows in order
  // before group_concat joins them.
  std::string Table() const {
    return db.Query("SELECT group_concat(NrUnique || ':' || Libelle || ':' || Commune || ':' || NbHabitantsInsee, ' ')"
                    " FROM (SELECT * FROM Villes ORDER BY NrUnique)");
  }
  // Inhabitants come before the commune here, the reverse of Table().
  static QStringList Fields(const CDialog& dlg) { return {Text(dlg, kName), Text(dlg, kHabitants), Text(dlg, kCommune)}; }

  TestDatabase db;
  MessageRecorder messages;
};

// Sorted by name, so ClickLine 0, 1 and 2 mean Albi, Boulogne-Billancourt and Metz until a test
// changes the table.
const QStringList kStoredLines{"34969\tAlbi", "   7\tBoulogne-Billancourt", "  12\tMetz"};
const QStringList kAlbi{"Albi", "49000", "81004"};

TEST(CitiesEditorEmpty, OpensWithEmptyFieldsAndNothingToSelect) {
  // A plain TEST with its own database, because the fixture's SetUp would fill the table.
  TestDatabase db;
  MessageRecorder messages;
  Opened<CDlgVilles> e;
  EXPECT_EQ(List(e.dlg)->count(), 0);
  EXPECT_EQ(List(e.dlg)->currentRow(), -1);
  EXPECT_EQ(Text(e.dlg, kName), "");
  EXPECT_EQ(Enabling(e.dlg), kBrowseEmpty);
  EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(CitiesEditor, ListsEveryCityByNameWithItsNumberAndShowsTheFirst) {
  Opened<CDlgVilles> e;
  // "%4d\t%s": 12 gets two leading blanks, five digits are shown whole.
  EXPECT_EQ(Lines(e.dlg), kStoredLines);
  EXPECT_EQ(List(e.dlg)->currentRow(), 0);
  EXPECT_EQ(Fields(e.dlg), kAlbi);
  EXPECT_EQ(Enabling(e.dlg), kBrowse);
  EXPECT_EQ(e.dlg.windowTitle(), "Villes");
}

TEST_F(CitiesEditor, ClickingALineShowsThatCityWhole) {
  Opened<CDlgVilles> e;
  ClickLine(e.dlg, 1);
  // Longer than the 18 characters one may type, and still shown whole.
  EXPECT_EQ(Fields(e.dlg), (QStringList{"Boulogne-Billancourt", "121334", "92012"}));
  EXPECT_EQ(Enabling(e.dlg), kBrowse);
}

TEST_F(CitiesEditor, AjouterThenOkStoresTheCityAndReloadsTheList) {
  Opened<CDlgVilles> e;
  Click(e.dlg, kAjouter);
  EXPECT_EQ(Fields(e.dlg), (QStringList{"Nouvelle Ville", "0", "0"}));
  EXPECT_EQ(Enabling(e.dlg), kAdd);

  // The blanks around the name must be gone from the stored row checked below.
  Retype(e.dlg, kName, "  Évry  ");
  Retype(e.dlg, kHabitants, "52403");
  Retype(e.dlg, kCommune, "91228");
  Click(e.dlg, kOk);

  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_EQ(db.Query("SELECT Libelle || ':' || Commune || ':' || NbHabitantsInsee FROM Villes WHERE NrUnique = 34970"),
            "Évry:91228:52403");
  EXPECT_EQ(Lines(e.dlg), kStoredLines + QStringList{"34970\tÉvry"});  // 'É' sorts after every ASCII letter
  // After the reload the selection is back on the first line, not on the city just added.
  EXPECT_EQ(List(e.dlg)->currentRow(), 0);
  EXPECT_EQ(Fields(e.dlg), kAlbi);
  EXPECT_EQ(Enabling(e.dlg), kBrowse);
}

TEST_F(CitiesEditor, ModifyRewritesTheSelectedCityAndRedrawsTheListSorted) {
  Opened<CDlgVilles> e;
  ClickLine(e.dlg, 2);
  Click(e.dlg, kModifier);
  EXPECT_EQ(Enabling(e.dlg), kModify);
  Retype(e.dlg, kName, "Agen");
  Retype(e.dlg, kHabitants, "33000");
  Click(e.dlg, kOk);

  EXPECT_TRUE(messages.messages.isEmpty());
  // Only the name and the inhabitants were retyped, so 12 keeps its commune, 57463.
  EXPECT_EQ(Table(), "7:Boulogne-Billancourt:92012:121334 12:Agen:57463:33000 34969:Albi:81004:49000");
  EXPECT_EQ(Lines(e.dlg), (QStringList{"  12\tAgen", "34969\tAlbi", "   7\tBoulogne-Billancourt"}));
  EXPECT_EQ(List(e.dlg)->currentRow(), 0);
  EXPECT_EQ(Fields(e.dlg), (QStringList{"Agen", "33000", "57463"}));
  EXPECT_EQ(Enabling(e.dlg), kBrowse);
}

TEST_F(CitiesEditor, ModifierReplacesWhatWasTypedWhileBrowsing) {
  Opened<CDlgVilles> e;
  // The name can be typed over while browsing, but Modifier starts from the stored values and
  // drops that text.
  Retype(e.dlg, kName, "Albigeois");
  Click(e.dlg, kModifier);
  EXPECT_EQ(Fields(e.dlg), kAlbi);
}

TEST_F(CitiesEditor, NameLosesItsSurroundingBlanks) {
  const struct {
    QString typed;
    std::string stored;
  } cases[] = {{"   Metz-Ville  ", "Metz-Ville"}, {"     ", ""}};
  for (const auto& c : cases) {
    Opened<CDlgVilles> e;
    // Still the right line on the second pass: "Metz-Ville", stored by the first, also sorts last.
    // The second case shows that a name made of blanks is accepted and stored empty.
    ClickLine(e.dlg, 2);
    Click(e.dlg, kModifier);
    Retype(e.dlg, kName, c.typed);
    Click(e.dlg, kOk);
    EXPECT_EQ(db.Query("SELECT Libelle FROM Villes WHERE NrUnique = 12"), c.stored) << c.typed.toStdString();
  }
}

TEST_F(CitiesEditor, CancelRestoresTheStoredValuesAndSelectsTheFirst) {
  for (int button : {kModifier, kAjouter}) {
    Opened<CDlgVilles> e;
    const std::string before = Table();
    ClickLine(e.dlg, 2);
    Click(e.dlg, button);
    Retype(e.dlg, kName, "Nancy");
    Retype(e.dlg, kCommune, "54395");
    Click(e.dlg, kAnnuler);

    // Annuler only leaves the add or modify mode here; the dialog itself stays open, unlike Escape
    // while browsing.
    EXPECT_FALSE(e.dlg.HasEnded());
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(Lines(e.dlg), kStoredLines);
    EXPECT_EQ(List(e.dlg)->currentRow(), 0);
    EXPECT_EQ(Fields(e.dlg), kAlbi);
    EXPECT_EQ(Enabling(e.dlg), kBrowse);
  }
}

TEST_F(CitiesEditor, SupprimerDeletesAtOnceWithoutAQuestion) {
  Opened<CDlgVilles> e;
  ClickLine(e.dlg, 1);
  Click(e.dlg, kSupprimer);

  // No recorded message means that no confirmation was asked before the row went.
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_EQ(Table(), "12:Metz:57463:116429 34969:Albi:81004:49000");
  EXPECT_EQ(Lines(e.dlg), (QStringList{"34969\tAlbi", "  12\tMetz"}));
  EXPECT_EQ(List(e.dlg)->currentRow(), 0);
  EXPECT_EQ(Fields(e.dlg), kAlbi);
  EXPECT_EQ(Enabling(e.dlg), kBrowse);
}

TEST_F(CitiesEditor, SupprimerIsIgnoredWhileModifying) {
  Opened<CDlgVilles> e;
  const std::string before = Table();
  // The first line is selected on opening, so Modifier has Albi to work on without a click in the
  // list.
  Click(e.dlg, kModifier);
  Click(e.dlg, kSupprimer);
  EXPECT_EQ(Table(), before);
  EXPECT_EQ(Enabling(e.dlg), kModify);
}

// A field that fails stops OK: one prompt, the focus on that field, the mode
// kept and nothing written. A stored name longer than 18 characters (a real
// commune) is refused rather than cut.
TEST_F(CitiesEditor, FieldErrorKeepsModifyModeAndWritesNothing) {
  const struct {
    int line;
    int field;
    QString typed;  // empty: the field is cleared; "-": left as shown
    QString prompt;
  } cases[] = {
      {0, kHabitants, "", "Tapez un nombre entier."},
      {0, kCommune, "", "Tapez un nombre entier."},
      {0, kHabitants, "99999999999", "Tapez un nombre entier."},
      {1, kName, "-", "Tapez 18 caractères au maximum."},
  };
  for (const auto& c : cases) {
    MessageRecorder prompts;
    Opened<CDlgVilles> e;
    const std::string before = Table();
    ClickLine(e.dlg, c.line);
    Click(e.dlg, kModifier);
    if (c.typed != "-") Retype(e.dlg, c.field, c.typed);
    // Read after the typing, since the field may not show exactly what was sent; OK must then
    // leave this text alone.
    const QString shown = Text(e.dlg, c.field);
    Click(e.dlg, kOk);

    SCOPED_TRACE(c.prompt.toStdString() + " in " + std::to_string(c.field));
    EXPECT_EQ(prompts.messages, QStringList{c.prompt});
    ASSERT_NE(e.dlg.focusWidget(), nullptr);
    EXPECT_EQ(e.dlg.focusWidget()->objectName(), QString::number(c.field));
    EXPECT_EQ(Text(e.dlg, c.field), shown);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(Enabling(e.dlg), kModify);
    EXPECT_FALSE(e.dlg.HasEnded());
  }
}

// The engine refuses the write: the store shows its message, and the editor
// stays in its mode with the operator's values.
TEST_F(CitiesEditor, DatabaseRefusalKeepsTheModeAndTheTypedValues) {
  // The triggers are created after SetUp has inserted its rows, so they stop only the editor's
  // writes. RAISE(ABORT) undoes the statement and hands its text to the program as the error.
  db.Exec("CREATE TRIGGER no_insert BEFORE INSERT ON Villes BEGIN SELECT RAISE(ABORT, 'insertion refusée'); END;"
          "CREATE TRIGGER no_update BEFORE UPDATE ON Villes BEGIN SELECT RAISE(ABORT, 'modification refusée'); END;");
  const struct {
    int button;
    std::string mode;
  } cases[] = {{kAjouter, kAdd}, {kModifier, kModify}};
  for (const auto& c : cases) {
    MessageRecorder shown;
    Opened<CDlgVilles> e;
    const std::string before = Table();
    Click(e.dlg, c.button);
    Retype(e.dlg, kName, "Nancy");
    Click(e.dlg, kOk);

    // ASSERT rather than EXPECT, because the next line reads messages[0].
    ASSERT_EQ(shown.messages.size(), 1);
    // Both trigger texts contain this word, so one check serves the insert and the update.
    EXPECT_TRUE(shown.messages[0].contains("refusée")) << shown.messages[0].toStdString();
    EXPECT_EQ(Enabling(e.dlg), c.mode);
    EXPECT_EQ(Text(e.dlg, kName), "Nancy");
    EXPECT_EQ(Lines(e.dlg), kStoredLines);
    EXPECT_EQ(Table(), before);
  }
}

TEST_F(CitiesEditor, OkOrEscapeWhileBrowsingClosesWithoutWriting) {
  const struct {
    bool escape;
    int result;
  } cases[] = {{false, IDOK}, {true, IDCANCEL}};
  for (const auto& c : cases) {
    Opened<CDlgVilles> e;
    const std::string before = Table();
    // Text typed without Modifier is not a change to save: both ways out must leave the table as
    // it was.
    Retype(e.dlg, kName, "Albigeois");
    // Escape goes to the name edit, not to the dialog, so the key also has to get past the field.
    if (c.escape)
      QTest::keyClick(Edit(e.dlg, kName), Qt::Key_Escape);
    else
      Click(e.dlg, kOk);
    EXPECT_TRUE(e.dlg.HasEnded());
    EXPECT_EQ(e.dlg.result(), c.result);
    EXPECT_EQ(Table(), before);
  }
}

}  // namespace
