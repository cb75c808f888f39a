#pragma once
// The numbers (NrUnique) of the stations, cities and targets in the database,
// read once per import and looked up in constant time. A global grid names
// tens of thousands of cities in over a million periods, and a GRP import
// comes as thousands of files: reloading the lists for each block or file, as
// a store's Load would, costs more than the import itself.
//
// Each list is read at its first lookup, the numbers of the whole table, by
// the connection rule a store's Load follows: a database error is shown once,
// and the import then stops.

#include <cstdint>
#include <optional>
#include <unordered_set>

enum class Lookup { Found, Missing, LoadFailed };

class CKnownNumbers {
 public:
  Lookup FindStation(std::int32_t nrStation);
  Lookup FindVille(std::int32_t nrVille);
  Lookup FindCible(std::int32_t nrCible);
  // Whether both lists are loaded: looking a station or a city up then only
  // reads them, and may run on another thread than the one that loaded them.
  bool HoldsStationsAndVilles() const { return m_stations && m_villes; }

 private:
  std::optional<std::unordered_set<std::int32_t>> m_stations;
  std::optional<std::unordered_set<std::int32_t>> m_villes;
  std::optional<std::unordered_set<std::int32_t>> m_cibles;
};
