// The tariff editor as its user sees it: what each button does to the
// screen, the modes and the table Tarifs.
#include <gtest/gtest.h>

#include <QDate>
#include <ostream>

#include "platform/CDao.h"
#include "model/Connection.h"
#include "tests/ui/tarifs/TarifsDialogDriver.h"
#include "tests/support/TestDatabase.h"

namespace {

using Ids = res::DlgTarifs;

// Merges single ids and ranges into one set. Both ends of a range are included, so a pair covers
// its controls only if their ids are consecutive. A range whose first exceeds its last adds
// nothing, and an id given twice counts once.
std::set<int> IdSet(std::initializer_list<int> ids, std::initializer_list<std::pair<int, int>> ranges = {}) {
  std::set<int> out(ids);
  for (auto [first, last] : ranges)
    for (int id = first; id <= last; ++id) out.insert(id);
  return out;
}
constexpr int kMemoriser = Ids::IDC_MEMORISER;
// Monday to Sunday, seven consecutive ids; the tests number the same days 0 to 6, so ClickDay(2)
// is Mercredi.
const std::pair<int, int> kDayIds{Ids::IDC_LUNDI, Ids::IDC_DIMANCHE};
// The 48 price fields of the day on screen, slots 0 to 47.
const std::pair<int, int> kSlotIds{Slot(0), Slot(47)};

QString RangeMessage(int max) { return QStringLiteral("Tapez un nombre entier compris entre 0 et %1.").arg(max); }

// Gives each test its own database with two stations and two cities. They must be there before an
// editor is built, as an empty reference list ends it at once (see DlgTarifsOpening). The editor
// opens on kStation1 and Marseille, so periods stored under that pair are on screen from the
// start, and those under another pair show after a change of selection.
class DlgTarifsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM');"
            "INSERT INTO Villes (Libelle) VALUES ('Paris'), ('Marseille');");
  }
  // The stored grid of the only period of a start date, as hex.
  std::string StoredGrid(const char* start) const {
    // The start is given as yyyy-MM-dd and midnight is appended, because the column is compared as
    // text. hex() gives two digits a byte, so byte n of the grid stands at index 2n of the result.
    return db.Query(std::string("SELECT hex(\"Binary\") FROM Tarifs WHERE DateDebut = '") + start + " 00:00:00'");
  }
  std::string StoredFee(const char* start) const {
    return db.Query(std::string("SELECT FraisAntenne FROM Tarifs WHERE DateDebut = '") + start + " 00:00:00'");
  }
  // Three periods of one station and city, stored in date order. The fees 100, 200 and 300 tell
  // them apart on screen, since MakeTarif gives each the same prices.
  void StoreThreePeriods() {
    StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 100));
    StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 6, 3), 200));
    StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2025, 1, 6), 300));
  }

  TestDatabase db;
  MessageRecorder messages;
};

TEST_F(DlgTarifsTest, PairWithoutPeriodsShowsTodayZerosAndTheUsualFee) {
  TarifsDialogDriver ui;
  EXPECT_EQ(ui.Date(), QDate::currentDate());
  for (int id = Slot(0); id <= Slot(47); ++id) EXPECT_EQ(ui.Text(id), "0") << id;
  // 335 is displayed when the pair has no period; it is not the fee an addition starts from, which
  // is 0 when nothing was edited before.
  EXPECT_EQ(ui.Text(Ids::IDC_FRAIS_ANTENNE), "335");
  // Without a period there is nothing to modify, delete or page through, and even the day buttons
  // are off.
  EXPECT_EQ(ui.EnabledIds(), IdSet({Ids::IDC_VILLE, Ids::IDC_STATION, Ids::IDC_AJOUTER, IDOK}));
  EXPECT_TRUE(ui.Checked(Ids::IDC_LUNDI));
  EXPECT_TRUE(messages.messages.isEmpty());
}

