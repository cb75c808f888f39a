#include "import/KnownNumbers.h"

#include "model/Cible.h"
#include "model/Station.h"
#include "model/Ville.h"

namespace {

template <class TList>
Lookup Find(std::optional<std::unordered_set<std::int32_t>>& numbers, std::int32_t nr) {
  if (!numbers) {
    TList list;
    if (!list.Load()) return Lookup::LoadFailed;  // the store has shown its error
    numbers.emplace();
    numbers->reserve(list.m_array.size());
    for (const auto& record : list.m_array) numbers->insert(record.NrUnique);
  }
  return numbers->count(nr) ? Lookup::Found : Lookup::Missing;
}

}  // namespace

Lookup CKnownNumbers::FindStation(std::int32_t nrStation) { return Find<CStationList>(m_stations, nrStation); }

Lookup CKnownNumbers::FindVille(std::int32_t nrVille) { return Find<CVilleList>(m_villes, nrVille); }

Lookup CKnownNumbers::FindCible(std::int32_t nrCible) { return Find<CCibleList>(m_cibles, nrCible); }
