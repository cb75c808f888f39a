#include "import/KnownNumbers.h"

#include "platform/CDao.h"
#include "model/Connection.h"

namespace {

// Only the numbers are read and kept: the records themselves (names, each a
// conversion, populations) and the store's order by name would cost more
// than the rest of a run of small files on a database of every commune.
template <const char* kTable>
class CNumbersOf final : public CDaoRecordset {
 public:
  explicit CNumbersOf(CDaoDatabase* pDatabase) : CDaoRecordset(pDatabase) { m_nFields = 1; }
  CString GetDefaultSQL() override { return kTable; }
  void DoFieldExchange(CDaoFieldExchange* pFX) override { DFX_Long(pFX, "[NrUnique]", m_NrUnique); }

  std::int32_t m_NrUnique = 0;
};

constexpr char kStations[] = "[Stations]";
constexpr char kVilles[] = "[Villes]";
constexpr char kCibles[] = "[Cibles]";

template <const char* kTable>
Lookup Find(std::optional<std::unordered_set<std::int32_t>>& numbers, std::int32_t nr) {
  using TBinding = CNumbersOf<kTable>;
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

Lookup CKnownNumbers::FindStation(std::int32_t nrStation) { return Find<kStations>(m_stations, nrStation); }

Lookup CKnownNumbers::FindVille(std::int32_t nrVille) { return Find<kVilles>(m_villes, nrVille); }

Lookup CKnownNumbers::FindCible(std::int32_t nrCible) { return Find<kCibles>(m_cibles, nrCible); }