struct EnablingCase {
  const char* name;
  int pageClicks;  // ">>" presses before the action
  int action;      // 0: none, else the button pressed
  // The complete set: the test compares for equality, so a control left out here must be disabled.
  std::set<int> enabled;
  // Lets GoogleTest print the case name in a failure instead of the bytes of the struct.
  friend void PrintTo(const EnablingCase& c, std::ostream* os) { *os << c.name; }
};

class DlgTarifsEnabling : public DlgTarifsTest, public ::testing::WithParamInterface<EnablingCase> {};

// The editor opens on the first of the three periods, so one press of ">>" reaches the middle one
// and two the last. The action comes after paging, which is why the Modify and Add cases start
// from the middle, where all four paging buttons were on.
TEST_P(DlgTarifsEnabling, FollowsModeAndPosition) {
  StoreThreePeriods();
  TarifsDialogDriver ui;
  for (int i = 0; i < GetParam().pageClicks; ++i) ui.Click(Ids::IDC_SUIVANT);
  if (GetParam().action) ui.Click(GetParam().action);
  EXPECT_EQ(ui.EnabledIds(), GetParam().enabled);
}

// What is enabled while browsing a pair that has at least one period; the paging buttons depend on
// the position and are added per case. The start date, the fee and the slots are absent because
// they can be typed in only while modifying or adding.
const std::set<int> kBrowseCommon = IdSet({Ids::IDC_VILLE, Ids::IDC_STATION, Ids::IDC_SUPPRIMER_PERIODE, Ids::IDC_MODIFIER, Ids::IDC_AJOUTER, IDOK}, {kDayIds});
// Takes the set by value, so the shared kBrowseCommon stays as it is.
std::set<int> With(std::set<int> s, std::initializer_list<int> more) {
  s.insert(more);
  return s;
}

// Modify and Add differ in one control: the period's "Supprimer" is on while modifying and off
// while adding, as the new period is not stored yet. Other tests use it to tell the two modes
// apart. Both modes turn off paging and OK, and turn on "Mémoriser" and "Annuler".
INSTANTIATE_TEST_SUITE_P(
    Modes, DlgTarifsEnabling,
    ::testing::Values(
        EnablingCase{"FirstOfThree", 0, 0, With(kBrowseCommon, {Ids::IDC_SUIVANT, Ids::IDC_DERNIER})},
        EnablingCase{"Middle", 1, 0, With(kBrowseCommon, {Ids::IDC_PREMIER, Ids::IDC_PRECEDENT, Ids::IDC_SUIVANT, Ids::IDC_DERNIER})},
        EnablingCase{"Last", 2, 0, With(kBrowseCommon, {Ids::IDC_PREMIER, Ids::IDC_PRECEDENT})},
        EnablingCase{"Modify", 1, Ids::IDC_MODIFIER, IdSet({Ids::IDC_VILLE, Ids::IDC_STATION, Ids::IDC_DEBUT, Ids::IDC_SUPPRIMER_PERIODE, Ids::IDC_DUPLIQUER, Ids::IDC_SUPPRIMER_JOUR, kMemoriser, IDCANCEL, Ids::IDC_FRAIS_ANTENNE}, {kDayIds, kSlotIds})},
        EnablingCase{"Add", 1, Ids::IDC_AJOUTER, IdSet({Ids::IDC_VILLE, Ids::IDC_STATION, Ids::IDC_DEBUT, Ids::IDC_DUPLIQUER, Ids::IDC_SUPPRIMER_JOUR, kMemoriser, IDCANCEL, Ids::IDC_FRAIS_ANTENNE}, {kDayIds, kSlotIds})}),
    [](const auto& p) { return std::string(p.param.name); });

