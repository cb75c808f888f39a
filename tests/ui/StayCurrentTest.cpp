// Lists that stay current: an editor open in browse mode shows what another
// operator saves — added, modified and deleted rows — within two seconds,
// keeping the entry, period, list and day on display (or, when that was
// deleted, the nearest one); in modify mode nothing on screen changes and
// the save meets the conflict question; on the file, the editor's watch
// never keeps a writer waiting. On a file and on the server.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Cible.h"
#include "model/Format.h"
#include "model/Grp.h"
#include "model/InfoStationVille.h"
#include "model/Remise.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/reference/EditorDriver.h"
#include "tests/ui/tarifs/TarifsDialogDriver.h"
#include "ui/DlgCibles.h"
#include "ui/DlgFormats.h"
#include "ui/DlgGrps.h"
#include "res/dialogs/DlgMailFax.h"
#include "ui/DlgMailFax.h"
#include "ui/DlgRemise.h"
#include "ui/DlgStations.h"
#include "ui/DlgVilles.h"

namespace {

// The pager, the start date and the days have the same ids in every dated editor.
using Dated = res::DlgTarifs;
// The helpers below look controls up by the Dated ids in whatever dated dialog they are given. If
// one of these dialogs is renumbered, the build stops here rather than a lookup failing during a
// run.
static_assert(res::DlgFormats::IDC_PREMIER == Dated::IDC_PREMIER && res::DlgFormats::IDC_DERNIER == Dated::IDC_DERNIER &&
              res::DlgRemiseSpot::IDC_DEBUT == Dated::IDC_DEBUT && res::DlgGrps::IDC_LUNDI == Dated::IDC_LUNDI);

// Each editor's screen as one line of text.

// The list box's lines, tabs as blanks, the selected one marked with "*".
std::string ListOf(const CDialog& dlg, int id, bool namesOnly = false) {
  const auto* list = FindControl<QListWidget>(dlg, id);
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) {
    QString line = list->item(i)->text();
    // Keeps what follows the first tab. A line without a tab gives indexOf -1, so mid(0) keeps it
    // whole.
    if (namesOnly) line = line.mid(line.indexOf('\t') + 1);
    // The mark goes on after the tabs are replaced. With no selection currentRow() is -1, so no
    // line gets a "*".
    lines << line.replace('\t', ' ') + (i == list->currentRow() ? "*" : "");
  }
  return lines.join(',').toStdString();
}
void ClickLine(CDialog& dlg, int listId, int row) {
  auto* list = FindControl<QListWidget>(dlg, listId);
  // Item views receive their mouse events on the viewport, and visualItemRect gives viewport
  // coordinates, so the click goes there and not to the list widget itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

std::string TextOf(const CDialog& dlg, int id) { return FindControl<QLineEdit>(dlg, id)->text().toStdString(); }
std::string ChoiceOf(const CDialog& dlg, int id) { return FindControl<QComboBox>(dlg, id)->currentText().toStdString(); }
// The choices in the order shown, without marking the current one; the screens print ChoiceOf
// beside it for that.
std::string ChoicesOf(const CDialog& dlg, int id) {
  const auto* combo = FindControl<QComboBox>(dlg, id);
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items.join(',').toStdString();
}
// The start date, and the paging buttons: '<' or '>' when enabled.
std::string PageOf(const CDialog& dlg) {
  std::string page = FindControl<QDateEdit>(dlg, Dated::IDC_DEBUT)->date().toString("dd/MM/yyyy").toStdString() + " ";
  const char* signs = "<<>>";
  // Relies on the four paging buttons having consecutive ids from IDC_PREMIER on. "<<--" is the
  // last of several entries, "-->>" the first, "<<>>" one in between and "----" an entry with no
  // other to go to.
  for (int i = 0; i < 4; ++i) page += FindControl(dlg, Dated::IDC_PREMIER + i)->isEnabled() ? signs[i] : '-';
  return page;
}
// Days count from 0 at IDC_LUNDI, so "jour 2" is Wednesday; the day buttons need consecutive ids
// too.
std::string DayOf(const CDialog& dlg) {
  for (int d = 0; d < kDays; ++d)
    if (FindControl<QRadioButton>(dlg, Dated::IDC_LUNDI + d)->isChecked()) return "jour " + std::to_string(d);
  return "aucun jour";
}

std::string CitiesScreen(const CDialog& dlg) {
  using namespace editor;
  // The list shows the names as stored, while the fields show what is being edited. In modify mode
  // the two may differ, as in "Agde*,Brest | Agde-Plage 28000".
  return ListOf(dlg, kList, true) + " | " + TextOf(dlg, kName) + " " + TextOf(dlg, kHabitants);
}
std::string NamesScreen(const CDialog& dlg) {
  using namespace editor;
  return ListOf(dlg, kList, true) + " | " + TextOf(dlg, kName);
}
std::string TarifsScreen(const CDialog& dlg) {
  // Slots are half hours from 05:00, so slot 10 is 10:00. The price read belongs to the day on
  // display: a step that changes a price has to change it at day 2, slot 10 for this line to show
  // it.
  return ChoiceOf(dlg, Dated::IDC_STATION) + " / " + ChoicesOf(dlg, Dated::IDC_VILLE) + " : " +
         ChoiceOf(dlg, Dated::IDC_VILLE) + " | " + PageOf(dlg) + " " + DayOf(dlg) + " 10:00=" + TextOf(dlg, Slot(10));
}
std::string GrpsScreen(const CDialog& dlg) {
  // Slot 0 is the 05:00 value, the one cell that GrpPeriod fills on Monday.
  return ChoicesOf(dlg, res::DlgGrps::IDC_CIBLE) + " : " + ChoiceOf(dlg, res::DlgGrps::IDC_CIBLE) + " | " +
         PageOf(dlg) + " 05:00=" + TextOf(dlg, Slot(0));
}
std::string FormatsScreen(const CDialog& dlg) {
  return ChoiceOf(dlg, res::DlgFormats::IDC_STATION) + " | " + PageOf(dlg) + " | " +
         ListOf(dlg, res::DlgFormats::IDC_LISTE);
}
std::string RemiseScreen(const CDialog& dlg) { return PageOf(dlg) + " | " + ListOf(dlg, res::DlgRemiseSpot::IDC_LISTE); }
std::string ContactsScreen(const CDialog& dlg) {
  using Ids = res::DlgMailFax;
  // The suffix appears when the add button is enabled, which tells a pair without a contact from a
  // contact whose fields are merely blank.
  return ChoiceOf(dlg, Ids::IDC_STATION) + " / " + ChoicesOf(dlg, Ids::IDC_VILLE) + " : " + ChoiceOf(dlg, Ids::IDC_VILLE) +
         " | fax " + TextOf(dlg, Ids::IDC_FAX) + " mail " + TextOf(dlg, Ids::IDC_EMAIL) +
         (FindControl(dlg, Ids::IDC_AJOUTER)->isEnabled() ? " (Ajouter)" : "");
}

// --- What the other operator does, through the stores ----------------------

template <class TList>
bool AddNamed(const char* name) {
  // A list of its own, as another operator would have, and not loaded first. Fields other than
  // Libelle keep the record's defaults.
  TList list;
  typename TList::TRecord record;
  record.Libelle = name;
  return list.Add(record);
}
// Changes the entry named name (f), or deletes it.
template <class TList>
bool ChangeNamed(const char* name, const std::function<void(typename TList::TRecord&)>& f) {
  // Loads afresh at each call, so the change starts from the row as the previous steps left it and
  // not from an older version that would count as a conflict.
  TList list;
  if (!list.Load()) return false;
  for (int i = 0; i < list.GetSize(); ++i) {
    if (list[i].Libelle != CString(name)) continue;
    // f edits a copy: list[i] still holds the row as loaded when Modify receives the new version.
    typename TList::TRecord record = list[i];
    f(record);
    // A true return is not enough here; the outcome must also say that the row was written.
    // Otherwise the step would wait for a change that never reached the database.
    return list.Modify(record, i) && list.LastOutcome() == CRowOutcome::Written;
  }
  // No entry has that name: false, so that the caller's assertion fails at the save and not later
  // at the screen.
  return false;
}
template <class TList>
bool DeleteNamed(const char* name) {
  // Deletes the first entry with that name. A failed load, a missing name and an outcome other
  // than Written all give false.
  TList list;
  if (!list.Load()) return false;
  for (int i = 0; i < list.GetSize(); ++i)
    if (list[i].Libelle == CString(name)) return list.Delete(i) && list.LastOutcome() == CRowOutcome::Written;
  return false;
}
// Changes (or with a null f, deletes) the entry of a dated store that starts on day.
template <class TStore>
bool ChangeDated(TStore& store, const COleDateTime& day, const std::function<void(typename TStore::TRecord&)>& f) {
  // The caller loads the store first, for the station, city or target it means; an empty store
  // gives false.
  for (int i = 0; i < store.GetSize(); ++i) {
    // The stored start is compared without its time of day, so day itself must be a plain date.
    if (store[i].DateDebut.DatePart() != day) continue;
    // An empty std::function tests false, which is how a caller passing {} asks for a deletion.
    if (!f) return store.Delete(i) && store.LastOutcome() == CRowOutcome::Written;
    typename TStore::TRecord record = store[i];
    f(record);
    return store.Modify(record, i) && store.LastOutcome() == CRowOutcome::Written;
  }
  return false;
}

// A period of station 1 in city 1 from 1 September 2025, with a value in Monday's first slot
// alone, the one GrpsScreen prints.
CGrp GrpPeriod(std::int32_t cible, std::uint16_t value) {
  CGrp grp;
  grp.NrStation = 1;
  grp.NrVille = 1;
  grp.NrCible = cible;
  grp.DateDebut = COleDateTime(2025, 9, 1);
  grp.Grille[0][0] = value;
  return grp;
}
// Always for station 1. Each format is given as its name, then its coefficient: {"SPOT", 30} shows
// as "SPOT 30.00%".
CFormatList Formats(const COleDateTime& start, std::vector<CFormat> formats) {
  CFormatList list;
  list.NrStation = 1;
  list.DateDebut = start;
  list.Formats = std::move(formats);
  return list;
}
// Each tier is given with its coefficient first, the reverse of the screen: {5, 1000} shows as
// "1000 5.00%".
CRemise Schedule(const COleDateTime& start, std::vector<CPalier> paliers) {
  CRemise remise;
  remise.DateDebut = start;
  remise.Paliers = std::move(paliers);
  return remise;
}

// --- The editors --------------------------------------------------------------

struct Step {
  // Printed when the step fails, to tell which one it was.
  const char* what;
  // Returns false when the save did not go through, which ends the test for that editor.
  std::function<bool()> change;  // another operator's save
  std::string screen;            // what the open editor shows then
};

struct EditorCase {
  const char* name;
  // Runs before the editor opens, so its rows are there at the first load.
  std::function<void(const TestDatabase&)> setUp;
  std::function<std::unique_ptr<CDialog>()> open;
  // May be empty, when the entry shown at opening is already the one wanted.
  std::function<void(CDialog&)> choose;  // what the user picks before the other operator saves
  std::function<std::string(const CDialog&)> screen;
  // The screen once choose has run, before any other operator's save.
  std::string start;
  // Steps run in order on one database and one open dialog, so each expected screen includes the
  // effect of the steps before it. Inserting, removing or moving a step changes the screens that
  // follow.
  std::vector<Step> steps;
};
void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

// 5 May lies between 6 January and 1 September 2025, so that when September's format list is
// deleted the editor must fall back to May's and not to the first list.
const COleDateTime k6Jan(2025, 1, 6), k5May(2025, 5, 5), k1Sep(2025, 9, 1), k5Jan2026(2026, 1, 5);

// Fixtures refer to rows by number, which follows the order of insertion: with ('Paris'),
// ('Lyon'), Lyon is city 2. Cities and targets are shown sorted by name, whereas stations appear
// in insertion order, as in "Radio Alizé,Horizon FM*".
std::vector<EditorCase> EveryEditor() {
  using editor::OpenEditor;
  return {
      {"Villes",
       [](const TestDatabase& db) {
         // Brest is chosen in the middle so that its row moves: Albi pushes it from row 1 to row
         // 2, and Agde's deletion brings it back to 1. An editor that kept the row number and not
         // the city would show another one. When Brest goes, Caen takes row 1.
         db.Exec("INSERT INTO Villes (Libelle, NbHabitantsInsee) VALUES ('Agde', 28000), ('Brest', 139000), ('Caen', 105000)");
       },
       [] { return OpenEditor<CDlgVilles>(); },
       [](CDialog& dlg) { editor::Press(dlg, Qt::Key_Down); },
       CitiesScreen,
       "Agde,Brest*,Caen | Brest 139000",
       {{"a city added", [] { return AddNamed<CVilleList>("Albi"); }, "Agde,Albi,Brest*,Caen | Brest 139000"},
        {"the city shown modified",
         [] { return ChangeNamed<CVilleList>("Brest", [](CVille& v) { v.NbHabitantsInsee = 140000; }); },
         "Agde,Albi,Brest*,Caen | Brest 140000"},
        {"another city deleted", [] { return DeleteNamed<CVilleList>("Agde"); }, "Albi,Brest*,Caen | Brest 140000"},
        {"the city shown deleted", [] { return DeleteNamed<CVilleList>("Brest"); }, "Albi,Caen* | Caen 105000"}}},
      {"Stations",
       [](const TestDatabase& db) { db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM')"); },
       [] { return OpenEditor<CDlgStations>(); },
       [](CDialog& dlg) { editor::Press(dlg, Qt::Key_Down); },
       NamesScreen,
       "Radio Alizé,Horizon FM* | Horizon FM",
       {{"a station renamed", [] { return ChangeNamed<CStationList>("Radio Alizé", [](CStation& s) { s.Libelle = "Alizé FM"; }); },
         "Alizé FM,Horizon FM* | Horizon FM"},
        {"the station shown deleted", [] { return DeleteNamed<CStationList>("Horizon FM"); }, "Alizé FM* | Alizé FM"}}},
      {"Cibles",
       [](const TestDatabase& db) { db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Tous'), ('Femmes')"); },
       [] { return OpenEditor<CDlgCibles>(); },
       {},
       NamesScreen,
       "Femmes*,Tous | Femmes",
       {{"a target added", [] { return AddNamed<CCibleList>("Hommes"); }, "Femmes*,Hommes,Tous | Femmes"},
        {"the target shown deleted", [] { return DeleteNamed<CCibleList>("Femmes"); }, "Hommes*,Tous | Hommes"}}},
      // Lyon, the first city by name, on its second period, a Wednesday.
      {"Tarifs",
       [](const TestDatabase& db) {
         db.Exec("INSERT INTO Stations (Libelle) VALUES ('Horizon FM'); INSERT INTO Villes (Libelle) VALUES ('Paris'), ('Lyon')");
         // City 2 is Lyon. Paris gets no tariff, so the last step, which deletes Lyon, ends on a
         // city without periods: today's date, no paging and a price of 0.
         StoreTarif(MakeTarif(1, 2, k6Jan, 335));
         StoreTarif(MakeTarif(1, 2, k1Sep, 335));
       },
       [] { return OpenEditor<CDlgTarifs>(); },
       [](CDialog& dlg) {
         // Alt+End goes to the last period, 1 September; each Ctrl+PageDown then moves on one day,
         // from Monday (0) to Wednesday (2). Period and day both differ from the first ones, so a
         // refresh that reset either would show.
         editor::Press(dlg, Qt::Key_End, Qt::AltModifier);
         editor::Press(dlg, Qt::Key_PageDown, Qt::ControlModifier);
         editor::Press(dlg, Qt::Key_PageDown, Qt::ControlModifier);
       },
       TarifsScreen,
       "Horizon FM / Lyon,Paris : Lyon | 01/09/2025 <<-- jour 2 10:00=3010",
       {{"the period shown modified",
         [] {
           CTarifList list;
           // Day 2, slot 10 is the cell TarifsScreen prints: 3010 becomes 6000. January's period
           // keeps 3010, which is how the later deletion step shows that its prices were loaded
           // and not just its date.
           return list.Load(1, 2) && ChangeDated(list, k1Sep, [](CTarif& t) { t.Grille[2][10] = 6000; });
         },
         "Horizon FM / Lyon,Paris : Lyon | 01/09/2025 <<-- jour 2 10:00=6000"},
        {"a later period added", [] { return CTarifList().Add(MakeTarif(1, 2, k5Jan2026, 335)); },
         "Horizon FM / Lyon,Paris : Lyon | 01/09/2025 <<>> jour 2 10:00=6000"},
        {"a city added", [] { return AddNamed<CVilleList>("Albi"); },
         "Horizon FM / Albi,Lyon,Paris : Lyon | 01/09/2025 <<>> jour 2 10:00=6000"},
        {"the station renamed", [] { return ChangeNamed<CStationList>("Horizon FM", [](CStation& s) { s.Libelle = "Horizon"; }); },
         "Horizon / Albi,Lyon,Paris : Lyon | 01/09/2025 <<>> jour 2 10:00=6000"},
        {"the period shown deleted: the one in force that day shows",
         [] {
           CTarifList list;
           // With September gone, the period in force on that day is January's. It is now the
           // first, with 5 January 2026 after it, hence "-->>".
           return list.Load(1, 2) && ChangeDated<CTarifList>(list, k1Sep, {});
         },
         "Horizon / Albi,Lyon,Paris : Lyon | 06/01/2025 -->> jour 2 10:00=3010"},
        {"the city shown deleted: the one at its place shows", [] { return DeleteNamed<CVilleList>("Lyon"); },
         "Horizon / Albi,Paris : Paris | " + QDate::currentDate().toString("dd/MM/yyyy").toStdString() +
             " ---- jour 2 10:00=0"}}},
      // Femmes, the first target by name.
      {"Grp",
       [](const TestDatabase& db) {
         db.Exec("INSERT INTO Stations (Libelle) VALUES ('Horizon FM'); INSERT INTO Villes (Libelle) VALUES ('Paris');"
                 "INSERT INTO Cibles (Libelle) VALUES ('Tous'), ('Femmes')");
         CGrpList list;
         // Target 1 is Tous with 120, target 2 Femmes with 80. The values differ so that the last
         // step proves the grid was reloaded for Tous. A setUp has no result to return, so a
         // failed store throws and ends the test.
         if (!list.Add(GrpPeriod(1, 120)) || !list.Add(GrpPeriod(2, 80))) throw std::runtime_error("fixture GRP not stored");
       },
       [] { return OpenEditor<CDlgGrps>(); },
       {},
       GrpsScreen,
       "Femmes,Tous : Femmes | 01/09/2025 ---- 05:00=80",
       {{"the period shown modified",
         [] {
           CGrpList list;
           return list.Load(1, 1, 2) && ChangeDated(list, k1Sep, [](CGrp& g) { g.Grille[0][0] = 90; });
         },
         "Femmes,Tous : Femmes | 01/09/2025 ---- 05:00=90"},
        {"the target shown deleted", [] { return DeleteNamed<CCibleList>("Femmes"); },
         "Tous : Tous | 01/09/2025 ---- 05:00=120"}}},
      // The second list, its second format.
      {"Formats",
       [](const TestDatabase& db) {
         db.Exec("INSERT INTO Stations (Libelle) VALUES ('Horizon FM')");
         CFormatListStore store;
         // September has two formats and January one, so the second line that choose clicks exists
         // in September's list alone.
         if (!store.Add(Formats(k6Jan, {{"A", 10}})) || !store.Add(Formats(k1Sep, {{"JING", 20}, {"SPOT", 30}})))
           throw std::runtime_error("fixture formats not stored");
       },
       [] { return OpenEditor<CDlgFormats>(); },
       [](CDialog& dlg) {
         // The list is reached first, then its line: changing the list on display replaces the
         // lines.
         editor::Press(dlg, Qt::Key_End, Qt::AltModifier);
         ClickLine(dlg, res::DlgFormats::IDC_LISTE, 1);
       },
       FormatsScreen,
       "Horizon FM | 01/09/2025 <<-- | JING 20.00%,SPOT 30.00%*",
       {{"an earlier list added and the list shown modified",
         [] {
           CFormatListStore store;
           // May's list is added before the load, so the store holds it too and September moves
           // one place down. ChangeDated finds September by its date, whatever its index, and the
           // editor has to do as much to stay on it.
           return store.Add(Formats(k5May, {{"B", 15}})) && store.Load(1) &&
                  ChangeDated(store, k1Sep, [](CFormatList& l) { l.Formats[1].Coefficient = 35; });
         },
         "Horizon FM | 01/09/2025 <<-- | JING 20.00%,SPOT 35.00%*"},
        {"the station renamed", [] { return ChangeNamed<CStationList>("Horizon FM", [](CStation& s) { s.Libelle = "Horizon"; }); },
         "Horizon | 01/09/2025 <<-- | JING 20.00%,SPOT 35.00%*"},
        {"the list shown deleted: the one in force that day shows",
         [] {
           CFormatListStore store;
           return store.Load(1) && ChangeDated<CFormatListStore>(store, k1Sep, {});
         },
         "Horizon | 05/05/2025 <<-- | B 15.00%*"}}},
      {"RemiseSpot",
       [](const TestDatabase&) {
         if (!CRemiseList(CRemiseList::Table::RemiseSpot).Add(Schedule(k6Jan, {{5, 1000}, {10, 5000}})))
           throw std::runtime_error("fixture schedule not stored");
       },
       [] { return OpenEditor<CDlgRemiseSpot>(); },
       [](CDialog& dlg) { ClickLine(dlg, res::DlgRemiseSpot::IDC_LISTE, 1); },
       RemiseScreen,
       "06/01/2025 ---- | 1000 5.00%,5000 10.00%*",
       {{"a later schedule added",
         [] { return CRemiseList(CRemiseList::Table::RemiseSpot).Add(Schedule(k1Sep, {{7, 2000}})); },
         "06/01/2025 -->> | 1000 5.00%,5000 10.00%*"},
        {"the schedule shown modified",
         [] {
           CRemiseList store(CRemiseList::Table::RemiseSpot);
           if (!store.Load()) return false;
           // January is still at index 0 after September was added, since the schedules are in
           // date order.
           CRemise remise = store[0];
           // The second tier, the one selected on screen: 10 becomes 12, and the selection must
           // survive the reload.
           remise.Paliers[1].Coefficient = 12;
           return store.Modify(remise, 0) && store.LastOutcome() == CRowOutcome::Written;
         },
         "06/01/2025 -->> | 1000 5.00%,5000 12.00%*"}}},
      {"RemiseFinanciere",
       [](const TestDatabase&) {
         if (!CRemiseList(CRemiseList::Table::RemiseFinanciere).Add(Schedule(k1Sep, {{5, 1000}})))
           throw std::runtime_error("fixture schedule not stored");
       },
       [] { return OpenEditor<CDlgRemiseFinanciere>(); },
       {},
       RemiseScreen,
       "01/09/2025 ---- | 1000 5.00%*",
       {{"an earlier schedule added",
         [] { return CRemiseList(CRemiseList::Table::RemiseFinanciere).Add(Schedule(k6Jan, {{3, 500}})); },
         "01/09/2025 <<-- | 1000 5.00%*"},
        {"the schedule shown deleted",
         [] {
           CRemiseList store(CRemiseList::Table::RemiseFinanciere);
           // Index 1 is September: the January schedule added in the step before now stands at 0.
           // This step depends on that one.
           return store.Load() && store.Delete(1) && store.LastOutcome() == CRowOutcome::Written;
         },
         "06/01/2025 ---- | 500 3.00%*"}}},
      // Radio Alizé in Lyon, the first city by name.
      {"MailFax",
       [](const TestDatabase& db) {
         // The contact belongs to station 1 and city 2, Radio Alizé in Lyon, the pair on display
         // at opening.
         db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Horizon FM');"
                 "INSERT INTO Villes (Libelle) VALUES ('Paris'), ('Lyon');"
                 "INSERT INTO StationVilleInfo (NrStation, NrVille, AdrMail, Fax) VALUES (1, 2, 'pub@alize.fr', '0102')");
       },
       [] { return OpenEditor<CDlgMailFax>(); },
       {},
       ContactsScreen,
       "Radio Alizé / Lyon,Paris : Lyon | fax 0102 mail pub@alize.fr",
       {{"the contact shown modified",
         [] {
           CInfoStationVilleList list;
           if (!list.Load()) return false;
           CInfoStationVille contact = list[list.FindIndex(1, 2)];
           contact.Fax = "0199";
           // The index is looked up by station and city, so the step does not depend on where the
           // contact stands in the list.
           return list.Modify(contact, list.FindIndex(1, 2)) && list.LastOutcome() == CRowOutcome::Written;
         },
         "Radio Alizé / Lyon,Paris : Lyon | fax 0199 mail pub@alize.fr"},
        {"a city added", [] { return AddNamed<CVilleList>("Albi"); },
         "Radio Alizé / Albi,Lyon,Paris : Lyon | fax 0199 mail pub@alize.fr"},
        {"the contact shown deleted",
         [] {
           CInfoStationVilleList list;
           // The pair stays on display without a contact: both fields are empty, which leaves two
           // blanks after "fax" and after "mail" in the expected text, and the add button is
           // enabled.
           return list.Load() && list.Delete(list.FindIndex(1, 2)) && list.LastOutcome() == CRowOutcome::Written;
         },
         "Radio Alizé / Albi,Lyon,Paris : Lyon | fax  mail  (Ajouter)"}}},
  };
}

class EveryEditorInBrowseMode : public ::testing::TestWithParam<EditorCase> {};

TEST_P(EveryEditorInBrowseMode, ShowsAnotherOperatorsSavesWithinTwoSeconds) {
  const EditorCase& c = GetParam();
  TestDatabase db;
  MessageRecorder messages;
  c.setUp(db);
  const std::unique_ptr<CDialog> dlg = c.open();
  if (c.choose) c.choose(*dlg);
  // Stops here if the editor did not open as expected, since each later screen is worked out from
  // this one.
  ASSERT_EQ(c.screen(*dlg), c.start);
  for (const Step& step : c.steps) {
    // A save that failed ends the test, because the next steps build on it; a screen that is
    // merely late or wrong is reported and the steps go on.
    ASSERT_TRUE(step.change()) << step.what << ": " << messages.messages.join('\n').toStdString();
    // qWaitFor runs the event loop, without which the editor could not refresh, and returns as
    // soon as the screen matches. A step therefore has to change something that its screen
    // function prints: with the same text as before, the wait would succeed at once and prove
    // nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.screen(*dlg) == step.screen; }, 2000))
        << step.what << "\n  shown:    " << c.screen(*dlg) << "\n  expected: " << step.screen;
  }
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

// The editor's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Editors, EveryEditorInBrowseMode, ::testing::ValuesIn(EveryEditor()),
                         [](const auto& param) { return std::string(param.param.name); });

// --- A long list ---------------------------------------------------------------

// 35,000 cities, the list scrolled to one in the middle: an import writing
// tariffs changes nothing in it, not even a line (the same lines stay, where
// they were); another operator renaming a city elsewhere changes that line
// alone. A tariff editor open beside it tells when the import's save has
// reached the open editors.
TEST(ALongList, StaysWhereItIsWhenAnImportWritesTariffsAndChangesOnlyTheLineRenamed) {
  using namespace editor;
  TestDatabase db;
  MessageRecorder messages;
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Horizon FM');"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 35000) "
          "INSERT INTO Villes (Libelle) SELECT 'Ville ' || i FROM n");
  Opened<CDlgVilles> villes;
  QListWidget* list = List(villes.dlg);
  ASSERT_EQ(list->count(), 35000);
  // Typing selects by name. In text order the names starting with "Ville 1" come first, 1 + 10 +
  // 100 + 1000 + 10000 = 11111 of them, so "Ville 2" is far enough down for the list to scroll.
  TypeKeys(villes.dlg, "Ville 2");
  const int row = list->currentRow();
  ASSERT_EQ(Text(villes.dlg, kName), "Ville 2");
  const int scrolled = list->verticalScrollBar()->value();
  // At the top, an unchanged scroll position would prove nothing: a list rebuilt from scratch
  // starts there too.
  ASSERT_GT(scrolled, 0);
  // The items themselves are remembered and not their texts: a rebuilt list would have the same
  // texts in new items. The pointers are compared, never followed.
  std::vector<const QListWidgetItem*> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i));
  // The row given may hold another item; -1 exempts no row. Count, selection, scroll position and
  // the name field must be as they were in either case.
  const auto unchangedBut = [&](int changedRow) {
    for (int i = 0; i < list->count(); ++i)
      if (i != changedRow && list->item(i) != items[static_cast<size_t>(i)]) return false;
    return list->count() == 35000 && list->currentRow() == row && list->verticalScrollBar()->value() == scrolled &&
           Text(villes.dlg, kName) == "Ville 2";
  };

  PeriodEditorDriver tarifs(std::make_unique<CDlgTarifs>(), SharedControlIds());  // station 1 in "Ville 1"
  CTarifWriter import;
  ASSERT_TRUE(import.Write(MakeTarif(1, 1, k1Sep, 335)) && import.Finish());
  // Waiting for the witness gives the next check its meaning: made right after the save, it could
  // pass before any editor had noticed the import.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tarifs.Date() == QDate(2025, 9, 1); }, 2000));
  EXPECT_TRUE(unchangedBut(-1));

  // "Ville 30000" stands after "Ville 2999" and before "Ville 30001".
  ASSERT_TRUE(ChangeNamed<CVilleList>("Ville 30000", [](CVille& v) { v.Libelle = "Ville 30000b"; }));
  // Stays -1 until the new line is found. "Ville 30000b" still sorts before "Ville 30001", so the
  // line keeps its row and the others can be compared by index.
  int renamed = -1;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The tab before the name ties the match to the start of the name column, so the whole
        // name has to match and not just its end.
        const auto found = list->findItems("\tVille 30000b", Qt::MatchEndsWith);
        if (!found.isEmpty()) renamed = list->row(found.first());
        return renamed >= 0;
      },
      2000));
  EXPECT_TRUE(unchangedBut(renamed));
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

