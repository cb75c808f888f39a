// « Historique » at the keyboard: the journal's lines newest first, chosen by
// table, text and local days; a long journal read a page at a time; a
// deleted station put back with its number and its periods, a restore
// refused with its reason, a modification undone; each editor's menu opening
// the lines of its row; the lines other operators write coming on top; a
// database without the journal. On a file and on the server.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

#include "model/Format.h"
#include "model/InfoStationVille.h"
#include "model/JournalQuery.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"
#include "res/dialogs/DlgFormats.h"
#include "res/dialogs/DlgMailFax.h"
#include "res/dialogs/DlgTarifs.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/history/HistoryDriver.h"
#include "ui/DlgFormats.h"
#include "ui/DlgMailFax.h"
#include "ui/DlgStations.h"
#include "ui/DlgTarifs.h"
#include "ui/HistoryEntry.h"
#include "ui/JournalModel.h"
#include "ui/WeekTable.h"

namespace {

using namespace history;

// Lines shown in local time, days in local days: a zone with summer time,
// whose midnight is not UTC's.
class InParis {
 public:
  InParis() : m_before(std::getenv("TZ") ? std::getenv("TZ") : "") {
    setenv("TZ", "Europe/Paris", 1);
    tzset();
  }
  ~InParis() {
    if (m_before.empty()) unsetenv("TZ");
    else setenv("TZ", m_before.c_str(), 1);
    tzset();
  }

