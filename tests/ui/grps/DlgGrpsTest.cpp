// The GRP editor as its user drives it from the keyboard: the tariff
// editor's screen with a target drop-down, values up to 32768 and no fee.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <ostream>

#include "tests/support/PdfText.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/periods/PeriodEditorDriver.h"
#include "ui/DlgGrps.h"
#include "ui/RateCard.h"
#include "ui/WeekOverview.h"

namespace {

using Ids = res::DlgGrps;

constexpr int kStation1 = 1;
constexpr int kMarseille = 2;  // the cities, and the targets, are sorted by name:
constexpr int kEnsemble = 2;   // these come first
constexpr int kMenageres = 1;

std::uint16_t GrpValue(int day, int slot) { return static_cast<std::uint16_t>(100 * (day + 1) + slot); }

CGrp MakeGrp(int cible, COleDateTime start) {
  CGrp g;
  g.NrStation = kStation1;
  g.NrVille = kMarseille;
  g.NrCible = cible;
  g.DateDebut = start;
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) g.Grille[static_cast<size_t>(d)][s] = GrpValue(d, s);
  return g;
}

void StoreGrp(const CGrp& grp) {
  CGrpList list;
  ASSERT_TRUE(list.Add(grp));
}

std::set<int> GrpControlIds() {
  std::set<int> ids = SharedControlIds();
  ids.insert(Ids::IDC_CIBLE);
  return ids;
}

class GrpsDialogDriver : public PeriodEditorDriver {
 public:
  GrpsDialogDriver() : PeriodEditorDriver(std::make_unique<CDlgGrps>(), GrpControlIds()) {}
  CDlgGrps& dlg() { return static_cast<CDlgGrps&>(base()); }
};

QString RangeMessage() { return QStringLiteral("Tapez un nombre entier compris entre 0 et 32768."); }

class DlgGrpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM');"
            "INSERT INTO Villes (Libelle) VALUES ('Paris'), ('Marseille');"
            "INSERT INTO Cibles (Libelle) VALUES ('Ménagères 15-49'), ('Ensemble 13 ans et +');");
  }
  // The stored grid of the period of that target and start date, as hex.
  std::string StoredGrid(int cible, const char* start) const {
    return db.Query("SELECT hex(\"Binary\") FROM Grp WHERE NrCible = " + std::to_string(cible) + " AND DateDebut = '" +
                    start + " 00:00:00'");
  }
  // Tab to "Modifier" and press it.
  static void StartModifying(GrpsDialogDriver& ui) {
    ASSERT_TRUE(ui.TabTo(Ids::IDC_MODIFIER));
    ui.Press(Qt::Key_Space);
    ASSERT_TRUE(ui.Enabled(Ids::IDC_MEMORISER));
  }
  // From the start date, to the day that many days after Monday.
  static void ToDay(GrpsDialogDriver& ui, int day) {
    ASSERT_TRUE(ui.TabTo(Ids::IDC_LUNDI));
    for (int d = 0; d < day; ++d) ui.Press(Qt::Key_Right);
    ASSERT_TRUE(ui.Checked(Ids::IDC_LUNDI + day));
  }

  TestDatabase db;
  MessageRecorder messages;
};

TEST_F(DlgGrpsTest, AKeyWithoutPeriodsShowsTodayAndZerosWithoutAFee) {
  GrpsDialogDriver ui;
  EXPECT_EQ(ui.dlg().windowTitle(), "Grps");
  EXPECT_EQ(ui.Date(), QDate::currentDate());
  for (int s = 0; s < kSlots; ++s) EXPECT_EQ(ui.Text(Slot(s)), "0") << s;
  EXPECT_EQ(ui.EnabledIds(), (std::set<int>{Ids::IDC_VILLE, Ids::IDC_STATION, Ids::IDC_CIBLE, Ids::IDC_AJOUTER, IDOK}));
  EXPECT_EQ(FindControl(ui.dlg(), 1072), nullptr);  // no fee
  EXPECT_EQ(FindControl<QComboBox>(ui.dlg(), Ids::IDC_CIBLE)->currentText(), "Ensemble 13 ans et +");
  EXPECT_TRUE(messages.messages.isEmpty());
}