// Paging keeps the day on screen and shows it for the period reached.
TEST_F(DlgTarifsTest, PagingShowsThePeriodReachedOnTheSameDay) {
  StoreThreePeriods();
  TarifsDialogDriver ui;
  // Leaves Monday, the opening day, so that a return to it by paging would show. The steps then
  // use each of the four paging buttons once: last, previous, first, next.
  ui.ClickDay(2);
  const struct {
    int button;
    QDate date;
    const char* fee;
  } steps[] = {{Ids::IDC_DERNIER, QDate(2025, 1, 6), "300"},
               {Ids::IDC_PRECEDENT, QDate(2024, 6, 3), "200"},
               {Ids::IDC_PREMIER, QDate(2024, 1, 8), "100"},
               {Ids::IDC_SUIVANT, QDate(2024, 6, 3), "200"}};
  for (const auto& step : steps) {
    ui.Click(step.button);
    EXPECT_EQ(ui.Date(), step.date) << step.button;
    EXPECT_EQ(ui.Text(Ids::IDC_FRAIS_ANTENNE), step.fee) << step.button;
    EXPECT_TRUE(ui.Checked(Ids::IDC_MERCREDI)) << step.button;
    // The price is the same for every period, so this checks the day shown; the date and the fee
    // check the period.
    EXPECT_EQ(ui.Text(Slot(0)), QString::number(Price(2, 0))) << step.button;
  }
}

TEST_F(DlgTarifsTest, DayButtonsShowThatDayOfTheCurrentPeriod) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  EXPECT_EQ(ui.Date(), QDate(2024, 1, 8));
  EXPECT_EQ(ui.Text(Slot(47)), QString::number(Price(0, 47)));
  ui.ClickDay(4);
  EXPECT_TRUE(ui.Checked(Ids::IDC_VENDREDI));
  EXPECT_EQ(ui.Text(Slot(0)), QString::number(Price(4, 0)));
  // The fee belongs to the whole period, so changing the day leaves it alone.
  EXPECT_EQ(ui.Text(Ids::IDC_FRAIS_ANTENNE), "250");
}

TEST_F(DlgTarifsTest, AjouterRightAfterOpeningStartsFromZerosAndNoFee) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  // Moves off Monday first, so that the check below proves "Ajouter" itself goes back to it.
  ui.ClickDay(3);
  ui.Click(Ids::IDC_AJOUTER);
  EXPECT_TRUE(ui.Checked(Ids::IDC_LUNDI));
  EXPECT_EQ(ui.Date(), QDate::currentDate());
  for (int id = Slot(0); id <= Slot(47); ++id) EXPECT_EQ(ui.Text(id), "0") << id;
  EXPECT_EQ(ui.Text(Ids::IDC_FRAIS_ANTENNE), "0");
}

// The edited period is never reset: an addition starts from the last edit,
// including what was taken and then abandoned.
TEST_F(DlgTarifsTest, AjouterAfterAnAbandonedModifyStartsFromItsGridAndFee) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_MODIFIER);
  // Typed text stays on the screen until something takes it into the edited period; choosing
  // another day does that.
  ui.Type(Slot(5), "777");
  ui.ClickDay(1);  // takes Monday
  ui.Click(IDCANCEL);
  // "Annuler" keeps Tuesday on screen, hence day 1 here. "Ajouter" then goes back to Monday, where
  // the 777 was taken.
  EXPECT_EQ(ui.Text(Slot(5)), QString::number(Price(1, 5)));  // the stored period again
  ui.Click(Ids::IDC_AJOUTER);
  EXPECT_EQ(ui.Text(Slot(5)), "777");
  EXPECT_EQ(ui.Text(Slot(6)), QString::number(Price(0, 6)));
  EXPECT_EQ(ui.Text(Ids::IDC_FRAIS_ANTENNE), "250");
  ui.Click(kMemoriser);
  EXPECT_EQ(db.Count("Tarifs"), 2);
  EXPECT_EQ(StoredFee("2024-01-08"), "250");  // the abandoned edit never reached the first period
}