 private:
  std::string m_before;
};

// A line as another program wrote it, at a time of UTC (set afterwards: a
// server stamps the lines it is given with its own time).
void AddLine(const TestDatabase& db, const char* utc, const char* table, const char* key, const char* name,
             const char* operation, const char* detail = "") {
  db.Exec(std::string("INSERT INTO Journal (Quand, Qui, NomTable, Cle, Libelle, Operation, Detail) VALUES ('") + utc +
          "', 'alice', '" + table + "', '" + key + "', '" + name + "', '" + operation + "', '" + detail + "')");
  db.Exec(std::string("UPDATE Journal SET Quand = '") + utc + "' WHERE NrUnique = (SELECT max(NrUnique) FROM Journal)");
}

CStation Station(const char* name) {
  CStation s;
  s.Libelle = name;
  return s;
}
CVille Ville(const char* name) {
  CVille v;
  v.Libelle = name;
  return v;
}
bool AddStation(CStationList& list, const char* name) {
  CStation s = Station(name);
  return list.Add(s);
}
bool AddVille(CVilleList& list, const char* name) {
  CVille v = Ville(name);
  return list.Add(v);
}
CTarif Period(std::int32_t station, std::int32_t ville, const COleDateTime& start, std::uint32_t price) {
  CTarif t;
  t.NrStation = station;
  t.NrVille = ville;
  t.DateDebut = start;
  t.FraisAntenne = 335;
  t.Grille[2][24] = price;  // Wednesday 17:00
  return t;
}

const COleDateTime kSeptember(2025, 9, 1);

// --- Filters -------------------------------------------------------------------

TEST(HistoryWindow, ChoosesLinesByTableTextAndLocalDaysNewestFirst) {
  const InParis paris;
  TestDatabase db;
  MessageRecorder messages;
  AddLine(db, "2025-03-09 22:30:00", "Villes", "1", "Montpellier", "modification", "Habitants INSEE : de 1 à 2");
  AddLine(db, "2025-03-09 23:30:00", "Stations", "1", "Radio Alizé", "ajout");  // 10/03 00:30 in Paris
  AddLine(db, "2025-07-01 21:59:59", "Villes", "2", "Agde", "suppression");     // 01/07 23:59:59, summer time
  AddLine(db, "2025-07-01 22:00:00", "Tarifs", "1/2/2025-07-01", "Radio Alizé / Agde / 01/07/2025", "modification",
          "Prix : 2 valeurs changées");
  AddLine(db, "2025-07-02 08:00:00", "Grp", "", "/tmp/grps-montpellier.txt", "import",
          "2 périodes ajoutées, 0 période remplacée");
  const QString agde = "Agde", alize = "Radio Alizé", montpellier = "Montpellier", period = "Radio Alizé / Agde / 01/07/2025",
                file = "/tmp/grps-montpellier.txt";

  const struct Case {
    const char* what;
    std::function<void(CDlgHistorique&)> choose;
    QStringList names;
  } cases[] = {
      {"every line", [](CDlgHistorique&) {}, {file, period, agde, alize, montpellier}},
      {"a table", [](CDlgHistorique& dlg) { FilterByTable(dlg, "Vi"); }, {agde, montpellier}},
      {"a text, whatever its case", [](CDlgHistorique& dlg) { FilterByText(dlg, "MONTP"); }, {file, montpellier}},
      {"a text in the detail", [](CDlgHistorique& dlg) { FilterByText(dlg, "valeurs chang"); }, {period}},
      {"from a local day", [](CDlgHistorique& dlg) { FilterByDay(dlg, Ids::IDC_DEPUIS, "10032025"); },
       {file, period, agde, alize}},
      {"to a local day", [](CDlgHistorique& dlg) { FilterByDay(dlg, Ids::IDC_JUSQUA, "09032025"); }, {montpellier}},
      {"one local day",
       [](CDlgHistorique& dlg) {
         FilterByDay(dlg, Ids::IDC_DEPUIS, "01072025");
         FilterByDay(dlg, Ids::IDC_JUSQUA, "01072025");
       },
       {agde}},
      {"a table and a text",
       [](CDlgHistorique& dlg) {
         FilterByTable(dlg, "Vi");
         FilterByText(dlg, "agd");
       },
       {agde}},
      {"nothing", [](CDlgHistorique& dlg) { FilterByText(dlg, "Brest"); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CDlgHistorique> dlg = Open();
    ASSERT_FALSE(dlg->HasEnded());
    c.choose(*dlg);
    EXPECT_EQ(Column(*dlg, CJournalModel::kNom), c.names);
    EXPECT_EQ(State(*dlg), c.names.isEmpty()     ? QStringLiteral("Aucune ligne")
                           : c.names.size() == 1 ? QStringLiteral("1 ligne")
                                                 : QStringLiteral("%1 lignes").arg(c.names.size()));
    // The newest line is selected and shown; nothing to show, nothing to put back.
    EXPECT_EQ(SelectedRow(*dlg), c.names.isEmpty() ? -1 : 0);
    EXPECT_EQ(Detail(*dlg).isEmpty(), c.names.isEmpty());
    EXPECT_FALSE(Enabled(*dlg, Ids::IDC_RETABLIR));  // none of these lines kept a row
  }
  // Local time, to the second: either side of midnight in winter and in summer.
  const std::unique_ptr<CDlgHistorique> dlg = Open();
  EXPECT_EQ(Column(*dlg, CJournalModel::kQuand),
            (QStringList{"02/07/2025 10:00:00", "02/07/2025 00:00:00", "01/07/2025 23:59:59", "10/03/2025 00:30:00",
                         "09/03/2025 23:30:00"}));
  EXPECT_TRUE(Detail(*dlg).startsWith(QStringLiteral("Ligne 5 du journal : import\nLe 02/07/2025 à 10:00:00 par ")))
      << Detail(*dlg).toStdString();
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

// A journal of thousands of lines opens on its first page; the list reads
// the next one each time the keyboard reaches its end, never the whole
// journal at once, every line once, newest first.
TEST(HistoryWindow, ReadsALongJournalAPageAtATimeAsTheListIsScrolled) {
  TestDatabase db;
  MessageRecorder messages;
  constexpr int kLines = 3000;
  db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kLines) +
          ") INSERT INTO Journal (Quand, Qui, NomTable, Cle, Libelle, Operation, Detail) "
          "SELECT '2025-01-01 00:00:00', 'alice', 'Villes', CAST(i AS TEXT), 'Ville ' || CAST(i AS TEXT), 'modification', "
          "CASE WHEN i % 1000 = 7 THEN 'Nom : de « Brest » à « Brest-Centre »' ELSE '' END FROM n");
  const std::unique_ptr<CDlgHistorique> dlg = Open();
  ASSERT_EQ(FocusId(*dlg), Ids::IDC_JOURNAL);
  EXPECT_EQ(dlg->Model()->rowCount(), CJournalModel::kPage);
  EXPECT_EQ(State(*dlg), QStringLiteral("200 premières lignes (la suite en descendant)"));
  int pages = 1;
  while (!dlg->Model()->AtEnd() && pages < 100) {
    const int before = dlg->Model()->rowCount();
    Press(*dlg, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->Model()->rowCount() > before || dlg->Model()->AtEnd(); }, 5000))
        << "page " << pages;
    EXPECT_LE(dlg->Model()->rowCount(), before + CJournalModel::kPage);
    ++pages;
  }
  // 15 full pages, and a last read that finds the journal's end.
  EXPECT_EQ(pages, kLines / CJournalModel::kPage + 1);
  const std::vector<std::int32_t> numbers = Numbers(*dlg);
  ASSERT_EQ(numbers.size(), static_cast<size_t>(kLines));
  for (size_t i = 1; i < numbers.size(); ++i) ASSERT_LT(numbers[i], numbers[i - 1]) << i;
  EXPECT_EQ(State(*dlg), QStringLiteral("3000 lignes"));
  EXPECT_EQ(SelectedRow(*dlg), kLines - 1);  // Ctrl+End went on to the very last

