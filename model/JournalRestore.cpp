/*
 * Puts a journaled row back through the store list of its table. RestoreJournalLine turns the
 * line's table name into a pair of types: a TRows that decodes the kept image, and a list that
 * writes to the table. RestoreNumbered and RestoreDated differ in how a deleted row is added
 * again, with PutBack or with Add. Both end in Restore, which looks for the row by its journal
 * key, modifies or adds it, and passes the list's last outcome through OutcomeOf.
 */
#include "model/JournalRestore.h"

#include <functional>

#include "model/Cible.h"
#include "model/Format.h"
#include "model/Grp.h"
#include "model/InfoStationVille.h"
#include "model/ShownValue.h"
#include "model/Remise.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"

namespace {

// A false ok wins over whatever outcome holds, so a failed call is never reported as a conflict or
// a success.
CRestoreOutcome OutcomeOf(bool ok, CRowOutcome outcome) {
  if (!ok) return CRestoreOutcome::Failed;
  switch (outcome) {
    case CRowOutcome::Written: return CRestoreOutcome::Restored;
    case CRowOutcome::ChangedMeanwhile: return CRestoreOutcome::ChangedMeanwhile;
    case CRowOutcome::Gone: return CRestoreOutcome::Gone;
    case CRowOutcome::KeyTaken: return CRestoreOutcome::KeyTaken;
  }
  // Reached when outcome is none of the cases above, such as an enumerator added later: it counts
  // as a failure, not as a restore.
  return CRestoreOutcome::Failed;
}

// The restore of line through the store list of its table: load(list,
// record) reads the entries among which the row is (or was), putBack(list,
// record) adds a deleted row again.
template <class TRows, class TList>
CRestoreOutcome Restore(const CJournalLine& line, TList& list,
                        const std::function<bool(TList&, const typename TRows::Record&)>& load,
                        const std::function<bool(TList&, typename TRows::Record&)>& putBack) {
  // Decoded before the load, since some loaders take from the record which station, city or target
  // to read. An image that does not fit throws here, before anything is written.
  typename TRows::Record record = RowKeptBy<TRows>(line);
  if (!load(list, record)) return CRestoreOutcome::Failed;
  int index = -1;
  // The row is found by its key alone, whatever its other fields hold now; index stays -1 when no
  // entry matches.
  for (int i = 0; i < list.GetSize() && index < 0; ++i)
    if (TRows::JournalKey(list[i]) == line.Cle) index = i;
  list.NoteInJournal(QStringLiteral("rétablit la ligne %1").arg(line.NrUnique));
  if (line.Operation == kJournalModification) {
    if (index < 0) return CRestoreOutcome::Gone;
    const bool ok = list.Modify(record, index);
    return OutcomeOf(ok, list.LastOutcome());
  }
  // Past the modification case the line is a deletion, so a row found under the key blocks the
  // return. Restoring the same deletion twice therefore ends in KeyTaken the second time.
  if (index >= 0) return CRestoreOutcome::KeyTaken;
  const bool ok = putBack(list, record);
  return OutcomeOf(ok, list.LastOutcome());
}

template <class TRows, class TList>
CRestoreOutcome RestoreNumbered(const CJournalLine& line) {
  TList list;
  return Restore<TRows, TList>(
      line, list, [](TList& l, const typename TRows::Record&) { return l.Load(); },
      [](TList& l, typename TRows::Record& r) { return l.PutBack(r); });
}

// The list comes by value, already built, because CRemiseList needs its table at construction; the
// other callers pass an empty one.
template <class TRows, class TList>
CRestoreOutcome RestoreDated(const CJournalLine& line, TList list,
                             const std::function<bool(TList&, const typename TRows::Record&)>& load) {
  return Restore<TRows, TList>(line, list, load, [](TList& l, typename TRows::Record& r) { return l.Add(r); });
}

}  // namespace

CRestoreOutcome RestoreJournalLine(const CJournalLine& line) {
  if (!line.HasRowBefore() || (line.Operation != kJournalModification && line.Operation != kJournalSuppression))
    return CRestoreOutcome::NothingKept;
  try {
    const std::string table = line.NomTable.ToUtf8();
    if (table == "Villes") return RestoreNumbered<CVilleRows, CVilleList>(line);
    if (table == "Stations") return RestoreNumbered<CStationRows, CStationList>(line);
    if (table == "Cibles") return RestoreNumbered<CCibleRows, CCibleList>(line);
    if (table == "Tarifs")
      return RestoreDated<CTarifRows, CTarifList>(line, {}, [](CTarifList& l, const CTarif& t) {
        // The key search sees only what is loaded here: with another station or city, a modified
        // row that still exists would come out as Gone.
        return l.Load(t.NrStation, t.NrVille);
      });
    if (table == "Grp")
      return RestoreDated<CGrpRows, CGrpList>(line, {}, [](CGrpList& l, const CGrp& g) {
        return l.Load(g.NrStation, g.NrVille, g.NrCible);
      });
    if (table == "Formats")
      return RestoreDated<CFormatRows, CFormatListStore>(line, {}, [](CFormatListStore& l, const CFormatList& f) {
        return l.Load(f.NrStation);
      });
    // Both discount tables share one list class, so the table given to the list and the binding
    // that decodes the image must be chosen by the same flag. Only one branch of the conditional
    // runs, so list is moved once.
    if (table == "RemiseSpot" || table == "RemiseFinanciere") {
      const bool spot = table == "RemiseSpot";
      CRemiseList list(spot ? CRemiseList::Table::RemiseSpot : CRemiseList::Table::RemiseFinanciere);
      auto load = [](CRemiseList& l, const CRemise&) { return l.Load(); };
      return spot ? RestoreDated<CRemiseRows<CTblPrimes>, CRemiseList>(line, std::move(list), load)
                  : RestoreDated<CRemiseRows<CTblVolumes>, CRemiseList>(line, std::move(list), load);
    }
    if (table == "StationVilleInfo")
      return RestoreDated<CInfoStationVilleRows, CInfoStationVilleList>(
          line, {}, [](CInfoStationVilleList& l, const CInfoStationVille&) { return l.Load(); });
  } catch (const CDaoException& e) {  // a row image that does not fit its table's binding
    ReportDaoError(e);
    return CRestoreOutcome::Failed;
  }
  // A table name that matches none of the above ends here, with nothing written.
  return CRestoreOutcome::NothingKept;
}

QString RestoreRefusal(CRestoreOutcome outcome, const CJournalLine& line) {
  // Libelle is the name the line was written with, so a row renamed since is refused under its
  // former name.
  const QString row = ShownValue(line.Libelle);
  switch (outcome) {
    case CRestoreOutcome::ChangedMeanwhile:
      return row + QStringLiteral(" a changé pendant le rétablissement (un autre poste ou un import) : rien n'a été "
                                  "écrit.");
    case CRestoreOutcome::Gone:
      return row + QStringLiteral(" n'existe plus : ses valeurs d'avant ne peuvent pas lui être rendues.");
    case CRestoreOutcome::KeyTaken:
      return row + QStringLiteral(" ne peut pas revenir : une autre ligne porte maintenant sa clé.");
    case CRestoreOutcome::NothingKept:
      return QStringLiteral("Cette ligne du journal ne garde pas de version à rétablir.");
    case CRestoreOutcome::Restored:
    case CRestoreOutcome::Failed: break;
  }
  return {};
}
