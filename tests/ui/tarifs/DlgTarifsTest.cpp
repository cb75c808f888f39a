// The tariff editor as its user sees it: what each button does to the
// screen, the modes and the table Tarifs.
#include <gtest/gtest.h>

#include <QDate>

#include "platform/CDao.h"
#include "model/Connection.h"
#include "tests/ui/tarifs/TarifsDialogDriver.h"
#include "tests/support/TestDatabase.h"

namespace {

constexpr int kStation1 = 1, kStation2 = 2;
// Cities are sorted by name: "Marseille" (number 2) is shown first.
constexpr int kParis = 1, kMarseille = 2;

std::set<int> Ids(std::initializer_list<int> ids, std::initializer_list<std::pair<int, int>> ranges = {}) {
  std::set<int> out(ids);
  for (auto [first, last] : ranges)
    for (int id = first; id <= last; ++id) out.insert(id);
  return out;
}
constexpr int kMemoriser = 3;
const std::pair<int, int> kDayIds{1013, 1019};
const std::pair<int, int> kSlotIds{1023, 1070};

QString RangeMessage(int max) { return QStringLiteral("Tapez un nombre entier compris entre 0 et %1.").arg(max); }

class DlgTarifsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM');"
            "INSERT INTO Villes (Libelle) VALUES ('Paris'), ('Marseille');");
  }
  // The stored grid of the only period of a start date, as hex.
  std::string StoredGrid(const char* start) const {
    return db.Query(std::string("SELECT hex(\"Binary\") FROM Tarifs WHERE DateDebut = '") + start + " 00:00:00'");
  }
  std::string StoredFee(const char* start) const {
    return db.Query(std::string("SELECT FraisAntenne FROM Tarifs WHERE DateDebut = '") + start + " 00:00:00'");
  }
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
  for (int id = 1023; id <= 1070; ++id) EXPECT_EQ(ui.Text(id), "0") << id;
  EXPECT_EQ(ui.Text(1072), "335");
  EXPECT_EQ(ui.EnabledIds(), Ids({1001, 1002, 1009, IDOK}));
  EXPECT_TRUE(ui.Checked(1013));
  EXPECT_TRUE(messages.messages.isEmpty());
}

struct EnablingCase {
  const char* name;
  int pageClicks;  // ">>" presses before the action
  int action;      // 0: none, else the button pressed
  std::set<int> enabled;
};

class DlgTarifsEnabling : public DlgTarifsTest, public ::testing::WithParamInterface<EnablingCase> {};

TEST_P(DlgTarifsEnabling, FollowsModeAndPosition) {
  StoreThreePeriods();
  TarifsDialogDriver ui;
  for (int i = 0; i < GetParam().pageClicks; ++i) ui.Click(1007);
  if (GetParam().action) ui.Click(GetParam().action);
  EXPECT_EQ(ui.EnabledIds(), GetParam().enabled);
}

const std::set<int> kBrowseCommon = Ids({1001, 1002, 1021, 1071, 1009, IDOK}, {kDayIds});
std::set<int> With(std::set<int> s, std::initializer_list<int> more) {
  s.insert(more);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DlgTarifsEnabling,
    ::testing::Values(
        EnablingCase{"FirstOfThree", 0, 0, With(kBrowseCommon, {1007, 1008})},
        EnablingCase{"Middle", 1, 0, With(kBrowseCommon, {1005, 1006, 1007, 1008})},
        EnablingCase{"Last", 2, 0, With(kBrowseCommon, {1005, 1006})},
        EnablingCase{"Modify", 1, 1071, Ids({1001, 1002, 1003, 1021, 1020, 1022, 3, IDCANCEL, 1072}, {kDayIds, kSlotIds})},
        EnablingCase{"Add", 1, 1009, Ids({1001, 1002, 1003, 1020, 1022, 3, IDCANCEL, 1072}, {kDayIds, kSlotIds})}),
    [](const auto& p) { return std::string(p.param.name); });