  FilterByText(*dlg, "brest");  // three lines in the whole journal
  EXPECT_EQ(Column(*dlg, CJournalModel::kNom), (QStringList{"Ville 2007", "Ville 1007", "Ville 7"}));
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

// --- Rétablir -------------------------------------------------------------------

// A station deleted by mistake comes back from the window with its number,
// so its periods are its own again; asked first, Non by default; once back,
// it cannot come back a second time, and the window says why.
TEST(HistoryWindow, PutsADeletedStationBackWithItsNumberAndItsPeriods) {
  TestDatabase db;
  MessageRecorder messages;
  QuestionRecorder questions;
  CStationList stations;
  ASSERT_TRUE(AddStation(stations, "Radio Alizé") && AddStation(stations, "Onde Bleue"));
  CVilleList villes;
  ASSERT_TRUE(AddVille(villes, "Agde"));
  CTarifList periods;
  ASSERT_TRUE(periods.Add(Period(2, 1, kSeptember, 5000)));
  ASSERT_TRUE(stations.Load() && stations.Delete(1));
  ASSERT_EQ(db.Joined("SELECT Libelle FROM Stations"), "Radio Alizé");

  const std::unique_ptr<CDlgHistorique> dlg = Open({"Stations", "", {}});
  ASSERT_EQ(Column(*dlg, CJournalModel::kOperation), (QStringList{"suppression", "ajout", "ajout"}));
  const std::int32_t deletion = dlg->Model()->Entry(0).line.NrUnique;
  EXPECT_TRUE(Detail(*dlg).contains(QStringLiteral("Nom : « Onde Bleue » (clé 2)"))) << Detail(*dlg).toStdString();
  EXPECT_TRUE(Detail(*dlg).contains(QStringLiteral("La ligne avant ce changement :\n    Nom : « Onde Bleue »\n")));
  EXPECT_TRUE(Detail(*dlg).endsWith(QStringLiteral("Aucun changement de cette ligne depuis.")));
  EXPECT_FALSE(Enabled(*dlg, Ids::IDC_SEMAINE));  // a station has no week grid
  ASSERT_TRUE(Enabled(*dlg, Ids::IDC_RETABLIR));

  ASSERT_TRUE(TabTo(*dlg, Ids::IDC_RETABLIR));
  Press(*dlg, Qt::Key_Space);  // asked; Enter's answer, Non, puts nothing back
  ASSERT_EQ(questions.questions.size(), 1);
  EXPECT_TRUE(questions.questions[0].startsWith(QStringLiteral("Rétablir la ligne « Onde Bleue » (Stations), supprimée le ")))
      << questions.questions[0].toStdString();
  EXPECT_TRUE(questions.questions[0].endsWith(QStringLiteral("?\n\nElle revient telle qu'elle était, avec son numéro 2.")))
      << questions.questions[0].toStdString();
  EXPECT_EQ(db.Count("Stations"), 1);
  EXPECT_EQ(FocusId(*dlg), Ids::IDC_JOURNAL);  // never left on the button

  questions.answers = {CAnswer::Oui};
  ASSERT_TRUE(TabTo(*dlg, Ids::IDC_RETABLIR));
  Press(*dlg, Qt::Key_Space);
  EXPECT_EQ(db.Joined("SELECT NrUnique || ' ' || Libelle FROM Stations ORDER BY NrUnique"), "1 Radio Alizé,2 Onde Bleue");
  ASSERT_TRUE(periods.Load(2, 1));
  EXPECT_EQ(periods.GetSize(), 1);
  // The restore is on top, a change of its own; the deletion stays selected.
  EXPECT_EQ(Column(*dlg, CJournalModel::kOperation), (QStringList{"ajout", "suppression", "ajout", "ajout"}));
  EXPECT_EQ(Column(*dlg, CJournalModel::kDetail).value(0), QStringLiteral("rétablit la ligne %1").arg(deletion));
  EXPECT_EQ(dlg->Model()->Entry(SelectedRow(*dlg)).line.NrUnique, deletion);
  EXPECT_TRUE(Detail(*dlg).endsWith(QStringLiteral("1 changement de cette ligne depuis.")));
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();

  // Back already: its number is taken.
  questions.answers = {CAnswer::Oui};
  ASSERT_TRUE(TabTo(*dlg, Ids::IDC_RETABLIR));
  Press(*dlg, Qt::Key_Space);
  EXPECT_TRUE(questions.questions.value(2).endsWith(
      QStringLiteral("avec son numéro 2.\n\nCela défait aussi le changement fait depuis sur cette ligne.")))
      << questions.questions.value(2).toStdString();
  EXPECT_EQ(messages.messages,
            QStringList{"« Onde Bleue » ne peut pas revenir : une autre ligne porte maintenant sa clé."});
  EXPECT_EQ(db.Count("Stations"), 2);
  EXPECT_EQ(dlg->Model()->rowCount(), 4);
}

// A period's modification: the detail gives the row as it was, its week in
// one line and whole in the week table; « Rétablir » gives the period its
// former prices, saying so first.
TEST(HistoryWindow, UndoesAPeriodsModificationShowingTheWeekItHad) {
  TestDatabase db;
  MessageRecorder messages;
  QuestionRecorder questions({CAnswer::Oui});
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'); INSERT INTO Villes (Libelle) VALUES ('Agde')");
  CTarifList periods;
  ASSERT_TRUE(periods.Add(Period(1, 1, kSeptember, 5000)));
  ASSERT_TRUE(periods.Load(1, 1));
  CTarif changed = periods[0];
  changed.Grille[2][24] = 6000;
  changed.Grille[4][0] = 100;
  ASSERT_TRUE(periods.Modify(changed, 0));

  const std::unique_ptr<CDlgHistorique> dlg = Open({"Tarifs", "1/1/2025-09-01", {}});
  ASSERT_EQ(Column(*dlg, CJournalModel::kOperation), (QStringList{"modification", "ajout"}));
  const QString detail = Detail(*dlg);
  for (const char* shown : {"Détail : Prix : 2 valeurs changées", "    Début : 01/09/2025",
                            "    Frais mise à l'antenne : 335", "    Prix : de 0 à 5000 (336 valeurs, 1 différente de 0)"})
    EXPECT_TRUE(detail.contains(QString::fromUtf8(shown))) << shown << "\n" << detail.toStdString();

  ASSERT_TRUE(TabTo(*dlg, Ids::IDC_SEMAINE));
  Press(*dlg, Qt::Key_Space);
  auto* week = dlg->findChild<CWeekTableDlg*>();
  ASSERT_NE(week, nullptr);
  EXPECT_EQ(week->Values()[2][24], 5000u);
  EXPECT_EQ(week->Values()[4][0], 0u);
  EXPECT_EQ(week->FillButton(), nullptr);  // to look at, not to edit
  week->reject();

  ASSERT_TRUE(TabTo(*dlg, Ids::IDC_RETABLIR));
  Press(*dlg, Qt::Key_Space);
  ASSERT_EQ(questions.questions.size(), 1);
  EXPECT_TRUE(questions.questions[0].startsWith(QStringLiteral(
      "Rendre à la ligne « Radio Alizé / Agde / 01/09/2025 » (Tarifs) les valeurs qu'elle avait avant la "
      "modification faite le ")))
      << questions.questions[0].toStdString();
  ASSERT_TRUE(periods.Load(1, 1));
  EXPECT_EQ(periods[0].Grille[2][24], 5000u);
  EXPECT_EQ(periods[0].Grille[4][0], 0u);
  EXPECT_EQ(Column(*dlg, CJournalModel::kOperation), (QStringList{"modification", "modification", "ajout"}));
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

// --- From the editors -----------------------------------------------------------

struct EditorCase {
  const char* name;
  std::function<std::unique_ptr<CDialog>()> open;
  std::function<void(CDialog&)> openMenu;  // the editor's context menu, on the row wanted
  CHistoryRow row;                         // whose lines the window must show
  QStringList operations;
  QString rowOnly;  // "Seulement …", naming the row as it is named now
};
void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

template <class TDlg>
std::unique_ptr<CDialog> Shown() {
  auto dlg = std::make_unique<TDlg>();
  dlg->Create();
  ShowActive(*dlg);
  return dlg;
}

void Key(CDialog& dlg, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = dlg.focusWidget();
  QTest::keyClick(target ? target : &dlg, static_cast<Qt::Key>(key), modifiers);
}

// Two rows of each table, the second changed then (for contacts) deleted;
// then the first station renamed, which the other tables' lines still name
// as it was.
void FillJournal(const TestDatabase&) {
  CStationList stations;
  ASSERT_TRUE(AddStation(stations, "Radio Alizé") && AddStation(stations, "Onde Bleue"));
  ASSERT_TRUE(stations.Modify(Station("Onde Bleue FM"), 1));
  CVilleList villes;
  ASSERT_TRUE(AddVille(villes, "Agde") && AddVille(villes, "Sète"));
  CTarifList periods;
  ASSERT_TRUE(periods.Add(Period(1, 1, kSeptember, 5000)) && periods.Add(Period(1, 1, COleDateTime(2025, 10, 6), 7000)));
  ASSERT_TRUE(periods.Load(1, 1));
  CTarif changed = periods[0];
  changed.FraisAntenne = 400;
  ASSERT_TRUE(periods.Modify(changed, 0));
  CFormatListStore formats;
  CFormatList list;
  list.NrStation = 1;
  list.DateDebut = kSeptember;
  list.Formats = {CFormat("30s", 100)};
  ASSERT_TRUE(formats.Add(list));
  CInfoStationVilleList contacts;
  CInfoStationVille contact;
  contact.NrStation = 1;
  contact.NrVille = 1;
  contact.Fax = "04 67 00 00 01";
  ASSERT_TRUE(contacts.Add(contact) && contacts.Load() && contacts.Delete(0));
  for (int i = 0; i < stations.GetSize(); ++i) {
    if (stations[i].NrUnique == 1) {
      ASSERT_TRUE(stations.Modify(Station("Radio Alizé Sud"), i));
    }
  }
}

const std::vector<EditorCase>& Editors() {
  static const std::vector<EditorCase> editors = {
      {"Stations", Shown<CDlgStations>,
       [](CDialog& dlg) {
         Key(dlg, Qt::Key_Down);  // the second station, on the list
         Key(dlg, Qt::Key_Menu);
       },
       {"Stations", "2", {}}, {"modification", "ajout"}, "S&eulement « Onde Bleue FM »"},
      {"Tarifs", Shown<CDlgTarifs>,
       [](CDialog& dlg) {  // the first period, the grid's menu on its Monday
         FindControl(dlg, res::DlgTarifs::IDC_LUNDI)->setFocus();
         Key(dlg, Qt::Key_F10, Qt::ShiftModifier);
       },
       {"Tarifs", "1/1/2025-09-01", {}}, {"modification", "ajout"}, "S&eulement « Radio Alizé Sud / Agde / 01/09/2025 »"},
      {"Formats", Shown<CDlgFormats>,
       [](CDialog& dlg) {  // a right click on the list
         auto* list = FindControl<QListWidget>(dlg, res::DlgFormats::IDC_LISTE);
         QContextMenuEvent click(QContextMenuEvent::Mouse, list->rect().center(), list->mapToGlobal(list->rect().center()));
         QApplication::sendEvent(list->viewport(), &click);
       },
       {"Formats", "1/2025-09-01", {}}, {"ajout"}, "S&eulement « Radio Alizé Sud / 01/09/2025 »"},
      {"Contacts", Shown<CDlgMailFax>, [](CDialog& dlg) { Key(dlg, Qt::Key_Menu); },  // a pair whose contact is gone
       {"StationVilleInfo", "1/1", {}}, {"suppression", "ajout"}, "S&eulement « Radio Alizé Sud / Agde »"},
  };
  return editors;
}

class FromAnEditor : public ::testing::TestWithParam<EditorCase> {};

TEST_P(FromAnEditor, TheContextMenuOpensTheLinesOfTheRowOnDisplay) {
  const EditorCase& c = GetParam();
  TestDatabase db;
  MessageRecorder messages;
  FillJournal(db);
  const std::unique_ptr<CDialog> editor = c.open();
  c.openMenu(*editor);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QAction* entry = menu->findChild<QAction*>(QString::number(IDM_HISTORIQUE));
  if (!entry)
    for (QAction* action : menu->actions())
      if (action->objectName() == QString::number(IDM_HISTORIQUE)) entry = action;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QStringLiteral("Historique…"));
  ASSERT_TRUE(entry->isEnabled());
  menu->setActiveAction(entry);
  QTest::keyClick(menu, Qt::Key_Return);

  CDlgHistorique* window = OpenedOver(*editor);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isModal());
  EXPECT_EQ(window->Model()->Filter().table, c.row.table);
  EXPECT_EQ(window->Model()->Filter().key, c.row.key);
  EXPECT_EQ(Column(*window, CJournalModel::kOperation), c.operations);
  for (int r = 0; r < window->Model()->rowCount(); ++r) EXPECT_EQ(window->Model()->Entry(r).line.Cle, c.row.key);
  EXPECT_EQ(FindControl<QCheckBox>(*window, Ids::IDC_CETTE_LIGNE)->text(), c.rowOnly);
  // Unticked, the table's other rows show too.
  ASSERT_TRUE(TabTo(*window, Ids::IDC_CETTE_LIGNE));
  Press(*window, Qt::Key_Space);
  EXPECT_TRUE(window->Model()->Filter().key.IsEmpty());
  EXPECT_EQ(window->Model()->Filter().table, c.row.table);
  EXPECT_GE(window->Model()->rowCount(), c.operations.size());
  Press(*window, Qt::Key_Escape);
  EXPECT_EQ(OpenedOver(*editor), nullptr);
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editors, FromAnEditor, ::testing::ValuesIn(Editors()),
                         [](const auto& param) { return std::string(param.param.name); });