// The new period keeps the proposed date, today, and stands after the three stored ones: the
// backward buttons are on, the forward ones off, and one step back reaches the period of January
// 2025.
TEST_F(DlgTarifsTest, AddedPeriodBecomesCurrentAndStandsLast) {
  StoreThreePeriods();
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_AJOUTER);
  ui.Type(Ids::IDC_FRAIS_ANTENNE, "450");
  ui.Click(kMemoriser);
  ASSERT_EQ(db.Count("Tarifs"), 4);
  EXPECT_EQ(ui.Text(Ids::IDC_FRAIS_ANTENNE), "450");
  EXPECT_TRUE(ui.Enabled(Ids::IDC_PREMIER));
  EXPECT_TRUE(ui.Enabled(Ids::IDC_PRECEDENT));
  EXPECT_FALSE(ui.Enabled(Ids::IDC_SUIVANT));
  EXPECT_FALSE(ui.Enabled(Ids::IDC_DERNIER));
  ui.Click(Ids::IDC_PRECEDENT);
  EXPECT_EQ(ui.Date(), QDate(2025, 1, 6));
  EXPECT_EQ(ui.Text(Ids::IDC_FRAIS_ANTENNE), "300");
}

// Typing a fee while adding changes nothing but the text: "Mémoriser"
// still adds, and the period that was current stays as stored.
TEST_F(DlgTarifsTest, FeeTypedWhileAddingStillAdds) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_AJOUTER);
  ui.Type(Ids::IDC_FRAIS_ANTENNE, "1234");
  EXPECT_FALSE(ui.Enabled(Ids::IDC_SUPPRIMER_PERIODE));  // still adding
  ui.Click(kMemoriser);
  EXPECT_EQ(db.Count("Tarifs"), 2);
  EXPECT_EQ(StoredFee("2024-01-08"), "250");
  // The date was not touched, so the new row is found under today's date.
  EXPECT_EQ(StoredFee(QDate::currentDate().toString("yyyy-MM-dd").toLatin1().constData()), "1234");
}

// One refused entry. The id names both the field typed in and the field that must have the focus
// after the message.
struct BadValueCase {
  const char* name;
  int id;
  const char* typed;
  QString message;
  friend void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.name; }
};

class DlgTarifsBadValue : public DlgTarifsTest, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(DlgTarifsBadValue, StopsMemoriserWritesNothingAndKeepsTheMode) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  // Read before the editor opens, so that any write by the refused "Mémoriser" would show as a
  // difference.
  const std::string before = StoredGrid("2024-01-08");
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_MODIFIER);
  ui.Type(GetParam().id, GetParam().typed);
  ui.Click(kMemoriser);
  EXPECT_EQ(messages.messages, QStringList{GetParam().message});
  EXPECT_EQ(StoredGrid("2024-01-08"), before);
  EXPECT_EQ(StoredFee("2024-01-08"), "250");
  EXPECT_TRUE(ui.Enabled(kMemoriser));  // still modifying
  EXPECT_EQ(ui.dlg().focusWidget(), FindControl(ui.dlg(), GetParam().id));
}

// The numbers are one above each limit: 99999 for a slot and 10000 for the fee. An empty slot and
// an empty fee are refused with different messages, so each has its own case.
INSTANTIATE_TEST_SUITE_P(
    Fields, DlgTarifsBadValue,
    ::testing::Values(BadValueCase{"SlotAboveRange", Slot(17), "100000", RangeMessage(99999)},
                      BadValueCase{"SlotEmpty", Slot(47), "", QStringLiteral("Veuillez entrer un entier positif.")},
                      BadValueCase{"FeeAboveRange", Ids::IDC_FRAIS_ANTENNE, "10001", RangeMessage(10000)},
                      BadValueCase{"FeeEmpty", Ids::IDC_FRAIS_ANTENNE, "", QStringLiteral("Tapez un nombre entier.")}),
    [](const auto& p) { return std::string(p.param.name); });

