#pragma once
// Cities (table Villes): the places where stations broadcast and for which
// tariffs and GRP figures are kept. The list is sorted by name, byte-wise in
// Windows-1252 (upper case first, accented letters after 'z').

#include <cstdint>

#include "db/Tables.h"
#include "model/RecordStore.h"

class CVille {
 public:
  CVille() = default;
  CVille(const CVille&) = default;
  CVille(CVille&&) noexcept = default;  // the sorts move names rather than copy them
  CVille& operator=(const CVille&) = default;
  CVille& operator=(CVille&&) noexcept = default;
  virtual ~CVille() = default;

  std::int32_t NbHabitantsInsee = 0;  // INSEE census population
  std::int32_t Commune = 0;           // INSEE commune code as a number
  std::int32_t NrUnique = 0;          // numbered by the database
  CString Libelle;

  void FromRecordset(const CTblVilles& rs);
  bool operator<(const CVille& other) const { return Libelle < other.Libelle; }
};

template <>
struct CRecordFields<CVille> {
  static constexpr std::tuple kAll{Field(nullptr, &CVille::NrUnique), Field("Nom", &CVille::Libelle),
                                   Field("Habitants INSEE", &CVille::NbHabitantsInsee),
                                   Field("Code Commune", &CVille::Commune)};
};

using CVilleRows = CNumberedRows<CVille, CTblVilles, &CTblVilles::FromVille>;

class CVilleList : public CNumberedStore<CVilleRows, /*kSorted=*/true> {};
