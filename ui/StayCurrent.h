#pragma once
// An open editor keeps up with what other operators save. In browse mode it
// shows their added, changed and deleted rows within moments of the commit,
// without being opened again: the entry, period or list on display stays
// (told by its number or its start date; when it was deleted, the nearest
// one shows), and the screen changes only where something differs. While
// the user modifies or adds, nothing on screen changes: a save that meets a
// row changed meanwhile says so (ui/WriteConflict.h); once the editor is back
// in browse mode, what changed meanwhile shows.
//
// The database tells of the changes (platform/ui/DatabaseWatcher.h): the
// server names the tables changed, the file only that something changed.
//
// An editor owns one CStayCurrent and gives it
//   browsing  whether it is in browse mode now;
//   refresh   reads again what it shows of the tables changed and changes
//             the screen where something differs; false when a read failed
//             (its message is kept back and nothing on screen changed): it
//             is then tried again shortly.
// It calls Start, with the tables whose rows it shows, before it first reads
// them, and ModeShown at the end of its enabling pass.
//
// A refresh never shows a message: a read that fails (a file an import
// holds, a server gone) leaves the screen as it is, to be tried again. Nor
// does it run while a message box or another window is modal over the
// editor (the handler that opened it has not finished), or while a menu or
// a drop-down's list is open (its choice applies to what it was opened on).

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/RecordFields.h"
#include "platform/COleDateTime.h"
#include "platform/DbChangeWatch.h"
#include "ui/StationCityChoosers.h"

class CDatabaseWatcher;
class CDialog;

class CStayCurrent : public QObject {
 public:
  using CRefresh = std::function<bool(const CDbChanges& changed)>;

  CStayCurrent(CDialog& dialog, std::function<bool()> browsing, CRefresh refresh);
  ~CStayCurrent() override;

  // Watches the program's database for changes to these tables.
  void Start(std::vector<std::string> tables);
  // The editor has set its controls for its mode: back in browse mode, the
  // changes noted meanwhile show once the handler under way has finished.
  void ModeShown();

  // A refresh that could not run or failed is tried again after this.
  static constexpr int kRetryMs = 500;
  // The file cannot say which table changed, so each of its changes has the
  // editor read everything it shows again (35,000 cities for the cities
  // editor) while an import commits group after group: such refreshes come
  // at least this far apart, and leave the editor and the import most of
  // their time.
  static constexpr int kEveryTableGapMs = 750;

 private:
  void Note(const CDbChanges& changes);
  void TryNow();

  CDialog& m_dialog;
  std::function<bool()> m_browsing;
  CRefresh m_refresh;
  std::vector<std::string> m_tables;
  std::shared_ptr<CDatabaseWatcher> m_watcher;
  CDbChanges m_pending;  // of the tables shown, not on screen yet
  QTimer m_soon;         // a try once the running handler has finished, or after a failure
  QElapsedTimer m_sinceRefresh;
};

// The name of a binding's table, as the watch names it ("Villes").
template <class TBinding>
std::string TableOf() {
  return TBinding(nullptr).GetTableName().Ansi();
}

// Whether two stores hold the same rows in the same order.
template <class TStore>
bool SameRows(const TStore& a, const TStore& b) {
  if (a.GetSize() != b.GetSize()) return false;
  for (int i = 0; i < a.GetSize(); ++i)
    if (!SameRow(a[i], b[i])) return false;
  return true;
}

// Where an entry of a numbered list (cities, stations, targets) stands in
// list: under its number, or when it is gone the entry now at its former
// place (the one after it; the last when it was last). -1 for an empty list.
template <class TList>
int PlaceOfNumber(const TList& list, std::int32_t number, int formerPlace) {
  if (const int position = PositionOfNumber(list, number); position >= 0) return position;
  if (list.GetSize() == 0) return -1;
  return std::clamp(formerPlace, 0, list.GetSize() - 1);
}

// Reads a reference list behind a drop-down (the stations, the cities, the
// targets) again when its table changed, and makes it the list when it
// differs: number, the entry chosen, stays, or when that entry was deleted
// the one now at its place becomes it. False when the read failed (nothing
// changed); listChanged says whether the list changed, moved whether number
// did. A list left without any entry changes nothing: no entry is better.
template <class TList>
bool ReadReferencesAgain(const CDbChanges& changed, TList& list, std::int32_t& number, bool& listChanged,
                         bool& moved) {
  listChanged = moved = false;
  if (!changed.Includes(TableOf<typename TList::TBinding>())) return true;
  TList fresh;
  if (!fresh.Load()) return false;
  if (fresh.GetSize() == 0 || SameRows(fresh, list)) return true;
  const int former = std::max(PositionOfNumber(list, number), 0);
  const std::int32_t chosen = fresh[PlaceOfNumber(fresh, number, former)].NrUnique;
  list = std::move(fresh);
  listChanged = true;
  moved = chosen != number;
  number = chosen;
  return true;
}

// Where a dated entry (a period, a list) stands in list: the one starting
// that day, or when it is gone the one in force that day (the last to start
// before it), else the first. -1 for an empty list.
template <class TList>
int PlaceOfStart(const TList& list, const COleDateTime& start) {
  int inForce = -1;
  for (int i = 0; i < list.GetSize(); ++i) {
    const COleDateTime day = list[i].DateDebut.DatePart();
    if (day == start.DatePart()) return i;
    if (day < start.DatePart() && (inForce < 0 || list[inForce].DateDebut.DatePart() < day)) inForce = i;
  }
  if (inForce >= 0) return inForce;
  return list.GetSize() > 0 ? 0 : -1;
}