// Choosing a day first takes the one on screen. A value refused there cancels the change: Monday
// stays checked and the bad text stays in its field to be corrected.
TEST_F(DlgTarifsTest, BadValueKeepsTheDayWhenAnotherDayIsChosen) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_MODIFIER);
  ui.Type(Slot(7), "100000");
  ui.ClickDay(2);
  EXPECT_EQ(messages.messages, QStringList{RangeMessage(99999)});
  EXPECT_TRUE(ui.Checked(Ids::IDC_LUNDI));
  EXPECT_FALSE(ui.Checked(Ids::IDC_MERCREDI));
  EXPECT_EQ(ui.Text(Slot(7)), "100000");
}

TEST_F(DlgTarifsTest, ChangingTheStationDropsAnAdditionOnceAgreed) {
  StoreTarif(MakeTarif(kStation2, kMarseille, COleDateTime(2023, 9, 4), 180));
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_AJOUTER);
  ui.Type(Slot(0), "5000");
  // Must exist before the key press, which raises the question; it supplies the answer Oui.
  QuestionRecorder questions({CAnswer::Oui});
  // Moves from kStation1, which has no period, to kStation2, which has one. The addition is
  // dropped, the stored period is loaded and the editor is browsing again.
  ui.Key(Ids::IDC_STATION, Qt::Key_Down);
  EXPECT_EQ(questions.questions, QStringList{"Abandonner les modifications en cours ?"});
  EXPECT_EQ(ui.Date(), QDate(2023, 9, 4));
  EXPECT_EQ(ui.Text(Slot(0)), QString::number(Price(0, 0)));
  EXPECT_TRUE(ui.Enabled(Ids::IDC_AJOUTER));
  EXPECT_FALSE(ui.Enabled(kMemoriser));
  // The one row stored at the start: the 5000 typed was never written.
  EXPECT_EQ(db.Count("Tarifs"), 1);
}

TEST_F(DlgTarifsTest, ChangingTheCityLoadsItsPeriods) {
  StoreTarif(MakeTarif(kStation1, kParis, COleDateTime(2022, 3, 7), 90));
  TarifsDialogDriver ui;
  EXPECT_FALSE(ui.Enabled(Ids::IDC_MODIFIER));  // Marseille has none
  // Marseille is listed before Paris although it was inserted after it, so one Down reaches Paris.
  ui.Key(Ids::IDC_VILLE, Qt::Key_Down);
  EXPECT_EQ(ui.Date(), QDate(2022, 3, 7));
  EXPECT_EQ(ui.Text(Ids::IDC_FRAIS_ANTENNE), "90");
  EXPECT_TRUE(ui.Enabled(Ids::IDC_MODIFIER));
}

// "Dupliquer" copies the day on screen into the next one and shows that day; after day 6 it wraps
// round to day 0. The screen is taken first, so the 4242 just typed is copied too, and slot 1
// shows that the rest of Sunday replaces Monday's prices.
TEST_F(DlgTarifsTest, DupliquerOnSundayCopiesIntoMonday) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_MODIFIER);
  ui.ClickDay(6);
  ui.Type(Slot(0), "4242");
  ui.Click(Ids::IDC_DUPLIQUER);
  EXPECT_TRUE(ui.Checked(Ids::IDC_LUNDI));
  EXPECT_EQ(ui.Text(Slot(0)), "4242");
  EXPECT_EQ(ui.Text(Slot(1)), QString::number(Price(6, 1)));
}

TEST_F(DlgTarifsTest, DupliquerSixTimesFromMondayFillsTheWeek) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_MODIFIER);
  ui.Type(Slot(4), "12500");
  // Six copies fill seven days: Monday into Tuesday, then each day into the next, ending on
  // Sunday.
  for (int i = 0; i < 6; ++i) ui.Click(Ids::IDC_DUPLIQUER);
  EXPECT_TRUE(ui.Checked(Ids::IDC_DIMANCHE));
  ui.Click(kMemoriser);
  const std::string grid = StoredGrid("2024-01-08");
  // 7 days of 48 slots of 4 bytes are 1344 bytes, and each byte is two hex digits.
  ASSERT_EQ(grid.size(), 2u * 1344);
  // A slot takes 8 hex digits, so slot 4 starts at 32. 12500 is 0x30D4, stored low byte first as
  // D4 30 00 00.
  EXPECT_EQ(grid.substr(8 * 4, 8), "D4300000");  // 12500 in Monday's slot 4
  // One day is 48 slots of 8 digits, 384 in all, so day d starts at 384 * d.
  for (int d = 1; d < 7; ++d) EXPECT_EQ(grid.substr(384u * d, 384), grid.substr(0, 384)) << d;
}

