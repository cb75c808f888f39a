// No work lost without a word, in the editors: two operators saving one row,
// deleting a row others refer to, two periods on one date, a drop-down
// changed during an edit, and stored values the editor would not let a user
// type.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include "model/Tarif.h"
#include "model/Ville.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/reference/EditorDriver.h"
#include "tests/ui/tarifs/TarifsDialogDriver.h"
#include "ui/DeleteQuestion.h"
#include "ui/DlgGrps.h"
#include "ui/DlgStations.h"
#include "ui/DlgVilles.h"

namespace {

using TarifIds = res::DlgTarifs;

std::string OneLine(const QStringList& lines) { return lines.join(QStringLiteral(" | ")).toStdString(); }

// --- Two operators, one city ----------------------------------------------

class TwoCityEditors : public ::testing::TestWithParam<CAnswer> {
 protected:
  void SetUp() override { db.Exec("INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES ('Agde', 34003, 28000)"); }

  TestDatabase db;
  MessageRecorder messages;
};

// A changes the population and saves; B, whose screen still shows the old
// one, renames the city and saves. B's save writes nothing and asks: Oui
// carries the new name over onto A's version (saved by B's next OK), Non
// drops it. Either way A's population stays.
TEST_P(TwoCityEditors, TheSecondSaveAsksAndNeverUndoesTheFirst) {
  using namespace editor;
  Opened<CDlgVilles> a;
  Opened<CDlgVilles> b;
  Click(a.dlg, kModifier);
  Retype(a.dlg, kHabitants, "29500");
  Click(a.dlg, kOk);
  Click(b.dlg, kModifier);
  Retype(b.dlg, kName, "Agde-Plage");
  QuestionRecorder questions({GetParam()});
  Click(b.dlg, kOk);
  ASSERT_EQ(questions.questions.size(), 1);
  EXPECT_TRUE(questions.questions[0].startsWith("Cette ville a changé dans la base depuis son affichage"))
      << questions.questions[0].toStdString();
  EXPECT_TRUE(questions.questions[0].contains("Habitants INSEE : 28000 → 29500")) << questions.questions[0].toStdString();
  EXPECT_EQ(db.Query("SELECT Libelle || ' ' || NbHabitantsInsee FROM Villes"), "Agde 29500");
  if (GetParam() == CAnswer::Oui) {
    EXPECT_EQ(Enabling(b.dlg), kModify);
    EXPECT_EQ(Text(b.dlg, kName), "Agde-Plage");
    EXPECT_EQ(Text(b.dlg, kHabitants), "29500");
    Click(b.dlg, kOk);
    EXPECT_EQ(db.Query("SELECT Libelle || ' ' || NbHabitantsInsee FROM Villes"), "Agde-Plage 29500");
  } else {
    EXPECT_EQ(Enabling(b.dlg), kBrowse);
    EXPECT_EQ(Text(b.dlg, kName), "Agde");
    EXPECT_EQ(Text(b.dlg, kHabitants), "29500");
  }
  EXPECT_EQ(questions.questions.size(), 1);
  EXPECT_TRUE(messages.messages.isEmpty()) << OneLine(messages.messages);
}

INSTANTIATE_TEST_SUITE_P(Answers, TwoCityEditors, ::testing::Values(CAnswer::Oui, CAnswer::Non),
                         [](const auto& param) { return param.param == CAnswer::Oui ? "Oui" : "Non"; });

// --- Two operators, one tariff period --------------------------------------

class TarifsEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('Horizon FM');"
            "INSERT INTO Villes (Libelle) VALUES ('Paris'), ('Lyon');");
  }
  // Modifier, then one price typed into a day's slot.
  static void TypePrice(TarifsDialogDriver& ui, int day, int slot, const char* price) {
    ui.ClickDay(day);
    ui.Type(Slot(slot), price);
  }
  CTarif Stored(int ville = 2) {
    CTarifList list;
    EXPECT_TRUE(list.Load(1, ville));
    EXPECT_EQ(list.GetSize(), 1);
    return list.GetSize() ? list[0] : CTarif();
  }

  TestDatabase db;
  MessageRecorder messages;
};

// A changes Monday, B changes Wednesday of the same period: B's first
// "Mémoriser" asks, and with Oui the period keeps both prices.
TEST_F(TarifsEditors, TwoOperatorsChangingDifferentDaysKeepBoth) {
  StoreTarif(MakeTarif(1, 2, COleDateTime(2025, 9, 1), 335));  // Lyon is listed first
  TarifsDialogDriver a;
  TarifsDialogDriver b;
  a.Click(TarifIds::IDC_MODIFIER);
  TypePrice(a, 0, 0, "2600");
  a.Click(TarifIds::IDC_MEMORISER);
  b.Click(TarifIds::IDC_MODIFIER);
  TypePrice(b, 2, 24, "6000");
  QuestionRecorder questions({CAnswer::Oui});
  b.Click(TarifIds::IDC_MEMORISER);
  ASSERT_EQ(questions.questions.size(), 1);
  EXPECT_TRUE(questions.questions[0].contains("Lundi 05:00 : " + QString::number(Price(0, 0)) + " → 2600"))
      << questions.questions[0].toStdString();
  EXPECT_EQ(Stored().Grille[2][24], Price(2, 24));  // nothing of B's written yet
  EXPECT_EQ(b.Text(Slot(24)), "6000");
  b.Click(TarifIds::IDC_MEMORISER);
  const CTarif both = Stored();
  EXPECT_EQ(both.Grille[0][0], 2600u);
  EXPECT_EQ(both.Grille[2][24], 6000u);
  EXPECT_EQ(both.Grille[4][10], Price(4, 10));
  EXPECT_FALSE(b.Enabled(TarifIds::IDC_MEMORISER));
  EXPECT_TRUE(messages.messages.isEmpty()) << OneLine(messages.messages);
}

