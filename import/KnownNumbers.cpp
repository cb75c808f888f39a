#include "import/KnownNumbers.h"

#include "db/Tables.h"
#include "model/Connection.h"

namespace {

// Only the numbers are kept: the records themselves (names, populations) and
// the store's order by name would cost more than the rest of a run of small
// files on a database of every commune.
template <class TBinding>
Lookup Find(std::optional<std::unordered_set<std::int32_t>>& numbers, std::int32_t nr) {
  if (!numbers) {
    std::unordered_set<std::int32_t> read;
    const bool loaded = RunOnTable<TBinding>(Access::Read, [&read](TBinding& rs) {
      if (rs.IsEOF()) return;
      read.reserve(static_cast<size_t>(rs.CountRows()));
      for (; !rs.IsEOF(); rs.MoveNext()) read.insert(rs.m_NrUnique);
    });
    if (!loaded) return Lookup::LoadFailed;  // the error has been shown
    numbers = std::move(read);
  }
  return numbers->count(nr) ? Lookup::Found : Lookup::Missing;
}

}  // namespace

Lookup CKnownNumbers::FindStation(std::int32_t nrStation) { return Find<CTblStations>(m_stations, nrStation); }

Lookup CKnownNumbers::FindVille(std::int32_t nrVille) { return Find<CTblVilles>(m_villes, nrVille); }

Lookup CKnownNumbers::FindCible(std::int32_t nrCible) { return Find<CTblCibles>(m_cibles, nrCible); }