// Paging keeps the day on screen and shows it for the period reached.
TEST_F(DlgTarifsTest, PagingShowsThePeriodReachedOnTheSameDay) {
  StoreThreePeriods();
  TarifsDialogDriver ui;
  ui.ClickDay(2);
  const struct {
    int button;
    QDate date;
    const char* fee;
  } steps[] = {{1008, QDate(2025, 1, 6), "300"},
               {1006, QDate(2024, 6, 3), "200"},
               {1005, QDate(2024, 1, 8), "100"},
               {1007, QDate(2024, 6, 3), "200"}};
  for (const auto& step : steps) {
    ui.Click(step.button);
    EXPECT_EQ(ui.Date(), step.date) << step.button;
    EXPECT_EQ(ui.Text(1072), step.fee) << step.button;
    EXPECT_TRUE(ui.Checked(1015)) << step.button;
    EXPECT_EQ(ui.Text(1023), QString::number(Price(2, 0))) << step.button;
  }
}

TEST_F(DlgTarifsTest, DayButtonsShowThatDayOfTheCurrentPeriod) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  EXPECT_EQ(ui.Date(), QDate(2024, 1, 8));
  EXPECT_EQ(ui.Text(1023 + 47), QString::number(Price(0, 47)));
  ui.ClickDay(4);
  EXPECT_TRUE(ui.Checked(1017));
  EXPECT_EQ(ui.Text(1023), QString::number(Price(4, 0)));
  EXPECT_EQ(ui.Text(1072), "250");
}

TEST_F(DlgTarifsTest, AjouterRightAfterOpeningStartsFromZerosAndNoFee) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.ClickDay(3);
  ui.Click(1009);
  EXPECT_TRUE(ui.Checked(1013));
  EXPECT_EQ(ui.Date(), QDate::currentDate());
  for (int id = 1023; id <= 1070; ++id) EXPECT_EQ(ui.Text(id), "0") << id;
  EXPECT_EQ(ui.Text(1072), "0");
}

// The edited period is never reset: an addition starts from the last edit,
// including what was taken and then abandoned.
TEST_F(DlgTarifsTest, AjouterAfterAnAbandonedModifyStartsFromItsGridAndFee) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(1071);
  ui.Type(1023 + 5, "777");
  ui.ClickDay(1);  // takes Monday
  ui.Click(IDCANCEL);
  EXPECT_EQ(ui.Text(1023 + 5), QString::number(Price(1, 5)));  // the stored period again
  ui.Click(1009);
  EXPECT_EQ(ui.Text(1023 + 5), "777");
  EXPECT_EQ(ui.Text(1023 + 6), QString::number(Price(0, 6)));
  EXPECT_EQ(ui.Text(1072), "250");
  ui.Click(kMemoriser);
  EXPECT_EQ(db.Count("Tarifs"), 2);
  EXPECT_EQ(StoredFee("2024-01-08"), "250");  // the abandoned edit never reached the first period
}

TEST_F(DlgTarifsTest, AddedPeriodBecomesCurrentAndStandsLast) {
  StoreThreePeriods();
  TarifsDialogDriver ui;
  ui.Click(1009);
  ui.Type(1072, "450");
  ui.Click(kMemoriser);
  ASSERT_EQ(db.Count("Tarifs"), 4);
  EXPECT_EQ(ui.Text(1072), "450");
  EXPECT_TRUE(ui.Enabled(1005));
  EXPECT_TRUE(ui.Enabled(1006));
  EXPECT_FALSE(ui.Enabled(1007));
  EXPECT_FALSE(ui.Enabled(1008));
  ui.Click(1006);
  EXPECT_EQ(ui.Date(), QDate(2025, 1, 6));
  EXPECT_EQ(ui.Text(1072), "300");
}

