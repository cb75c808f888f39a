#pragma once
// Tariff periods (table Tarifs): for one station in one city, from a start
// date on, the price of a spot in every half hour of the week and a flat
// broadcast fee ("Frais mise à l'antenne").

#include <cstdint>

#include "model/GrilleJour.h"
#include "db/RecordStore.h"
#include "db/Tables.h"

inline constexpr int kTarifGridBytes = kDays * kSlots * 4;  // 1344

class CTarif {
 public:
  CTarif();  // both dates today at 00:00, grid and fee 0
  virtual ~CTarif() = default;

  std::int32_t NrVille = 0;
  std::int32_t NrStation = 0;
  COleDateTime DateDebut;  // first day of the period
  COleDateTime DateFin;    // day the period was created or last imported
  CSemaine<std::uint32_t> Grille;
  std::int32_t FraisAntenne = 0;  // 16 bits once stored

  void FromRecordset(const CTblTarifs& rs);
  bool operator<(const CTarif& other) const;
};

// The periods of one station and city, sorted by start date at Load; added
// periods stand last until the next Load.
class CTarifList : public CRecordStore<CTarif, CTblTarifs> {
 public:
  bool Load(std::int32_t nrStation, std::int32_t nrVille);
  bool Add(const CTarif& tarif);
  bool Modify(const CTarif& tarif, int index);
  bool Delete(int index);

 protected:
  void FillRow(CTblTarifs& rs, const CTarif& tarif) const override { rs.FromTarif(tarif); }
  void SortList() override { SortByRecordOrder(); }
};
