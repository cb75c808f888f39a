/*
 * Counts, table by table, the rows that hold a record's number, each CountReferences overload
 * running its counts on a single connection opened by Counting.
 */
#include "model/References.h"

#include "model/Cible.h"
#include "model/Connection.h"
#include "model/Format.h"
#include "model/Grp.h"
#include "model/InfoStationVille.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"

namespace {

// The column is pasted into the filter text as it stands: NrVille with 7 gives NrVille = 7.
template <class TBinding>
std::int64_t CountIn(CDaoDatabase& db, const char* column, std::int32_t number) {
  TBinding rs(&db);
  rs.Open(dbOpenDynaset);
  const std::int64_t count = rs.CountMatches(CString::Formatted("%s = %d", column, number), CReferences::kCountedUpTo);
  rs.Close();
  return count;
}

// Runs count on one read-only connection; a database error is shown.
template <class F>
bool Counting(F&& count) {
  // Opening, counting and closing share one try, so a CDaoException from any of them is reported
  // and becomes false.
  try {
    CDaoDatabase db;
    OpenDatabase(db, Access::Read);
    count(db);
    db.Close();
    return true;
  } catch (const CDaoException& e) {
    ReportDaoError(e);
    return false;
  }
}

}  // namespace

bool CountReferences(const CVille& ville, CReferences& out) {
  // Cleared first, so a caller's old counts do not survive; after an error the tables not yet
  // counted read 0, so a false return must not be taken as no references.
  out = {};
  return Counting([&](CDaoDatabase& db) {
    out.tarifs = CountIn<CTblTarifs>(db, "NrVille", ville.NrUnique);
    out.grps = CountIn<CTblGrps>(db, "NrVille", ville.NrUnique);
    out.contacts = CountIn<CTblMailFax>(db, "NrVille", ville.NrUnique);
  });
}

bool CountReferences(const CStation& station, CReferences& out) {
  out = {};
  return Counting([&](CDaoDatabase& db) {
    out.tarifs = CountIn<CTblTarifs>(db, "NrStation", station.NrUnique);
    out.grps = CountIn<CTblGrps>(db, "NrStation", station.NrUnique);
    out.formats = CountIn<CTblFormats>(db, "NrStation", station.NrUnique);
    out.contacts = CountIn<CTblMailFax>(db, "NrStation", station.NrUnique);
  });
}

bool CountReferences(const CCible& cible, CReferences& out) {
  out = {};
  return Counting([&](CDaoDatabase& db) { out.grps = CountIn<CTblGrps>(db, "NrCible", cible.NrUnique); });
}
