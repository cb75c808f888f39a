// The spot and financial discount editors: one editor on two tables, each
// with its own template caption and its own refusal of a second schedule of
// a date.
#include <gtest/gtest.h>

#include "model/Remise.h"
#include "platform/ui/DialogTemplate.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/schedules/ScheduleDriver.h"
#include "ui/DlgRemise.h"

using namespace schedule;

namespace {

using Table = CRemiseList::Table;

void StoreSchedule(Table table, const COleDateTime& debut, std::vector<CPalier> paliers) {
  CRemise remise;
  remise.DateDebut = debut;
  remise.Paliers = std::move(paliers);
  CRemiseList store(table);
  if (!store.Add(remise)) throw std::runtime_error("fixture schedule not stored");
}

// What tells the two editors apart.
struct Editor {
  const char* name;
  Driver (*open)();
  Table table;
  const char* tableName;
  const char* caption;
  const char* sameDateMessage;
  Table other;
  const char* otherTableName;
};
void PrintTo(const Editor& editor, std::ostream* os) { *os << editor.name; }
const Editor kSpot{"RemiseSpot",
                   &Driver::Open<CDlgRemiseSpot>,
                   Table::RemiseSpot,
                   "RemiseSpot",
                   "Remise Spots",
                   "Un prime avec le même date exist déjà",
                   Table::RemiseFinanciere,
                   "RemiseFinanciere"};
const Editor kFinanciere{"RemiseFinanciere",
                         &Driver::Open<CDlgRemiseFinanciere>,
                         Table::RemiseFinanciere,
                         "RemiseFinanciere",
                         "Remise Financière",
                         "Un Volume avec le même date exist déjà",
                         Table::RemiseSpot,
                         "RemiseSpot"};

class RemiseFixture : public ::testing::Test {
 protected:
  std::string StoredData(const char* table, const char* day) const {
    return db.Query(std::string("SELECT hex(Data) FROM ") + table + " WHERE DateDebut = '" + day + " 00:00:00'");
  }
  static void AddEntry(Driver& ui, const QString& palier, const QString& coefficient) {
    ui.Retype(kCle, palier);
    ui.Retype(kCoefficient, coefficient);
    ui.Click(kAjouterLigne);
  }