// The day's "Supprimer" does not read the screen: a fee typed since the last
// take goes back to the edited period's.
TEST_F(DlgTarifsTest, SupprimerOfTheDayEmptiesItOnly) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_MODIFIER);
  // Changing the day takes the screen, with the fee still 250; the 999 typed afterwards is not
  // taken before the day is emptied.
  ui.ClickDay(2);
  ui.Type(Ids::IDC_FRAIS_ANTENNE, "999");
  ui.Click(Ids::IDC_SUPPRIMER_JOUR);
  for (int id = Slot(0); id <= Slot(47); ++id) EXPECT_EQ(ui.Text(id), "0") << id;
  EXPECT_EQ(ui.Text(Ids::IDC_FRAIS_ANTENNE), "250");
  ui.Click(kMemoriser);
  const std::string grid = StoredGrid("2024-01-08");
  // Wednesday starts at digit 768 and must be all zeros; Thursday, right after it, must still hold
  // prices.
  EXPECT_EQ(grid.substr(2 * 384, 384), std::string(384, '0'));
  EXPECT_NE(grid.substr(3 * 384, 384), std::string(384, '0'));
}

TEST_F(DlgTarifsTest, DeletingTheOnlyPeriodLeavesTheEmptyScreen) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  // Starts from Saturday to show that deleting the last remaining period also brings Monday back.
  ui.ClickDay(5);
  ui.Click(Ids::IDC_SUPPRIMER_PERIODE);
  EXPECT_EQ(db.Count("Tarifs"), 0);
  EXPECT_TRUE(ui.Checked(Ids::IDC_LUNDI));
  EXPECT_EQ(ui.Text(Ids::IDC_FRAIS_ANTENNE), "335");
  EXPECT_EQ(ui.Text(Slot(0)), "0");
  EXPECT_EQ(ui.EnabledIds(), IdSet({Ids::IDC_VILLE, Ids::IDC_STATION, Ids::IDC_AJOUTER, IDOK}));
}

// With nothing after the deleted period, the one before it becomes current and is now the last, so
// ">>" is off.
TEST_F(DlgTarifsTest, DeletingTheLastOfThreeShowsThePreviousOne) {
  StoreThreePeriods();
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_DERNIER);
  ui.Click(Ids::IDC_SUPPRIMER_PERIODE);
  EXPECT_EQ(db.Count("Tarifs"), 2);
  EXPECT_EQ(ui.Date(), QDate(2024, 6, 3));
  EXPECT_FALSE(ui.Enabled(Ids::IDC_SUIVANT));
}

struct OkCase {
  const char* name;
  int mode;       // Ids::IDC_MODIFIER modify, Ids::IDC_AJOUTER add
  bool enterKey;  // Enter in a slot, else the OK button
  friend void PrintTo(const OkCase& c, std::ostream* os) { *os << c.name; }
};

class DlgTarifsOkWhileEditing : public DlgTarifsTest, public ::testing::WithParamInterface<OkCase> {};