// Typing a fee while adding changes nothing but the text: "Mémoriser"
// still adds, and the period that was current stays as stored.
TEST_F(DlgTarifsTest, FeeTypedWhileAddingStillAdds) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(1009);
  ui.Type(1072, "1234");
  EXPECT_FALSE(ui.Enabled(1021));  // still adding
  ui.Click(kMemoriser);
  EXPECT_EQ(db.Count("Tarifs"), 2);
  EXPECT_EQ(StoredFee("2024-01-08"), "250");
  EXPECT_EQ(StoredFee(QDate::currentDate().toString("yyyy-MM-dd").toLatin1().constData()), "1234");
}

struct BadValueCase {
  const char* name;
  int id;
  const char* typed;
  QString message;
};

class DlgTarifsBadValue : public DlgTarifsTest, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(DlgTarifsBadValue, StopsMemoriserWritesNothingAndKeepsTheMode) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  const std::string before = StoredGrid("2024-01-08");
  TarifsDialogDriver ui;
  ui.Click(1071);
  ui.Type(GetParam().id, GetParam().typed);
  ui.Click(kMemoriser);
  EXPECT_EQ(messages.messages, QStringList{GetParam().message});
  EXPECT_EQ(StoredGrid("2024-01-08"), before);
  EXPECT_EQ(StoredFee("2024-01-08"), "250");
  EXPECT_TRUE(ui.Enabled(kMemoriser));  // still modifying
  EXPECT_EQ(ui.dlg().focusWidget(), ui.dlg().GetDlgItem(GetParam().id));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DlgTarifsBadValue,
    ::testing::Values(BadValueCase{"SlotAboveRange", 1023 + 17, "100000", RangeMessage(99999)},
                      BadValueCase{"SlotEmpty", 1070, "", QStringLiteral("Veuillez entrer un entier positif.")},
                      BadValueCase{"FeeAboveRange", 1072, "10001", RangeMessage(10000)},
                      BadValueCase{"FeeEmpty", 1072, "", QStringLiteral("Tapez un nombre entier.")}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DlgTarifsTest, BadValueKeepsTheDayWhenAnotherDayIsChosen) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(1071);
  ui.Type(1030, "100000");
  ui.ClickDay(2);
  EXPECT_EQ(messages.messages, QStringList{RangeMessage(99999)});
  EXPECT_TRUE(ui.Checked(1013));
  EXPECT_FALSE(ui.Checked(1015));
  EXPECT_EQ(ui.Text(1030), "100000");
}

TEST_F(DlgTarifsTest, ChangingTheStationDropsAnAddition) {
  StoreTarif(MakeTarif(kStation2, kMarseille, COleDateTime(2023, 9, 4), 180));
  TarifsDialogDriver ui;
  ui.Click(1009);
  ui.Type(1023, "5000");
  ui.Key(1002, Qt::Key_Down);
  EXPECT_EQ(ui.Date(), QDate(2023, 9, 4));
  EXPECT_EQ(ui.Text(1023), QString::number(Price(0, 0)));
  EXPECT_TRUE(ui.Enabled(1009));
  EXPECT_FALSE(ui.Enabled(kMemoriser));
  EXPECT_EQ(db.Count("Tarifs"), 1);
}

TEST_F(DlgTarifsTest, ChangingTheCityLoadsItsPeriods) {
  StoreTarif(MakeTarif(kStation1, kParis, COleDateTime(2022, 3, 7), 90));
  TarifsDialogDriver ui;
  EXPECT_FALSE(ui.Enabled(1071));  // Marseille has none
  ui.Key(1001, Qt::Key_Down);
  EXPECT_EQ(ui.Date(), QDate(2022, 3, 7));
  EXPECT_EQ(ui.Text(1072), "90");
  EXPECT_TRUE(ui.Enabled(1071));
}

TEST_F(DlgTarifsTest, DupliquerOnSundayCopiesIntoMonday) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(1071);
  ui.ClickDay(6);
  ui.Type(1023, "4242");
  ui.Click(1020);
  EXPECT_TRUE(ui.Checked(1013));
  EXPECT_EQ(ui.Text(1023), "4242");
  EXPECT_EQ(ui.Text(1024), QString::number(Price(6, 1)));
}