  TestDatabase db;
  MessageRecorder messages;
};

class RemiseEditors : public RemiseFixture, public ::testing::WithParamInterface<Editor> {};

// Each editor reads its own table only; tiers show as "%d\t%3.02f%%" by
// palier, the coefficient in the field with no more digits than it needs.
TEST_P(RemiseEditors, ShowEachItsOwnTable) {
  const Editor& e = GetParam();
  StoreSchedule(e.table, COleDateTime(2024, 1, 8), {{12.5f, 50}, {5, 10}, {100, 99999999}});
  StoreSchedule(e.other, COleDateTime(2020, 1, 6), {{1, 1}});
  Driver ui = e.open();
  EXPECT_EQ(ui.dlg().windowTitle(), QString::fromUtf8(e.caption));
  EXPECT_EQ(ui.Date(), QDate(2024, 1, 8));
  EXPECT_EQ(ui.Lines(), (QStringList{"10\t5.00%", "50\t12.50%", "99999999\t100.00%"}));
  EXPECT_EQ(ui.Text(kCle), "10");
  EXPECT_EQ(ui.Text(kCoefficient), "5");
  ui.ClickLine(1);
  EXPECT_EQ(ui.Text(kCle), "50");
  EXPECT_EQ(ui.Text(kCoefficient), "12.5");
  EXPECT_EQ(ui.Enabling(), "liste:ASM nav:---- date cle coef ligne:ams OK annuler");
}

// A date is refused when this table has it, whatever the other one holds;
// tiers added stand in the order added until the schedule is read again.
TEST_P(RemiseEditors, ADateIsRefusedWithinTheirTableOnly) {
  const Editor& e = GetParam();
  StoreSchedule(e.table, COleDateTime(2024, 1, 8), {{5, 10}});
  StoreSchedule(e.other, COleDateTime(2025, 1, 6), {{7, 10}});
  Driver ui = e.open();
  ui.Click(kAjouterListe);
  ui.TypeDate(QDate(2024, 1, 8));
  AddEntry(ui, "50", "8");
  ui.Click(kOk);
  EXPECT_EQ(messages.messages, QStringList(QString::fromUtf8(e.sameDateMessage)));
  EXPECT_EQ(ui.Enabling(), kAdd);

  messages.messages.clear();
  ui.TypeDate(QDate(2025, 1, 6));
  AddEntry(ui, "10", "4");
  EXPECT_EQ(ui.Lines(), (QStringList{"50\t8.00%", "10\t4.00%"}));
  ui.Click(kOk);
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_EQ(StoredData(e.tableName, "2025-01-06"), "02000000" "32000000" "00000041" "0A000000" "00008040");
  EXPECT_EQ(StoredData(e.otherTableName, "2025-01-06"), "01000000" "0A000000" "0000E040");
  EXPECT_EQ(db.Count(e.otherTableName), 1);

  Driver again = e.open();
  again.Click(kDernier);
  EXPECT_EQ(again.Lines(), (QStringList{"10\t4.00%", "50\t8.00%"}));
}

INSTANTIATE_TEST_SUITE_P(Both, RemiseEditors, ::testing::Values(kSpot, kFinanciere),
                         [](const auto& param) { return std::string(param.param.name); });

class SpotEditor : public RemiseFixture {};

// A palier is a whole number of 0 to 99999999, typed in digits only; a
// coefficient 0 to 100 with a decimal point.
TEST_F(SpotEditor, TheFieldsAreCheckedInOrder) {
  Driver ui = Driver::Open<CDlgRemiseSpot>();
  ui.Click(kAjouterListe);
  ui.Retype(kCle, "1a2");
  EXPECT_EQ(ui.Text(kCle), "12");
  const struct {
    const char* palier;
    const char* coefficient;
    const char* message;  // nullptr: added
    int focus;
  } cases[] = {
      {"99999999", "100", nullptr, 0},
      {"0", "0", nullptr, 0},
      {"", "5", "Tapez un nombre entier.", kCle},
      {"100000000", "5", "Tapez un nombre entier compris entre 0 et 99999999.", kCle},
      {"99999999999", "5", "Tapez un nombre entier.", kCle},
      {"7", "100.5", "Tapez un nombre compris entre 0 et 100.", kCoefficient},
      {"7", "12,5", "Tapez un nombre.", kCoefficient},
      {"7", "", "Tapez un nombre.", kCoefficient},
      {"7", "2.25", nullptr, 0},
  };
  int added = 0;
  for (const auto& c : cases) {
    messages.messages.clear();
    AddEntry(ui, QString::fromUtf8(c.palier), QString::fromUtf8(c.coefficient));
    if (c.message) {
      EXPECT_EQ(messages.messages, QStringList(QString::fromUtf8(c.message))) << c.palier << " " << c.coefficient;
      EXPECT_EQ(ui.FocusId(), c.focus) << c.palier << " " << c.coefficient;
    } else {
      EXPECT_TRUE(messages.messages.isEmpty()) << c.palier << " " << c.coefficient;
      ++added;
    }
    EXPECT_EQ(ui.Lines().size(), added);
    EXPECT_EQ(ui.Enabling(), kAdd);
  }
  EXPECT_EQ(ui.Lines(), (QStringList{"99999999\t100.00%", "0\t0.00%", "7\t2.25%"}));
}

// "Ajouter" refuses a palier already in the schedule; "Modifier" does not.
TEST_F(SpotEditor, APalierIsRefusedTwiceByAjouterOnly) {
  StoreSchedule(Table::RemiseSpot, COleDateTime(2024, 1, 8), {{3, 10}, {5, 25}});
  Driver ui = Driver::Open<CDlgRemiseSpot>();
  ui.Click(kModifierListe);
  AddEntry(ui, "25", "6");
  EXPECT_EQ(messages.messages, QStringList{"Un palier avec le même chiffre exist déjà"});
  EXPECT_EQ(ui.Lines(), (QStringList{"10\t3.00%", "25\t5.00%"}));
  messages.messages.clear();
  ui.ClickLine(0);
  ui.Retype(kCle, "25");
  ui.Click(kModifierLigne);
  EXPECT_EQ(ui.Lines(), (QStringList{"25\t3.00%", "25\t5.00%"}));
  ui.Click(kOk);
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_EQ(StoredData("RemiseSpot", "2024-01-08"), "02000000" "19000000" "00004040" "19000000" "0000A040");
}

// After a schedule dated before every other is added, it is shown last: the
// forward buttons are off and "<<" leads to the one that was last before.
// "Annuler" after composing another shows it again.
TEST_F(SpotEditor, AnEarlierScheduleStandsLastUntilReopened) {
  StoreSchedule(Table::RemiseSpot, COleDateTime(2024, 1, 8), {{3, 10}});
  StoreSchedule(Table::RemiseSpot, COleDateTime(2025, 1, 6), {{2.5f, 10}});
  Driver ui = Driver::Open<CDlgRemiseSpot>();
  ui.Click(kAjouterListe);
  ui.TypeDate(QDate(2020, 2, 3));
  AddEntry(ui, "20", "4");
  ui.Click(kOk);
  EXPECT_EQ(ui.Date(), QDate(2020, 2, 3));
  EXPECT_EQ(ui.Enabling(), "liste:ASM nav:<<-- date cle coef ligne:ams OK annuler");
  ui.Click(kAjouterListe);
  AddEntry(ui, "30", "5");
  ui.Click(kAnnuler);
  EXPECT_EQ(ui.Date(), QDate(2020, 2, 3));
  EXPECT_EQ(ui.Lines(), QStringList{"20\t4.00%"});
  ui.Click(kPrecedent);
  EXPECT_EQ(ui.Date(), QDate(2025, 1, 6));
  EXPECT_EQ(db.Count("RemiseSpot"), 3);

  Driver again = Driver::Open<CDlgRemiseSpot>();
  EXPECT_EQ(again.Date(), QDate(2020, 2, 3));
}

// The only schedule deleted: an empty new one, today, only "Ajouter" and OK.
TEST_F(SpotEditor, DeletingTheOnlySchedule) {
  StoreSchedule(Table::RemiseSpot, COleDateTime(2024, 1, 8), {{3, 10}});
  Driver ui = Driver::Open<CDlgRemiseSpot>();
  ui.Click(kSupprimerListe);
  EXPECT_EQ(db.Count("RemiseSpot"), 0);
  EXPECT_TRUE(ui.Lines().isEmpty());
  EXPECT_EQ(ui.Date(), QDate::currentDate());
  EXPECT_EQ(ui.Enabling(), "liste:Asm nav:---- date cle coef ligne:ams OK annuler");
  EXPECT_TRUE(messages.messages.isEmpty());
}

// Template 141 is template 140 under another caption.
TEST(RemiseTemplates, TheFinancialTemplateIsTheSpotTemplateUnderItsOwnCaption) {
  const CDialogTemplate spot = LoadDialogTemplate(res::DlgRemiseSpot::IDD);
  const CDialogTemplate financiere = LoadDialogTemplate(res::DlgRemiseFinanciere::IDD);
  EXPECT_EQ(spot.caption, "Remise Spots");
  EXPECT_EQ(financiere.caption, "Remise Financière");
  EXPECT_EQ(std::make_pair(spot.cx, spot.cy), std::make_pair(274, 191));
  EXPECT_EQ(std::make_pair(financiere.cx, financiere.cy), std::make_pair(spot.cx, spot.cy));
  ASSERT_EQ(financiere.controls.size(), spot.controls.size());
  for (size_t i = 0; i < spot.controls.size(); ++i) {
    const CDialogControl& a = spot.controls[i];
    const CDialogControl& b = financiere.controls[i];
    EXPECT_EQ(std::tie(a.id, a.kind, a.text, a.x, a.y, a.cx, a.cy, a.style),
              std::tie(b.id, b.kind, b.text, b.x, b.y, b.cx, b.cy, b.style))
        << i;
  }
}

}  // namespace
