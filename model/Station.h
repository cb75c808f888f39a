#pragma once
// Radio stations (table Stations). The list keeps the database's row order,
// stations added since the last load at the end; it is never sorted, so every
// chooser shows the stations in the same order as their editor.

#include <cstdint>

#include "db/Tables.h"
#include "model/RecordStore.h"

class CStation {
 public:
  CStation() = default;
  CStation(const CStation&) = default;
  CStation(CStation&&) noexcept = default;  // the sorts move names rather than copy them
  CStation& operator=(const CStation&) = default;
  CStation& operator=(CStation&&) noexcept = default;
  virtual ~CStation() = default;

  std::int32_t NrUnique = 0;  // numbered by the database
  CString Libelle;

  void FromRecordset(const CTblStations& rs);
};

template <>
struct CRecordFields<CStation> {
  static constexpr std::tuple kAll{Field(nullptr, &CStation::NrUnique), Field("Nom", &CStation::Libelle)};
};

using CStationRows = CNumberedRows<CStation, CTblStations, &CTblStations::FromStation>;

class CStationList : public CNumberedStore<CStationRows, /*kSorted=*/false> {};