// A contact deleted by mistake, put back from the contacts editor's menu:
// once the window is closed, the editor shows it again.
TEST(HistoryEntry, AContactPutBackFromItsEditorShowsThereAgain) {
  TestDatabase db;
  MessageRecorder messages;
  QuestionRecorder questions({CAnswer::Oui});
  FillJournal(db);  // the contact of Radio Alizé in Agde, deleted
  const std::unique_ptr<CDialog> editor = Shown<CDlgMailFax>();
  auto* fax = FindControl<QLineEdit>(*editor, res::DlgMailFax::IDC_FAX);
  ASSERT_TRUE(fax->text().isEmpty());
  Key(*editor, Qt::Key_Menu);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_Return);
  CDlgHistorique* window = OpenedOver(*editor);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Model()->Entry(0).line.Operation.ToUtf8(), kJournalSuppression);
  ASSERT_TRUE(TabTo(*window, Ids::IDC_RETABLIR));
  Press(*window, Qt::Key_Space);
  EXPECT_EQ(questions.questions.size(), 1);
  Press(*window, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return fax->text() == QStringLiteral("04 67 00 00 01"); }, 2000))
      << fax->text().toStdString();
  EXPECT_EQ(db.Count("StationVilleInfo"), 1);
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

// While the editor edits, the entry is greyed: the lines are those of what is stored.
TEST(HistoryEntry, IsGreyedWhileTheEditorEdits) {
  TestDatabase db;
  MessageRecorder messages;
  FillJournal(db);
  const std::unique_ptr<CDialog> editor = Shown<CDlgStations>();
  Key(*editor, Qt::Key_F2);  // Modifier
  Key(*editor, Qt::Key_Menu);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  menu->actions()[0]->trigger();
  menu->close();
  EXPECT_EQ(OpenedOver(*editor), nullptr);
}