// While editing, the (greyed) OK button does nothing; Enter saves, as
// "Mémoriser" does. Neither closes the editor.
TEST_P(DlgTarifsOkWhileEditing, ClosesNothingAndEnterSaves) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(GetParam().mode);
  ui.Type(Slot(17), "321");
  if (GetParam().enterKey)
    ui.Key(Slot(17), Qt::Key_Return);
  else
    ui.Click(IDOK);
  EXPECT_FALSE(ui.dlg().HasEnded());
  EXPECT_TRUE(ui.dlg().isVisible());
  // Saving returns to browse mode, where "Mémoriser" is off; after a click on OK the editor is
  // still in its editing mode.
  EXPECT_EQ(ui.Enabled(kMemoriser), !GetParam().enterKey);
  EXPECT_EQ(ui.Text(Slot(17)), "321");
  // Of the four cases, only Enter while adding creates a row. Enter while modifying updates the
  // existing one.
  const bool added = GetParam().enterKey && GetParam().mode == Ids::IDC_AJOUTER;
  EXPECT_EQ(db.Count("Tarifs"), added ? 2 : 1);
  if (GetParam().enterKey) {
    // The dates show which row was written: the modified period keeps January 2024, before the
    // limit, and the added one has today's date, after it.
    EXPECT_EQ(db.Query("SELECT count(*) FROM Tarifs WHERE DateDebut > '2024-06-01 00:00:00'"), added ? "1" : "0");
  }
  EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, DlgTarifsOkWhileEditing,
                         ::testing::Values(OkCase{"ModifyButton", Ids::IDC_MODIFIER, false}, OkCase{"ModifyEnter", Ids::IDC_MODIFIER, true},
                                           OkCase{"AddButton", Ids::IDC_AJOUTER, false}, OkCase{"AddEnter", Ids::IDC_AJOUTER, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A stored price the user could not type (the global import writes 1,000 €
// as 100000) is the database's: shown whole, and no reason to keep the
// editor open.
TEST_F(DlgTarifsTest, StoredPriceAboveTheRangeIsShownAndNeverBlocksOk) {
  CTarif t = MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250);
  // Set directly in the grid, Monday's slot 3, because the field would refuse anything above
  // 99999.
  t.Grille[0][3] = 123456;
  StoreTarif(t);
  TarifsDialogDriver ui;
  EXPECT_EQ(ui.Text(Slot(3)), "123456");
  // OK while browsing does not check the fields against their ranges; only values about to be
  // saved are checked.
  ui.Click(IDOK);
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_TRUE(ui.dlg().HasEnded());
  EXPECT_EQ(ui.dlg().result(), IDOK);
}

// Enter in the city list acts as OK. There is no period here, which does not prevent closing.
TEST_F(DlgTarifsTest, OkAndEnterCloseFromBrowseMode) {
  TarifsDialogDriver ui;
  ui.Key(Ids::IDC_VILLE, Qt::Key_Return);
  EXPECT_TRUE(ui.dlg().HasEnded());
  EXPECT_EQ(ui.dlg().result(), IDOK);
}

TEST_F(DlgTarifsTest, AnnulerAbandonsAnEditAndThenCloses) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_MODIFIER);
  ui.Type(Ids::IDC_FRAIS_ANTENNE, "17");
  // The first "Annuler" only leaves modify mode and shows the stored fee again.
  ui.Click(IDCANCEL);
  EXPECT_FALSE(ui.dlg().HasEnded());
  EXPECT_EQ(ui.Text(Ids::IDC_FRAIS_ANTENNE), "250");
  EXPECT_TRUE(ui.Enabled(Ids::IDC_MODIFIER));
  // While browsing, the "Annuler" button is off, but Escape still closes the editor with IDCANCEL.
  ui.Key(Ids::IDC_VILLE, Qt::Key_Escape);
  EXPECT_TRUE(ui.dlg().HasEnded());
  EXPECT_EQ(ui.dlg().result(), IDCANCEL);
}

