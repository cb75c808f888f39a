// The formats editor as its user sees it: the station's lists, paged by
// date; lists composed in add and modify mode and written on OK; what the
// table Formats holds afterwards.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include "model/Format.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/schedules/ScheduleDriver.h"
#include "ui/DlgFormats.h"

using namespace schedule;

namespace {

constexpr int kAlize = 1, kHorizon = 2;  // the stations, in their drop-down's order

void StoreList(int station, const COleDateTime& debut, std::vector<CFormat> formats) {
  CFormatList list;
  list.NrStation = station;
  list.DateDebut = debut;
  list.Formats = std::move(formats);
  CFormatListStore store;
  if (!store.Add(list)) throw std::runtime_error("fixture list not stored");
}

class FormatsEditor : public ::testing::Test {
 protected:
  void SetUp() override { db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM')"); }
  // Two lists of Radio Alizé and one of Horizon FM.
  void StoreLists() {
    StoreList(kAlize, COleDateTime(2025, 1, 6), {{"30s", 100}, {"15s", 70}});
    StoreList(kAlize, COleDateTime(2024, 1, 8), {{"30s", 100}, {"20s", 80}, {"10s", 50}});
    StoreList(kHorizon, COleDateTime(2024, 3, 4), {{"30s", 90}});
  }
  std::string StoredData(int station, const char* day) const {
    return db.Query("SELECT hex(Data) FROM Formats WHERE NrStation = " + std::to_string(station) +
                    " AND DateDebut = '" + day + " 00:00:00'");
  }
  // Adds an entry as the user does: name, coefficient, the entry's "Ajouter".
  static void AddEntry(Driver& ui, const QString& name, const QString& coefficient) {
    ui.Retype(kCle, name);
    ui.Retype(kCoefficient, coefficient);
    ui.Click(kAjouterLigne);
  }

  TestDatabase db;
  MessageRecorder messages;
};

TEST_F(FormatsEditor, ShowsTheFirstStationsListsByDateAndTheirFormatsByName) {
  StoreLists();
  Driver ui = Driver::Open<CDlgFormats>();
  EXPECT_EQ(ui.dlg().windowTitle(), "Formats");
  EXPECT_EQ(ui.Date(), QDate(2024, 1, 8));
  EXPECT_EQ(ui.Lines(), (QStringList{"10s\t50.00%", "20s\t80.00%", "30s\t100.00%"}));
  EXPECT_EQ(ui.CurrentLine(), 0);
  EXPECT_EQ(ui.Text(kCle), "10s");
  EXPECT_EQ(ui.Text(kCoefficient), "50");
  EXPECT_EQ(ui.Enabling(), kBrowseFirstOfTwo);
  ui.ClickLine(2);
  EXPECT_EQ(ui.Text(kCle), "30s");
  EXPECT_EQ(ui.Text(kCoefficient), "100");
  ui.Click(kSuivant);
  EXPECT_EQ(ui.Date(), QDate(2025, 1, 6));
  EXPECT_EQ(ui.Lines(), (QStringList{"15s\t70.00%", "30s\t100.00%"}));
  EXPECT_EQ(ui.Enabling(), kBrowseLastOfTwo);
  ui.Click(kPremier);
  EXPECT_EQ(ui.Date(), QDate(2024, 1, 8));
  ui.ChooseStation(1);
  EXPECT_EQ(ui.Date(), QDate(2024, 3, 4));
  EXPECT_EQ(ui.Lines(), QStringList{"30s\t90.00%"});
  EXPECT_EQ(ui.Enabling(), "liste:ASM nav:---- date cle coef ligne:ams OK annuler");
  EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(FormatsEditor, AStationWithoutListsShowsTodayAndOnlyAjouterAndOk) {
  Driver ui = Driver::Open<CDlgFormats>();
  EXPECT_TRUE(ui.Lines().isEmpty());
  EXPECT_EQ(ui.Date(), QDate::currentDate());
  EXPECT_EQ(ui.Text(kCle), "");
  EXPECT_EQ(ui.Text(kCoefficient), "0");
  EXPECT_EQ(ui.Enabling(), kBrowseEmpty);
  EXPECT_TRUE(FindControl(ui.dlg(), kStation)->isEnabled());
}

TEST_F(FormatsEditor, WithoutAStationTheEditorEndsAtOnce) {
  db.Exec("DELETE FROM Stations");
  Driver ui = Driver::Open<CDlgFormats>();
  EXPECT_TRUE(ui.Ended());
  EXPECT_EQ(ui.dlg().result(), 0);
  EXPECT_EQ(messages.messages, QStringList{"Il faut créer au moins une Station"});
}

// A new list dated before every other: formats stand in the order added,
// names without their surrounding blanks; after OK it is shown last, so the
// forward buttons are off and "<<" leads to the list that was last before.
// Reopened, it comes first and its formats by name.
TEST_F(FormatsEditor, AddingAListDatedBeforeTheOthers) {
  StoreLists();
  Driver ui = Driver::Open<CDlgFormats>();
  ui.Click(kAjouterListe);
  EXPECT_EQ(ui.Enabling(), kAddEmpty);
  EXPECT_EQ(ui.Date(), QDate::currentDate());
  EXPECT_TRUE(ui.Lines().isEmpty());
  ui.TypeDate(QDate(2023, 5, 2));
  AddEntry(ui, " 30s ", "100");
  AddEntry(ui, "20s", "82.5");
  EXPECT_EQ(ui.Lines(), (QStringList{"30s\t100.00%", "20s\t82.50%"}));
  EXPECT_EQ(ui.CurrentLine(), 0);
  EXPECT_EQ(ui.Text(kCle), "30s");
  EXPECT_EQ(ui.Enabling(), kAdd);
  EXPECT_EQ(db.Count("Formats"), 3);  // nothing written before OK
  ui.Click(kOk);
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_EQ(StoredData(kAlize, "2023-05-02"), "0200000033307300" "0000C842" "323073000000A542");
  EXPECT_EQ(ui.Date(), QDate(2023, 5, 2));
  EXPECT_EQ(ui.Enabling(), "liste:ASM nav:<<-- date cle coef ligne:ams OK annuler");
  ui.Click(kPrecedent);
  EXPECT_EQ(ui.Date(), QDate(2025, 1, 6));

  Driver again = Driver::Open<CDlgFormats>();
  EXPECT_EQ(again.Date(), QDate(2023, 5, 2));
  EXPECT_EQ(again.Lines(), (QStringList{"20s\t82.50%", "30s\t100.00%"}));
}

// Format "Ajouter" takes names of unaccented letters, digits and blanks; a
// refused name leaves the fields as typed. Letter case tells names apart.
TEST_F(FormatsEditor, FormatAjouterChecksTheNameAndItsUniqueness) {
  const struct {
    const char* name;
    const char* message;  // nullptr: added
  } cases[] = {
      {"", "Le nom du format est invalide."},
      {"   ", "Le nom du format est invalide."},
      {"été", "Le nom du format est invalide."},
      {"30s!", "Le nom du format est invalide."},
      {"A b 9", nullptr},
      {"b", nullptr},
      {"B", nullptr},
      {"b", "Un format avec le même nom existe déjà"},
  };
  Driver ui = Driver::Open<CDlgFormats>();
  ui.Click(kAjouterListe);
  int added = 0;
  for (const auto& c : cases) {
    messages.messages.clear();
    AddEntry(ui, QString::fromUtf8(c.name), "10");
    if (c.message) {
      EXPECT_EQ(messages.messages, QStringList(QString::fromUtf8(c.message))) << c.name;
    } else {
      EXPECT_TRUE(messages.messages.isEmpty()) << c.name;
      ++added;
    }
    EXPECT_EQ(ui.Lines().size(), added) << c.name;
  }
  // A refused name is not cleared; a duplicate one shows the first format again.
  AddEntry(ui, "été", "10");
  EXPECT_EQ(ui.Text(kCle), "été");
  EXPECT_EQ(ui.Lines(), (QStringList{"A b 9\t10.00%", "b\t10.00%", "B\t10.00%"}));
}

// Format "Modifier" replaces the selected format with none of those checks.
TEST_F(FormatsEditor, FormatModifierAcceptsAnyNameEvenATakenOne) {
  StoreLists();
  Driver ui = Driver::Open<CDlgFormats>();
  ui.Click(kModifierListe);
  EXPECT_EQ(ui.Enabling(), kModify);
  ui.ClickLine(1);
  ui.Retype(kCle, "été");
  ui.Retype(kCoefficient, "81");
  ui.Click(kModifierLigne);
  ui.ClickLine(2);
  ui.Retype(kCle, "10s");
  ui.Click(kModifierLigne);
  EXPECT_EQ(ui.Lines(), (QStringList{"10s\t50.00%", "été\t81.00%", "10s\t100.00%"}));
  ui.Click(kOk);
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_EQ(StoredData(kAlize, "2024-01-08"),
            "03000000" "31307300" "00004842" "E974E900" "0000A242" "31307300" "0000C842");
  EXPECT_EQ(ui.Enabling(), kBrowseFirstOfTwo);
}

// The name takes 5 characters at most; the coefficient 0 to 1000 with a
// decimal point. A refusal names the field's rule and keeps the mode.
TEST_F(FormatsEditor, TheFieldsAreCheckedInOrder) {
  Driver ui = Driver::Open<CDlgFormats>();
  ui.Click(kAjouterListe);
  ui.Retype(kCle, "123456");
  EXPECT_EQ(ui.Text(kCle), "12345");
  const struct {
    const char* coefficient;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {"1000", nullptr},       {"0", nullptr},
      {" 12.5 ", nullptr},     {"1000.5", "Tapez un nombre compris entre 0 et 1000."},
      {"-1", "Tapez un nombre compris entre 0 et 1000."},
      {"12,5", "Tapez un nombre."}, {"", "Tapez un nombre."}, {"douze", "Tapez un nombre."},
  };
  int n = 0;
  for (const auto& c : cases) {
    messages.messages.clear();
    AddEntry(ui, QStringLiteral("F%1").arg(n), QString::fromUtf8(c.coefficient));
    if (c.message) {
      EXPECT_EQ(messages.messages, QStringList(QString::fromUtf8(c.message))) << c.coefficient;
      EXPECT_EQ(ui.FocusId(), kCoefficient) << c.coefficient;
      EXPECT_EQ(ui.Enabling(), kAdd) << c.coefficient;
    } else {
      EXPECT_TRUE(messages.messages.isEmpty()) << c.coefficient;
      ++n;
    }
    EXPECT_EQ(ui.Lines().size(), n) << c.coefficient;
  }
  EXPECT_EQ(ui.Lines().last(), "F2\t12.50%");
  EXPECT_EQ(ui.Enabling(), kAdd);
}

// One date per station: the same date is refused within a station and
// allowed at another one.
TEST_F(FormatsEditor, ADateIsRefusedWithinAStationOnly) {
  StoreLists();
  Driver ui = Driver::Open<CDlgFormats>();
  ui.Click(kAjouterListe);
  ui.TypeDate(QDate(2024, 1, 8));
  AddEntry(ui, "30s", "100");
  ui.Click(kOk);
  EXPECT_EQ(messages.messages, QStringList{"Une liste de Formats avec le même date existe déjà"});
  EXPECT_EQ(ui.Enabling(), kAdd);
  EXPECT_EQ(db.Count("Formats"), 3);

  messages.messages.clear();
  QuestionRecorder questions({CAnswer::Oui});
  ui.ChooseStation(1);  // drops the list being added, once agreed
  EXPECT_EQ(questions.questions.size(), 1);
  ui.Click(kAjouterListe);
  ui.TypeDate(QDate(2024, 1, 8));
  ui.Click(kOk);
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_EQ(StoredData(kHorizon, "2024-01-08"), "00000000");
  EXPECT_EQ(db.Count("Formats"), 4);
}

// Another station while a new list holds an entry: Non keeps the new list
// and the station; Oui drops it.
TEST_F(FormatsEditor, ChangingTheStationWhileAddingDropsTheNewListOnceAgreed) {
  StoreLists();
  Driver ui = Driver::Open<CDlgFormats>();
  ui.Click(kAjouterListe);
  AddEntry(ui, "45s", "140");
  QuestionRecorder questions({CAnswer::Non});
  auto* stations = FindControl<QComboBox>(ui.dlg(), kStation);
  QTest::keyClick(stations, Qt::Key_Down);
  EXPECT_EQ(questions.questions, QStringList{"Abandonner les modifications en cours ?"});
  EXPECT_EQ(ui.Lines(), QStringList{"45s\t140.00%"});
  EXPECT_EQ(stations->currentIndex(), 0);
  questions.answers = {CAnswer::Oui};
  ui.ChooseStation(1);
  EXPECT_EQ(ui.Enabling(), "liste:ASM nav:---- date cle coef ligne:ams OK annuler");
  EXPECT_EQ(ui.Lines(), QStringList{"30s\t90.00%"});
  ui.ChooseStation(0);
  EXPECT_EQ(ui.Lines(), (QStringList{"10s\t50.00%", "20s\t80.00%", "30s\t100.00%"}));
  EXPECT_EQ(db.Count("Formats"), 3);
  EXPECT_TRUE(messages.messages.isEmpty());
}

// "Annuler" drops the composed list and shows the one shown before "Ajouter";
// in modify mode it drops the changes.
TEST_F(FormatsEditor, AnnulerShowsTheListShownBefore) {
  StoreLists();
  Driver ui = Driver::Open<CDlgFormats>();
  ui.Click(kDernier);
  ui.Click(kAjouterListe);
  ui.TypeDate(QDate(2026, 1, 5));
  AddEntry(ui, "45s", "140");
  ui.Click(kAnnuler);
  EXPECT_EQ(ui.Date(), QDate(2025, 1, 6));
  EXPECT_EQ(ui.Lines(), (QStringList{"15s\t70.00%", "30s\t100.00%"}));
  EXPECT_EQ(ui.Enabling(), kBrowseLastOfTwo);

  ui.Click(kModifierListe);
  ui.Click(kSupprimerLigne);
  ui.Click(kSupprimerLigne);
  EXPECT_TRUE(ui.Lines().isEmpty());
  EXPECT_EQ(ui.Enabling(), "liste:aSm nav:---- date CLE COEF ligne:Ams OK ANNULER");
  ui.Click(kAnnuler);
  EXPECT_EQ(ui.Lines(), (QStringList{"15s\t70.00%", "30s\t100.00%"}));
  EXPECT_EQ(StoredData(kAlize, "2025-01-06"), "02000000" "33307300" "0000C842" "31357300" "00008C42");
  EXPECT_EQ(db.Count("Formats"), 3);
}

// Emptied and filled again, a modified list keeps its start date.
TEST_F(FormatsEditor, ModifyingKeepsTheStartDate) {
  StoreLists();
  Driver ui = Driver::Open<CDlgFormats>();
  ui.Click(kModifierListe);
  EXPECT_FALSE(FindControl(ui.dlg(), kDebut)->isEnabled());
  for (int i = 0; i < 3; ++i) ui.Click(kSupprimerLigne);
  AddEntry(ui, "60s", "175");
  ui.Click(kSupprimerListe);  // enabled while modifying, and ignored
  EXPECT_EQ(db.Count("Formats"), 3);
  ui.Click(kOk);
  EXPECT_EQ(StoredData(kAlize, "2024-01-08"), "01000000" "36307300" "00002F43");
  EXPECT_EQ(ui.Date(), QDate(2024, 1, 8));
  EXPECT_EQ(ui.Lines(), QStringList{"60s\t175.00%"});
}

// Deleting the first list shows the next, any other the one before, the
// only one an empty new list; nothing is asked.
TEST_F(FormatsEditor, DeletingLists) {
  StoreLists();
  StoreList(kAlize, COleDateTime(2026, 1, 5), {{"30s", 105}});
  Driver ui = Driver::Open<CDlgFormats>();
  ui.Click(kSuivant);
  ui.Click(kSupprimerListe);
  EXPECT_EQ(ui.Date(), QDate(2024, 1, 8));
  ui.Click(kSupprimerListe);
  EXPECT_EQ(ui.Date(), QDate(2026, 1, 5));
  EXPECT_EQ(ui.Enabling(), "liste:ASM nav:---- date cle coef ligne:ams OK annuler");
  ui.Click(kSupprimerListe);
  EXPECT_TRUE(ui.Lines().isEmpty());
  EXPECT_EQ(ui.Date(), QDate::currentDate());
  EXPECT_EQ(ui.Enabling(), kBrowseEmpty);
  EXPECT_EQ(db.Query("SELECT count(*) FROM Formats WHERE NrStation = 1"), "0");
  EXPECT_EQ(db.Count("Formats"), 1);
  EXPECT_TRUE(messages.messages.isEmpty());
}

// A list another program deleted meanwhile: OK says nothing was saved and
// the edit goes on.
TEST_F(FormatsEditor, ModifyingAListThatVanishedSaysSo) {
  StoreLists();
  Driver ui = Driver::Open<CDlgFormats>();
  ui.Click(kModifierListe);
  db.Exec("DELETE FROM Formats WHERE NrStation = 1 AND DateDebut LIKE '2024%'");
  ui.Click(kOk);
  EXPECT_EQ(messages.messages,
            QStringList{"Cette liste de formats n'existe plus dans la base : la modification n'a pas été enregistrée."});
  EXPECT_EQ(ui.Enabling(), kModify);
}

// From browse mode OK closes, and so does Escape ("Annuler" is grey).
TEST_F(FormatsEditor, OkAndEscapeCloseFromBrowseMode) {
  StoreLists();
  Driver ok = Driver::Open<CDlgFormats>();
  ok.Click(kOk);
  EXPECT_FALSE(ok.dlg().isVisible());
  EXPECT_EQ(ok.dlg().result(), kOk);
  Driver escape = Driver::Open<CDlgFormats>();
  escape.Press(Qt::Key_Escape);
  EXPECT_FALSE(escape.dlg().isVisible());
  EXPECT_EQ(escape.dlg().result(), kAnnuler);
  EXPECT_EQ(db.Count("Formats"), 3);
}

}  // namespace