struct ValueCase {
  const char* name;
  const char* typed;
  QString message;     // empty: accepted
  const char* stored;  // Wednesday's slot 1 as stored afterwards
  friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
};

class DlgGrpsValue : public DlgGrpsTest, public ::testing::WithParamInterface<ValueCase> {};

// Typed in Wednesday's slot 1 (05:30), then "Mémoriser", all at the keyboard.
TEST_P(DlgGrpsValue, IsStoredOnlyWithinZeroTo32768) {
  StoreGrp(MakeGrp(kEnsemble, COleDateTime(2024, 1, 8)));
  GrpsDialogDriver ui;
  StartModifying(ui);
  ToDay(ui, 2);
  ASSERT_TRUE(ui.TabTo(Slot(1)));
  ui.TypeKeys(GetParam().typed);  // Tab selected the value: typing replaces it
  if (QString(GetParam().typed).isEmpty()) ui.Press(Qt::Key_Delete);
  ASSERT_TRUE(ui.TabTo(Ids::IDC_MEMORISER));
  ui.Press(Qt::Key_Space);
  EXPECT_EQ(StoredGrid(kEnsemble, "2024-01-08").substr(2 * 194, 4), GetParam().stored);
  if (GetParam().message.isEmpty()) {
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_FALSE(ui.Enabled(Ids::IDC_MEMORISER));  // back to browsing
  } else {
    EXPECT_EQ(messages.messages, QStringList{GetParam().message});
    EXPECT_TRUE(ui.Enabled(Ids::IDC_MEMORISER));  // still modifying
    EXPECT_EQ(ui.FocusId(), Slot(1));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, DlgGrpsValue,
    ::testing::Values(ValueCase{"Limit", "32768", {}, "0080"}, ValueCase{"ThreeHundred", "300", {}, "2C01"},
                      ValueCase{"AboveTheLimit", "32769", RangeMessage(), "2D01"},
                      ValueCase{"Empty", "", QStringLiteral("Veuillez entrer un entier positif."), "2D01"}),
    [](const auto& p) { return std::string(p.param.name); });

// An import may store values the editor refuses: shown as stored; while
// their day is on screen, OK (Enter) refuses to close.
// A stored value the user could not type is kept: modifying another value
// of its day saves it as it is, and nothing keeps the editor open.
TEST_F(DlgGrpsTest, AStoredValueAbove32768IsShownKeptAndNeverBlocksOk) {
  CGrp g = MakeGrp(kEnsemble, COleDateTime(2024, 1, 8));
  g.Grille[0][3] = 40000;
  StoreGrp(g);
  GrpsDialogDriver ui;
  EXPECT_EQ(ui.Text(Slot(3)), "40000");
  ui.Click(Ids::IDC_MODIFIER);
  ui.Type(Slot(4), "12");
  ui.Click(Ids::IDC_MEMORISER);
  EXPECT_FALSE(ui.Enabled(Ids::IDC_MEMORISER));
  ASSERT_TRUE(ui.TabTo(Ids::IDC_LUNDI));
  ui.Press(Qt::Key_Return);
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_TRUE(ui.dlg().HasEnded());
  EXPECT_EQ(ui.dlg().result(), IDOK);
  CGrpList stored;
  ASSERT_TRUE(stored.Load(g.NrStation, g.NrVille, g.NrCible));
  EXPECT_EQ(stored[0].Grille[0][3], 40000);
  EXPECT_EQ(stored[0].Grille[0][4], 12);
}

// Changing the target during a modification asks first; once agreed, the
// edit is dropped and the first period of the new key shows.
TEST_F(DlgGrpsTest, ATargetChangeDuringAModificationDropsItOnceAgreed) {
  StoreGrp(MakeGrp(kEnsemble, COleDateTime(2024, 1, 8)));
  CGrp later = MakeGrp(kMenageres, COleDateTime(2024, 1, 8));
  later.Grille[0][0] = 9;
  StoreGrp(later);
  CGrp earlier = MakeGrp(kMenageres, COleDateTime(2023, 9, 4));
  earlier.Grille[0][0] = 7;
  StoreGrp(earlier);
  const std::string before = StoredGrid(kEnsemble, "2024-01-08");
  GrpsDialogDriver ui;
  StartModifying(ui);
  ASSERT_TRUE(ui.TabTo(Slot(0)));
  ui.TypeKeys("5555");
  ASSERT_TRUE(ui.TabTo(Ids::IDC_CIBLE));
  QuestionRecorder questions({CAnswer::Oui});
  ui.Press(Qt::Key_Down);
  EXPECT_EQ(questions.questions, QStringList{"Abandonner les modifications en cours ?"});
  EXPECT_EQ(FindControl<QComboBox>(ui.dlg(), Ids::IDC_CIBLE)->currentText(), QStringLiteral("Ménagères 15-49"));
  EXPECT_EQ(ui.Date(), QDate(2023, 9, 4));
  EXPECT_EQ(ui.Text(Slot(0)), "7");
  EXPECT_TRUE(ui.Checked(Ids::IDC_LUNDI));
  EXPECT_FALSE(ui.Enabled(Ids::IDC_MEMORISER));
  EXPECT_TRUE(ui.Enabled(Ids::IDC_SUIVANT));
  EXPECT_EQ(StoredGrid(kEnsemble, "2024-01-08"), before);
  EXPECT_TRUE(messages.messages.isEmpty());
}

// "Ajouter" keys the new period by the station, city and target on screen.
TEST_F(DlgGrpsTest, AnAddedPeriodIsStoredUnderTheChosenTarget) {
  GrpsDialogDriver ui;
  ASSERT_TRUE(ui.TabTo(Ids::IDC_CIBLE, /*backwards=*/true));
  ui.Press(Qt::Key_Down);  // "Ménagères 15-49"
  ASSERT_TRUE(ui.TabTo(Ids::IDC_AJOUTER));
  ui.Press(Qt::Key_Space);
  ASSERT_TRUE(ui.TabTo(Slot(4)));
  ui.TypeKeys("1234");
  ASSERT_TRUE(ui.TabTo(Ids::IDC_MEMORISER));
  ui.Press(Qt::Key_Space);
  EXPECT_EQ(db.Query("SELECT NrStation || ' ' || NrVille || ' ' || NrCible || ' ' || substr(DateDebut, 1, 10) FROM Grp"),
            "1 2 1 " + QDate::currentDate().toString("yyyy-MM-dd").toStdString());
  EXPECT_EQ(db.Query("SELECT hex(substr(\"Binary\", 9, 2)) FROM Grp"), "D204");
  EXPECT_TRUE(ui.Enabled(Ids::IDC_SUPPRIMER_PERIODE));  // browsing the added period
}

// Tab to "Modifier", Space, Escape, Enter: nothing is deleted (the greyed
// "Modifier" never hands its focus to the period's "Supprimer").
TEST_F(DlgGrpsTest, ModifierEscapeEnterDeletesNothing) {
  StoreGrp(MakeGrp(kEnsemble, COleDateTime(2024, 1, 8)));
  GrpsDialogDriver ui;
  StartModifying(ui);
  ui.Press(Qt::Key_Escape);
  ui.Press(Qt::Key_Return);
  EXPECT_EQ(db.Count("Grp"), 1);
  EXPECT_TRUE(ui.dlg().HasEnded());
  EXPECT_EQ(ui.dlg().result(), IDOK);
}

// Another program deleted the period meanwhile: said so, and the editor
// stays in modify mode instead of showing the values as saved.
TEST_F(DlgGrpsTest, AModificationOfAPeriodDeletedMeanwhileIsNotReportedAsSaved) {
  StoreGrp(MakeGrp(kEnsemble, COleDateTime(2024, 1, 8)));
  GrpsDialogDriver ui;
  StartModifying(ui);
  db.Exec("DELETE FROM Grp");
  ASSERT_TRUE(ui.TabTo(Ids::IDC_MEMORISER));
  ui.Press(Qt::Key_Space);
  EXPECT_EQ(messages.messages,
            QStringList{QStringLiteral("Cette période n'existe plus dans la base : la modification n'a pas été enregistrée.")});
  EXPECT_TRUE(ui.Enabled(Ids::IDC_MEMORISER));
  EXPECT_EQ(db.Count("Grp"), 0);
}

struct OpeningCase {
  const char* name;
  const char* sql;
  QString message;
  friend void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }
};