TEST_F(DlgTarifsTest, DupliquerSixTimesFromMondayFillsTheWeek) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(1071);
  ui.Type(1023 + 4, "12500");
  for (int i = 0; i < 6; ++i) ui.Click(1020);
  EXPECT_TRUE(ui.Checked(1019));
  ui.Click(kMemoriser);
  const std::string grid = StoredGrid("2024-01-08");
  ASSERT_EQ(grid.size(), 2u * 1344);
  EXPECT_EQ(grid.substr(8 * 4, 8), "D4300000");  // 12500 in Monday's slot 4
  for (int d = 1; d < 7; ++d) EXPECT_EQ(grid.substr(384u * d, 384), grid.substr(0, 384)) << d;
}

// The day's "Supprimer" does not read the screen: a fee typed since the last
// take goes back to the edited period's.
TEST_F(DlgTarifsTest, SupprimerOfTheDayEmptiesItOnly) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(1071);
  ui.ClickDay(2);
  ui.Type(1072, "999");
  ui.Click(1022);
  for (int id = 1023; id <= 1070; ++id) EXPECT_EQ(ui.Text(id), "0") << id;
  EXPECT_EQ(ui.Text(1072), "250");
  ui.Click(kMemoriser);
  const std::string grid = StoredGrid("2024-01-08");
  EXPECT_EQ(grid.substr(2 * 384, 384), std::string(384, '0'));
  EXPECT_NE(grid.substr(3 * 384, 384), std::string(384, '0'));
}

TEST_F(DlgTarifsTest, DeletingTheOnlyPeriodLeavesTheEmptyScreen) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.ClickDay(5);
  ui.Click(1021);
  EXPECT_EQ(db.Count("Tarifs"), 0);
  EXPECT_TRUE(ui.Checked(1013));
  EXPECT_EQ(ui.Text(1072), "335");
  EXPECT_EQ(ui.Text(1023), "0");
  EXPECT_EQ(ui.EnabledIds(), Ids({1001, 1002, 1009, IDOK}));
}

TEST_F(DlgTarifsTest, DeletingTheLastOfThreeShowsThePreviousOne) {
  StoreThreePeriods();
  TarifsDialogDriver ui;
  ui.Click(1008);
  ui.Click(1021);
  EXPECT_EQ(db.Count("Tarifs"), 2);
  EXPECT_EQ(ui.Date(), QDate(2024, 6, 3));
  EXPECT_FALSE(ui.Enabled(1007));
}

struct OkCase {
  const char* name;
  int mode;       // 1071 modify, 1009 add
  bool enterKey;  // Enter in a slot, else the OK button
};