// --- Modify mode, several operators at once ---------------------------------

// Three operators on the cities. A saves while B modifies the same city and
// C browses: C shows A's save, B's screen keeps what B loaded and typed; B's
// save then meets the conflict question. A change saved while B
// modifies again shows on B's screen once B leaves modify mode.
TEST(ThreeCityEditors, AnEditorModifyingChangesNothingOnScreenUntilItBrowsesAgain) {
  using namespace editor;
  TestDatabase db;
  MessageRecorder messages;
  db.Exec("INSERT INTO Villes (Libelle, NbHabitantsInsee) VALUES ('Agde', 28000), ('Brest', 139000)");
  Opened<CDlgVilles> a, b, c;
  // B must enter modify mode before A saves; while browsing, it would simply take over the new
  // population and no conflict would arise.
  Click(b.dlg, kModifier);
  Retype(b.dlg, kName, "Agde-Plage");
  Click(a.dlg, kModifier);
  Retype(a.dlg, kHabitants, "29500");
  Click(a.dlg, kOk);
  ASSERT_EQ(db.Query("SELECT NbHabitantsInsee FROM Villes WHERE Libelle = 'Agde'"), "29500");
  // C is the witness: once it shows the save, the news has reached the open editors, and B's
  // unchanged screen means that B held it back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Text(c.dlg, kHabitants) == "29500"; }, 2000)) << "the witness never saw the save";
  EXPECT_EQ(CitiesScreen(b.dlg), "Agde*,Brest | Agde-Plage 28000");
  EXPECT_EQ(Enabling(b.dlg), kModify);

  QuestionRecorder questions({CAnswer::Non});
  Click(b.dlg, kOk);
  ASSERT_EQ(questions.questions.size(), 1);
  EXPECT_TRUE(questions.questions[0].contains("Habitants INSEE : 28000 → 29500")) << questions.questions[0].toStdString();
  // Non drops "Agde-Plage" and shows A's version, 29500 included, with B browsing again.
  EXPECT_EQ(CitiesScreen(b.dlg), "Agde*,Brest | Agde 29500");
  EXPECT_EQ(db.Query("SELECT Libelle FROM Villes WHERE NrUnique = 1"), "Agde");

  Click(b.dlg, kModifier);
  ASSERT_TRUE(ChangeNamed<CVilleList>("Brest", [](CVille& v) { v.Libelle = "Brest-Ville"; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Lines(c.dlg).size() == 2 && Lines(c.dlg)[1].endsWith("Brest-Ville"); }, 2000));
  EXPECT_EQ(CitiesScreen(b.dlg), "Agde*,Brest | Agde 29500");
  // Leaving modify mode without saving is enough for the change held back to show; no further save
  // by anyone is needed.
  Click(b.dlg, kAnnuler);
  EXPECT_TRUE(QTest::qWaitFor([&] { return CitiesScreen(b.dlg) == "Agde*,Brest-Ville | Agde 29500"; }, 2000))
      << CitiesScreen(b.dlg);
  EXPECT_EQ(Enabling(b.dlg), kBrowse);
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

// The same in a period editor: A modifies the period while another operator
// saves a new price in it and C, browsing, shows it. A's screen keeps what A
// loaded and typed; A's "Mémoriser" then meets the conflict question.
TEST(TwoTariffEditors, AnEditorModifyingAPeriodChangesNothingOnScreen) {
  TestDatabase db;
  MessageRecorder messages;
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Horizon FM'); INSERT INTO Villes (Libelle) VALUES ('Lyon')");
  StoreTarif(MakeTarif(1, 1, k1Sep, 335));
  TarifsDialogDriver a, c;
  a.Click(Dated::IDC_MODIFIER);
  a.Type(Slot(3), "4242");
  CTarifList other;
  // Slot 3 is the one A typed in, slot 5 one A left alone. The first shows that typed text
  // survives, the second that loaded prices are not refreshed underneath it either.
  ASSERT_TRUE(other.Load(1, 1) && ChangeDated(other, k1Sep, [](CTarif& t) { t.Grille[0][3] = t.Grille[0][5] = 7777; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.Text(Slot(5)) == "7777"; }, 2000)) << "the witness never saw the save";
  EXPECT_EQ(a.Text(Slot(3)), "4242");
  EXPECT_EQ(a.Text(Slot(5)), QString::number(Price(0, 5)));
  EXPECT_TRUE(a.Enabled(Dated::IDC_MEMORISER));

  QuestionRecorder questions({CAnswer::Non});
  a.Click(Dated::IDC_MEMORISER);
  ASSERT_EQ(questions.questions.size(), 1);
  EXPECT_TRUE(questions.questions[0].startsWith("Cette période a changé dans la base")) << questions.questions[0].toStdString();
  // After Non both slots show the other operator's 7777: the typed 4242 is gone and the period has
  // been reloaded.
  EXPECT_EQ(a.Text(Slot(3)), "7777");
  EXPECT_EQ(a.Text(Slot(5)), "7777");
  EXPECT_FALSE(a.Enabled(Dated::IDC_MEMORISER));
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

// --- The file's watch and other writers --------------------------------------

// While an editor watches the file, another program's writer takes it at
// once, time after time, at every moment between and across the watch's
// readings: its wait for the file, a small part of the time between two
// readings, is always enough. Readings made while it holds the file give
// up, and what it commits shows all the same.
TEST(StayCurrentOnFile, TheEditorsWatchNeverKeepsAWriterWaiting) {
  // Picks the file engine itself, whichever one the run uses, since the test takes SQLite's own
  // lock.
  TestDatabase db(/*createFile=*/true, TestEngine::File);
  MessageRecorder messages;
  db.Exec("INSERT INTO Villes (Libelle) VALUES ('Agde')");
  editor::Opened<CDlgVilles> ui;
  RawDatabase writer(db.Path());
  // The writer waits at most 50 ms for the lock, so a reading that held the file longer would make
  // BEGIN EXCLUSIVE fail.
  sqlite3_busy_timeout(writer.Handle(), 50);
  for (int i = 0; i < 30; ++i) {
    QTest::qWait(37);  // the watch reads the file meanwhile, at a new moment each time
    // EXCLUSIVE asks for the lock at once and not at the first write, so each attempt tests the
    // wait by itself. The rollback then frees the file with nothing changed, and the list still
    // has one line after the loop.
    ASSERT_NO_THROW(writer.Exec("BEGIN EXCLUSIVE")) << "attempt " << i;
    writer.Exec("ROLLBACK");
  }
  writer.Exec("BEGIN EXCLUSIVE; INSERT INTO Villes (Libelle) VALUES ('Brest')");
  // qWait keeps the event loop running, so the watch goes on trying while the insert is
  // uncommitted.
  QTest::qWait(600);  // the watch tries to read while the writer holds the file
  writer.Exec("COMMIT");
  // Agde and Brest: readings that failed meanwhile must not make the watch miss the commit, nor,
  // as checked next, show the user a message.
  EXPECT_TRUE(QTest::qWaitFor([&] { return editor::Lines(ui.dlg).size() == 2; }, 2000));
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}

}  // namespace