class DlgGrpsOpening : public ::testing::TestWithParam<OpeningCase> {};

// The lists are checked in order: stations, cities, then targets.
TEST_P(DlgGrpsOpening, EndsWithZeroWhenAReferenceListIsEmpty) {
  TestDatabase db;
  MessageRecorder messages;
  db.Exec(GetParam().sql);
  CDlgGrps dlg;
  dlg.Create();
  EXPECT_TRUE(dlg.HasEnded());
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_EQ(messages.messages, QStringList{GetParam().message});
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DlgGrpsOpening,
    ::testing::Values(
        OpeningCase{"NoTarget", "INSERT INTO Stations (Libelle) VALUES ('Horizon FM'); INSERT INTO Villes (Libelle) VALUES ('Paris')",
                    QStringLiteral("Il faut créer au moins une Cible")},
        OpeningCase{"NoStationNoTarget", "INSERT INTO Villes (Libelle) VALUES ('Paris')",
                    QStringLiteral("Il faut créer au moins une Station")},
        OpeningCase{"NoCityNoTarget", "INSERT INTO Stations (Libelle) VALUES ('Horizon FM')",
                    QStringLiteral("Il faut créer au moins une Ville")}),
    [](const auto& p) { return std::string(p.param.name); });

QString Subtitle(const CWeekOverviewDlg& overview) {
  for (const QLabel* label : overview.findChildren<QLabel*>())
    if (label->text().contains(QStringLiteral("Début"))) return label->text();
  return {};
}

