#pragma once
// Audience targets (table Cibles) for which GRP figures are kept; sorted by
// name like the cities.

#include <cstdint>

#include "db/Tables.h"
#include "model/RecordStore.h"

class CCible {
 public:
  CCible() = default;
  CCible(const CCible&) = default;
  CCible(CCible&&) noexcept = default;  // the sorts move names rather than copy them
  CCible& operator=(const CCible&) = default;
  CCible& operator=(CCible&&) noexcept = default;
  virtual ~CCible() = default;

  std::int32_t NrUnique = 0;  // numbered by the database
  CString Libelle;

  void FromRecordset(const CTblCibles& rs);
  bool operator<(const CCible& other) const { return Libelle < other.Libelle; }
};

template <>
struct CRecordFields<CCible> {
  static constexpr std::tuple kAll{Field(nullptr, &CCible::NrUnique), Field("Nom", &CCible::Libelle)};
};

using CCibleRows = CNumberedRows<CCible, CTblCibles, &CTblCibles::FromCible>;

class CCibleList : public CNumberedStore<CCibleRows, /*kSorted=*/true> {};