class DlgTarifsOkWhileEditing : public DlgTarifsTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(DlgTarifsOkWhileEditing, DoesNothing) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(GetParam().mode);
  ui.Type(1040, "321");
  if (GetParam().enterKey)
    ui.Key(1040, Qt::Key_Return);
  else
    ui.Click(IDOK);
  EXPECT_FALSE(ui.dlg().HasEnded());
  EXPECT_TRUE(ui.dlg().isVisible());
  EXPECT_TRUE(ui.Enabled(kMemoriser));
  EXPECT_EQ(ui.Text(1040), "321");
  EXPECT_EQ(db.Count("Tarifs"), 1);
  EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, DlgTarifsOkWhileEditing,
                         ::testing::Values(OkCase{"ModifyButton", 1071, false}, OkCase{"ModifyEnter", 1071, true},
                                           OkCase{"AddButton", 1009, false}, OkCase{"AddEnter", 1009, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// An import may store prices the editor would refuse: they are shown as
// stored, and OK checks the screen although its fields are disabled.
TEST_F(DlgTarifsTest, StoredPriceAboveTheRangeIsShownAndBlocksOk) {
  CTarif t = MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250);
  t.Grille[0][3] = 123456;
  StoreTarif(t);
  TarifsDialogDriver ui;
  EXPECT_EQ(ui.Text(1026), "123456");
  ui.Click(IDOK);
  EXPECT_EQ(messages.messages, QStringList{RangeMessage(99999)});
  EXPECT_FALSE(ui.dlg().HasEnded());
  ui.ClickDay(1);
  ui.Click(IDOK);
  EXPECT_TRUE(ui.dlg().HasEnded());
  EXPECT_EQ(ui.dlg().result(), IDOK);
}

TEST_F(DlgTarifsTest, OkAndEnterCloseFromBrowseMode) {
  TarifsDialogDriver ui;
  ui.Key(1001, Qt::Key_Return);
  EXPECT_TRUE(ui.dlg().HasEnded());
  EXPECT_EQ(ui.dlg().result(), IDOK);
}

TEST_F(DlgTarifsTest, AnnulerAbandonsAnEditAndThenCloses) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(1071);
  ui.Type(1072, "17");
  ui.Click(IDCANCEL);
  EXPECT_FALSE(ui.dlg().HasEnded());
  EXPECT_EQ(ui.Text(1072), "250");
  EXPECT_TRUE(ui.Enabled(1071));
  ui.Key(1001, Qt::Key_Escape);
  EXPECT_TRUE(ui.dlg().HasEnded());
  EXPECT_EQ(ui.dlg().result(), IDCANCEL);
}

TEST_F(DlgTarifsTest, ModifyWritesTheRow) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(1071);
  ui.ClickDay(1);
  ui.Type(1025, "300");  // Tuesday 06:00
  ui.Type(1072, "500");
  ui.Click(kMemoriser);
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_EQ(StoredGrid("2024-01-08").substr(2 * 200, 8), "2C010000");
  EXPECT_EQ(StoredFee("2024-01-08"), "500");
  EXPECT_TRUE(ui.Enabled(1071));  // back to browsing
  EXPECT_EQ(ui.Text(1025), "300");
}

TEST_F(DlgTarifsTest, FailedWriteKeepsModifyMode) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(1071);
  ui.Type(1072, "500");
  {
    CDaoDatabase other;  // another program holds the file
    OpenDatabase(other, Access::Write);
    ui.Click(kMemoriser);
    other.Close();
  }
  EXPECT_EQ(messages.messages, QStringList{"SQLite,database is locked"});
  EXPECT_TRUE(ui.Enabled(kMemoriser));
  EXPECT_EQ(ui.Text(1072), "500");
  EXPECT_EQ(StoredFee("2024-01-08"), "250");
  ui.Click(kMemoriser);
  EXPECT_EQ(StoredFee("2024-01-08"), "500");
  EXPECT_FALSE(ui.Enabled(kMemoriser));
}

// A row deleted by another program cannot take the change: the editor says
// so and stays in modify mode instead of showing the prices as saved.
TEST_F(DlgTarifsTest, ModifyOfARowDeletedMeanwhileIsNotReportedAsSaved) {
  StoreTarif(MakeTarif(kStation1, kMarseille, COleDateTime(2024, 1, 8), 250));
  TarifsDialogDriver ui;
  ui.Click(1071);
  ui.Type(1072, "500");
  db.Exec("DELETE FROM Tarifs");
  ui.Click(kMemoriser);
  EXPECT_EQ(messages.messages,
            QStringList{QStringLiteral("Cette période n'existe plus dans la base : la modification n'a pas été enregistrée.")});
  EXPECT_TRUE(ui.Enabled(kMemoriser));
  EXPECT_EQ(db.Count("Tarifs"), 0);
}

struct OpeningCase {
  const char* name;
  const char* sql;
  QString message;
};

class DlgTarifsOpening : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(DlgTarifsOpening, EndsWithZeroWhenAReferenceListIsEmpty) {
  TestDatabase db;
  MessageRecorder messages;
  db.Exec(GetParam().sql);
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