// In modify mode, Shift+F10 on a slot opens the field's own menu with the
// overview at its end. The overview shows the period being edited with the
// day as typed — as long as every value typed passes its check; a refused
// value is left out, without a message and without moving the focus.
TEST_F(DlgGrpsTest, ShiftF10OnASlotShowsTheWeekBeingEdited) {
  StoreGrp(MakeGrp(kEnsemble, COleDateTime(2024, 1, 8)));
  GrpsDialogDriver ui;
  StartModifying(ui);
  ToDay(ui, 1);
  ASSERT_TRUE(ui.TabTo(Slot(6)));
  ui.TypeKeys("2500");

  const auto openOverview = [&ui]() -> CWeekOverviewDlg* {
    ui.Press(Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = PeriodEditorDriver::OpenMenu();
    if (!menu) return nullptr;
    const QList<QAction*> actions = menu->actions();
    EXPECT_GT(actions.size(), 3);  // copy, paste… of the field
    EXPECT_EQ(actions[actions.size() - 2]->text(), QStringLiteral("Aperçu de la semaine"));
    EXPECT_EQ(actions.back()->text(), QStringLiteral("Tableau de la semaine"));
    QTest::keyClick(menu, Qt::Key_Up);  // the week table, last
    QTest::keyClick(menu, Qt::Key_Up);  // the overview just above it
    QTest::keyClick(menu, Qt::Key_Return);
    return ui.Overview();
  };
  CWeekOverviewDlg* overview = openOverview();
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->HeatMap()->Value(1, 6), 2500u);
  EXPECT_EQ(overview->HeatMap()->Value(1, 7), GrpValue(1, 7));
  EXPECT_EQ(overview->HeatMap()->Value(6, 47), GrpValue(6, 47));
  EXPECT_EQ(Subtitle(*overview), QStringLiteral("Radio Alizé — Marseille — Ensemble 13 ans et + — Début : 08/01/2024"));
  QTest::keyClick(overview->HeatMap(), Qt::Key_Escape);
  ASSERT_EQ(ui.Overview(), nullptr);

  ASSERT_EQ(ui.FocusId(), Slot(6));  // back where it was
  ui.Type(Slot(6), "32769");
  overview = openOverview();
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->HeatMap()->Value(1, 6), GrpValue(1, 6));  // as last taken
  EXPECT_TRUE(Subtitle(*overview).contains(QStringLiteral("valeur refusée")));
  QTest::keyClick(overview->HeatMap(), Qt::Key_Escape);
  EXPECT_TRUE(messages.messages.isEmpty());
  EXPECT_EQ(ui.FocusId(), Slot(6));
  EXPECT_EQ(ui.Text(Slot(6)), "32769");
  EXPECT_TRUE(ui.Enabled(Ids::IDC_MEMORISER));  // still modifying, nothing written
  EXPECT_EQ(StoredGrid(kEnsemble, "2024-01-08").substr(2 * (96 + 2 * 6), 4), "CE00");  // Tuesday's slot 6: 206 as before
}