// A start date the key already has is refused, in add mode and when a
// period is moved onto it; nothing is written.
TEST_F(TarifsEditors, ASecondPeriodOnADateIsRefused) {
  StoreTarif(MakeTarif(1, 2, COleDateTime(2025, 9, 1), 335));
  StoreTarif(MakeTarif(1, 2, COleDateTime(2026, 1, 5), 335));
  TarifsDialogDriver ui;
  ui.Click(TarifIds::IDC_AJOUTER);
  FindControl<QDateEdit>(ui.dlg(), TarifIds::IDC_DEBUT)->setDate(QDate(2025, 9, 1));
  ui.Click(TarifIds::IDC_MEMORISER);
  EXPECT_EQ(messages.messages, QStringList{"Une période avec la même date de début existe déjà"});
  EXPECT_TRUE(ui.Enabled(TarifIds::IDC_MEMORISER));  // still adding
  ui.Click(IDCANCEL);
  ui.Click(TarifIds::IDC_MODIFIER);  // the first period, 01/09/2025
  FindControl<QDateEdit>(ui.dlg(), TarifIds::IDC_DEBUT)->setDate(QDate(2026, 1, 5));
  ui.Click(TarifIds::IDC_MEMORISER);
  EXPECT_EQ(messages.messages.size(), 2);
  EXPECT_EQ(db.Joined("SELECT DateDebut FROM Tarifs ORDER BY DateDebut"), "2025-09-01 00:00:00,2026-01-05 00:00:00");
}

// Another city chosen while an edit holds a typed price: Non keeps the
// edit and the city; Oui drops it and shows the new city. Without a change,
// no question.
TEST_F(TarifsEditors, ADropDownAsksBeforeDroppingTypedValues) {
  StoreTarif(MakeTarif(1, 2, COleDateTime(2025, 9, 1), 335));
  StoreTarif(MakeTarif(1, 1, COleDateTime(2025, 9, 1), 335));
  TarifsDialogDriver ui;
  auto* villes = FindControl<QComboBox>(ui.dlg(), TarifIds::IDC_VILLE);
  ASSERT_EQ(villes->currentText(), "Lyon");
  ui.Click(TarifIds::IDC_MODIFIER);
  ui.Type(Slot(3), "4242");
  {
    QuestionRecorder questions({CAnswer::Non});
    QTest::keyClick(villes, Qt::Key_Down);
    EXPECT_EQ(questions.questions, QStringList{"Abandonner les modifications en cours ?"});
  }
  EXPECT_EQ(villes->currentText(), "Lyon");
  EXPECT_EQ(ui.Text(Slot(3)), "4242");
  EXPECT_TRUE(ui.Enabled(TarifIds::IDC_MEMORISER));
  {
    QuestionRecorder questions({CAnswer::Oui});
    QTest::keyClick(villes, Qt::Key_Down);
    EXPECT_EQ(questions.questions.size(), 1);
  }
  EXPECT_EQ(villes->currentText(), "Paris");
  EXPECT_FALSE(ui.Enabled(TarifIds::IDC_MEMORISER));
  EXPECT_EQ(ui.Text(Slot(3)), QString::number(Price(0, 3)));
  ui.Click(TarifIds::IDC_MODIFIER);  // nothing typed: no question
  QuestionRecorder none;
  QTest::keyClick(villes, Qt::Key_Up);
  EXPECT_TRUE(none.questions.isEmpty());
  EXPECT_EQ(villes->currentText(), "Lyon");
  EXPECT_EQ(Stored().Grille[0][3], Price(0, 3));
}

