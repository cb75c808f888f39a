#pragma once
// Radio stations (table Stations). The list keeps the database's row order,
// stations added since the last load at the end; it is never sorted, so every
// chooser shows the stations in the same order as their editor.

#include <cstdint>

#include "RecordStore.h"
#include "Tables.h"

class CStation {
 public:
  virtual ~CStation() = default;

  std::int32_t NrUnique = 0;  // numbered by the database
  CString Libelle;

  void FromRecordset(const CTblStations& rs);
};

class CStationList : public CRecordStore<CStation, CTblStations> {
 public:
  bool Load();
  bool Add(CStation& station);
  bool Modify(const CStation& station, int index);
  bool Delete(int index);

 protected:
  void FillRow(CTblStations& rs, const CStation& station) const override { rs.FromStation(station); }
};