// --- Staying current ------------------------------------------------------------

// What another operator writes comes on top within moments, when the
// filters choose it; the line selected stays selected.
TEST(HistoryWindow, LinesOtherOperatorsWriteComeOnTop) {
  TestDatabase db;
  MessageRecorder messages;
  CStationList stations;
  ASSERT_TRUE(AddStation(stations, "Radio Alizé") && AddStation(stations, "Onde Bleue"));
  const std::unique_ptr<CDlgHistorique> dlg = Open({"Stations", "", {}});
  Press(*dlg, Qt::Key_Down);  // the older line
  const std::int32_t selected = dlg->Model()->Entry(SelectedRow(*dlg)).line.NrUnique;

  CVilleList villes;  // not a station: not listed
  ASSERT_TRUE(AddVille(villes, "Agde"));
  ASSERT_TRUE(AddStation(stations, "Horizon FM"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->Model()->rowCount() == 3; }, 2000));
  EXPECT_EQ(Column(*dlg, CJournalModel::kNom), (QStringList{"Horizon FM", "Onde Bleue", "Radio Alizé"}));
  EXPECT_EQ(dlg->Model()->Entry(SelectedRow(*dlg)).line.NrUnique, selected);
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

// --- A database without the journal -----------------------------------------------

// Neither the window nor an editor's entry opens anything: a message says
// the database keeps no journal and names the command that adds one, and the
// editor goes on as before.
TEST(HistoryWindow, ADatabaseWithoutTheJournalOpensNothingAndSaysSo) {
  TestDatabase db;
  MessageRecorder messages;
  db.Exec("DROP TABLE Journal");
  CStationList stations;
  ASSERT_TRUE(AddStation(stations, "Radio Alizé"));

  const std::unique_ptr<CDlgHistorique> dlg = Open();
  EXPECT_TRUE(dlg->HasEnded());
  EXPECT_FALSE(dlg->isVisible());
  const std::unique_ptr<CDialog> editor = Shown<CDlgStations>();
  Key(*editor, Qt::Key_Menu);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_Return);
  EXPECT_EQ(OpenedOver(*editor), nullptr);
  EXPECT_EQ(messages.messages, QStringList(2, JournalMissingText()));
  EXPECT_TRUE(JournalMissingText().contains(QStringLiteral("kestrane-createdb --journal")));
  EXPECT_TRUE(editor->isVisible());
  Key(*editor, Qt::Key_F2);  // the editor works as before
  EXPECT_TRUE(FindControl(*editor, res::DlgStations::IDC_NOM)->isEnabled());
}

}  // namespace