// The global import stores 1,000 € as 100000, beyond what a user may type:
// the field shows it whole, and a save of another price of that day keeps it.
TEST_F(TarifsEditors, AStoredPriceBeyondTheFieldsRangeIsShownWholeAndKept) {
  CTarif p = MakeTarif(1, 2, COleDateTime(2025, 9, 1), 335);
  p.Grille[0][0] = 100000;
  p.Grille[0][1] = 2147483647;
  StoreTarif(p);
  TarifsDialogDriver ui;
  for (int s : {0, 1}) {
    auto* edit = FindControl<QLineEdit>(ui.dlg(), Slot(s));
    EXPECT_EQ(edit->text().toStdString(), std::to_string(p.Grille[0][s]));
    EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), edit->contentsRect().width());
  }
  ui.Click(TarifIds::IDC_MODIFIER);
  ui.Type(Slot(2), "2600");
  ui.Click(TarifIds::IDC_MEMORISER);
  EXPECT_TRUE(messages.messages.isEmpty()) << OneLine(messages.messages);
  const CTarif stored = Stored();
  EXPECT_EQ(stored.Grille[0][0], 100000u);
  EXPECT_EQ(stored.Grille[0][1], 2147483647u);
  EXPECT_EQ(stored.Grille[0][2], 2600u);
  // What the user types is checked as ever.
  ui.Click(TarifIds::IDC_MODIFIER);
  ui.Type(Slot(0), "100001");
  ui.Click(TarifIds::IDC_MEMORISER);
  EXPECT_EQ(messages.messages, QStringList{"Tapez un nombre entier compris entre 0 et 99999."});
  EXPECT_EQ(Stored().Grille[0][0], 100000u);
}

// --- Deleting what others refer to ------------------------------------------

class ReferencedStation : public ::testing::TestWithParam<CAnswer> {};

TEST_P(ReferencedStation, IsDeletedOnlyAfterOui) {
  TestDatabase db;
  MessageRecorder messages;
  db.Exec(std::string("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM');"
                      "INSERT INTO Villes (Libelle) VALUES ('Agde');") +
          "INSERT INTO Formats (NrStation, DateDebut, Data) VALUES (1, '2025-01-06 00:00:00', " +
          db.BytesLiteral("00000000") + "), (1, '2025-02-03 00:00:00', " + db.BytesLiteral("00000000") + ");");
  StoreTarif(MakeTarif(1, 1, COleDateTime(2025, 9, 1), 335));
  using namespace editor;
  Opened<CDlgStations> ui;
  QuestionRecorder questions({GetParam()});
  Click(ui.dlg, kSupprimer);
  EXPECT_EQ(questions.questions,
            QStringList{"La station « Radio Alizé » a 1 période de tarifs et 2 listes de formats. La supprimer quand même ?"});
  EXPECT_EQ(db.Count("Stations"), GetParam() == CAnswer::Oui ? 1 : 2);
  EXPECT_EQ(FocusId(ui.dlg), kList);
  // A station nothing refers to goes at once.
  ClickLine(ui.dlg, GetParam() == CAnswer::Oui ? 0 : 1);
  Click(ui.dlg, kSupprimer);
  EXPECT_EQ(questions.questions.size(), 1);
  EXPECT_EQ(db.Count("Stations"), GetParam() == CAnswer::Oui ? 0 : 1);
  EXPECT_TRUE(messages.messages.isEmpty()) << OneLine(messages.messages);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReferencedStation, ::testing::Values(CAnswer::Oui, CAnswer::Non),
                         [](const auto& param) { return param.param == CAnswer::Oui ? "Oui" : "Non"; });

// The GRP editor refuses a second period on a date as the tariff editor does.
TEST(GrpEditor, ASecondPeriodOnADateIsRefused) {
  TestDatabase db;
  MessageRecorder messages;
  db.Exec(std::string("INSERT INTO Stations (Libelle) VALUES ('Horizon FM'); INSERT INTO Villes (Libelle) VALUES ('Paris');"
                      "INSERT INTO Cibles (Libelle) VALUES ('Tous');") +
          "INSERT INTO Grp (NrCible, NrVille, NrStation, DateDebut, \"binary\") VALUES (1, 1, 1, '2025-09-01 00:00:00', " +
          db.BytesLiteral("00") + ")");
  PeriodEditorDriver ui(std::make_unique<CDlgGrps>(), SharedControlIds());
  ui.Click(TarifIds::IDC_AJOUTER);
  FindControl<QDateEdit>(ui.Dialog(), TarifIds::IDC_DEBUT)->setDate(QDate(2025, 9, 1));
  ui.Click(TarifIds::IDC_MEMORISER);
  EXPECT_EQ(messages.messages, QStringList{"Une période avec la même date de début existe déjà"});
  EXPECT_EQ(db.Count("Grp"), 1);
}

}  // namespace

namespace {

// The question's words for each count: singular, plural, the list joined by
// "et", and a count that reached its bound said as "au moins".
TEST(ReferencedDeleteQuestion, SaysWhatRefersToTheRow) {
  const struct {
    CReferences references;
    const char* question;
  } cases[] = {
      {{1, 0, 0, 0}, "La ville « Agde » a 1 période de tarifs. La supprimer quand même ?"},
      {{0, 2, 0, 1}, "La ville « Agde » a 2 périodes de GRP et 1 contact. La supprimer quand même ?"},
      {{28, 110, 2, 3},
       "La ville « Agde » a 28 périodes de tarifs, 110 périodes de GRP, 2 listes de formats et 3 contacts. La "
       "supprimer quand même ?"},
      {{CReferences::kCountedUpTo, 1, 0, 0},
       "La ville « Agde » a au moins 10\u202F000 périodes de tarifs et 1 période de GRP. La supprimer quand même ?"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReferencedDeleteQuestion("La ville", "Agde", c.references).toStdString(), c.question);
}

}  // namespace