TEST_F(DlgTarifsTest, ModifyWritesTheRow) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_MODIFIER);
  ui.ClickDay(1);
  ui.Type(Slot(2), "300");  // Tuesday 06:00
  ui.Type(Ids::IDC_FRAIS_ANTENNE, "500");
  ui.Click(kMemoriser);
  EXPECT_TRUE(messages.messages.isEmpty());
  // Tuesday's slot 2 is slot 48 + 2 = 50 of the week, at byte 50 * 4 = 200 and so at hex digit
  // 400. 300 is 0x012C, stored low byte first as 2C 01 00 00.
  EXPECT_EQ(StoredGrid("2024-01-08").substr(2 * 200, 8), "2C010000");
  EXPECT_EQ(StoredFee("2024-01-08"), "500");
  EXPECT_TRUE(ui.Enabled(Ids::IDC_MODIFIER));  // back to browsing
  EXPECT_EQ(ui.Text(Slot(2)), "300");
}

TEST_F(DlgTarifsTest, FailedWriteKeepsModifyMode) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_MODIFIER);
  ui.Type(Ids::IDC_FRAIS_ANTENNE, "500");
  {
    // Shortens the wait for the lock, so that the save fails soon; it ends with this block, before
    // the second attempt.
    const ScopedBusyTimeout shortWait(kShortWaitMs);
    CDaoDatabase other;  // another program holds the file
    OpenDatabase(other, Access::Write);
    ui.Click(kMemoriser);
    // The lock has to be gone before "Mémoriser" is pressed again below.
    other.Close();
  }
  EXPECT_EQ(messages.messages, QStringList{"SQLite,database is locked"});
  EXPECT_TRUE(ui.Enabled(kMemoriser));
  EXPECT_EQ(ui.Text(Ids::IDC_FRAIS_ANTENNE), "500");
  EXPECT_EQ(StoredFee("2024-01-08"), "250");
  // Nothing is typed again: the mode and the 500 kept on screen are enough for the second attempt
  // to succeed.
  ui.Click(kMemoriser);
  EXPECT_EQ(StoredFee("2024-01-08"), "500");
  EXPECT_FALSE(ui.Enabled(kMemoriser));
}

// A row deleted by another program cannot take the change: the editor says
// so and stays in modify mode instead of showing the prices as saved.
TEST_F(DlgTarifsTest, ModifyOfARowDeletedMeanwhileIsNotReportedAsSaved) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(Ids::IDC_MODIFIER);
  ui.Type(Ids::IDC_FRAIS_ANTENNE, "500");
  // Deleted after modify mode began, so the editor still holds the period. An UPDATE that matches
  // no row is no error in SQL, so unlike a locked file this gives no database message.
  db.Exec("DELETE FROM Tarifs");
  ui.Click(kMemoriser);
  EXPECT_EQ(messages.messages,
            QStringList{QStringLiteral("Cette période n'existe plus dans la base : la modification n'a pas été enregistrée.")});
  EXPECT_TRUE(ui.Enabled(kMemoriser));
  // The failed change must not put the deleted row back either.
  EXPECT_EQ(db.Count("Tarifs"), 0);
}

// The SQL fills one of the two reference lists, so the message must name the other one.
struct OpeningCase {
  const char* name;
  const char* sql;
  QString message;
  friend void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }
};

// Not based on DlgTarifsTest, whose SetUp fills both lists.
class DlgTarifsOpening : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(DlgTarifsOpening, EndsWithZeroWhenAReferenceListIsEmpty) {
  TestDatabase db;
  MessageRecorder messages;
  db.Exec(GetParam().sql);
  // Built without the driver, because the editor ends during Create() and there is no screen to
  // work on. The result 0 differs from both IDOK and IDCANCEL, so a caller can tell this from a
  // closing by the user.
  CDlgTarifs dlg;
  dlg.Create();
  EXPECT_TRUE(dlg.HasEnded());
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_EQ(messages.messages, QStringList{GetParam().message});
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DlgTarifsOpening,
    ::testing::Values(OpeningCase{"NoStation", "INSERT INTO Villes (Libelle) VALUES ('Paris')",
                                  QStringLiteral("Il faut créer au moins une Station")},
                      OpeningCase{"NoCity", "INSERT INTO Stations (Libelle) VALUES ('Horizon FM')",
                                  QStringLiteral("Il faut créer au moins une Ville")}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