// Without a period there is no week to show: the entry is there, disabled.
TEST_F(DlgGrpsTest, WithoutAPeriodTheOverviewIsDisabled) {
  GrpsDialogDriver ui;
  QWidget* slot = FindControl(ui.dlg(), Slot(10));
  ASSERT_FALSE(slot->isEnabled());
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, slot->rect().center(), slot->mapToGlobal(slot->rect().center()));
  QApplication::sendEvent(slot, &rightClick);
  QMenu* menu = PeriodEditorDriver::OpenMenu();
  ASSERT_NE(menu, nullptr);
  // the overview, the week table, a separator, printing and exporting, a separator, the period's history
  ASSERT_EQ(menu->actions().size(), 7);
  for (const QAction* action : menu->actions()) EXPECT_TRUE(action->isSeparator() || !action->isEnabled()) << action->text().toStdString();
  QTest::keyClick(menu, Qt::Key_Return);
  EXPECT_EQ(ui.Overview(), nullptr);
}

// The GRP grid prints as the tariff grid does, its values as they are and
// its target named.
TEST_F(DlgGrpsTest, PrintsItsGridWithTheTarget) {
  StoreGrp(MakeGrp(kEnsemble, COleDateTime(2024, 1, 8)));
  QTemporaryDir out;
  const QString pdf = out.filePath(QStringLiteral("grp.pdf"));
  const ScopedPrinterChooser toPdf([&](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  GrpsDialogDriver ui;
  ASSERT_TRUE(ui.TabTo(Ids::IDC_LUNDI));
  ui.Press(Qt::Key_Menu);
  QMenu* menu = PeriodEditorDriver::OpenMenu();
  ASSERT_NE(menu, nullptr);
  QAction* print = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == QStringLiteral("Imprimer la grille…")) print = action;
  ASSERT_NE(print, nullptr);
  ASSERT_TRUE(print->isEnabled());
  menu->setActiveAction(print);
  QTest::keyClick(menu, Qt::Key_Return);
  const QString text = PdfText(pdf);
  for (const QString& expected : {QStringLiteral("Grille des GRP"), QStringLiteral("Cible : Ensemble 13 ans et +"),
                                  QStringLiteral("Début : 08/01/2024"), QString::number(GrpValue(6, 47))})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Frais")));
  EXPECT_FALSE(text.contains(QStringLiteral(",00")));  // values, not euros
}

}  // namespace
