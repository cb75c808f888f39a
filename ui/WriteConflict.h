#pragma once
// One way, shared by every editor, of telling the user that a save or a
// deletion found its row changed by someone else — another operator, or an
// import — since the editor loaded it (the store wrote nothing: see
// CRowOutcome in model/RecordStore.h).
//
// The user sees what changed meanwhile, field by field (half hour by half
// hour in a grid), and for a save chooses:
//   Oui — carry their edits over onto the stored version: the editor stays
//         in its mode showing the stored version with every value the user
//         changed put back (MergeEdits), to be checked and saved again;
//   Non — drop the edits: the editor shows the stored version.
// Oui is the default, for Enter and Escape: it loses nothing, and nothing is
// written until the user saves again.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Format.h"
#include "model/GrilleJour.h"
#include "model/RecordFields.h"
#include "model/Remise.h"
#include "model/ShownValue.h"
#include "platform/COleDateTime.h"
#include "platform/CString.h"
#include "platform/Message.h"

// The lines of what changed: "label : before → after", and " (à l'écran :
// mine)" where the user changed the same value differently. At most
// kMaxChangeLines lines; the rest are counted in a last line.
class CChangeLines {
 public:
  static constexpr int kMaxChangeLines = 12;

  template <class TValue>
  void Add(const char* label, const TValue& before, const TValue& after, const TValue& mine) {
    if (!label || SameValue(before, after)) return;
    Line(QString::fromUtf8(label), ShownValue(before), ShownValue(after),
         SameValue(mine, before) || SameValue(mine, after) ? QString() : ShownValue(mine));
  }
  // A grid, one line per half hour.
  template <class TValue>
  void Add(const char* /*label*/, const CSemaine<TValue>& before, const CSemaine<TValue>& after,
           const CSemaine<TValue>& mine) {
    for (int d = 0; d < kDays; ++d)
      for (int s = 0; s < kSlots; ++s) {
        const auto day = static_cast<size_t>(d);
        const TValue b = before[day][s], a = after[day][s], m = mine[day][s];
        if (b == a) continue;
        Line(CellLabel(d, s), QString::number(b), QString::number(a), m == b || m == a ? QString() : QString::number(m));
      }
  }
  QStringList Lines() const;

 private:
  static QString CellLabel(int day, int slot);
  void Line(const QString& label, const QString& before, const QString& after, const QString& mine);

  QStringList m_lines;
  int m_more = 0;
};

// What changed between base (as the editor loaded it) and stored (as the row
// is now), with mine (the user's values) where they clash.
template <class TRecord>
QStringList ChangedMeanwhile(const TRecord& base, const TRecord& stored, const TRecord& mine) {
  CChangeLines lines;
  ForEachField<TRecord>(
      [&](const auto& field) { lines.Add(field.label, base.*field.member, stored.*field.member, mine.*field.member); });
  return lines.Lines();
}

// Before a new choice of station, city or target replaces an edit that holds
// changes: « Abandonner les modifications en cours ? », Non by default.
bool ConfirmDropEdit();

// thisEntry names what the editor saves: "Cette ville", "Cette période"…
CAnswer AskToCarryEditsOver(const char* thisEntry, const QStringList& changes);
void TellNotDeleted(const char* thisEntry, const QStringList& changes);

// After a save found its row changed: asks, and returns what the editor goes
// on editing (the stored version with the user's edits), or nothing when the
// user dropped the edits (the editor then shows stored).
template <class TRecord>
std::optional<TRecord> CarryEditsOver(const char* thisEntry, const TRecord& base, const TRecord& mine,
                                      const TRecord& stored) {
  if (AskToCarryEditsOver(thisEntry, ChangedMeanwhile(base, stored, mine)) == CAnswer::Non) return std::nullopt;
  return MergeEdits(base, mine, stored);
}

// After a deletion found its row changed: tells what changed (nothing was
// deleted; the editor shows the stored version).
template <class TRecord>
void TellNotDeleted(const char* thisEntry, const TRecord& base, const TRecord& stored) {
  TellNotDeleted(thisEntry, ChangedMeanwhile(base, stored, base));
}
