/*
 * Builds and stores fixture periods, and gives the shared driver a tariff dialog with its id set,
 * the shared ids plus the fee field.
 */
#include "tests/ui/tarifs/TarifsDialogDriver.h"

#include <stdexcept>

CTarif MakeTarif(std::int32_t nrStation, std::int32_t nrVille, COleDateTime start, std::int32_t fee) {
  CTarif t;
  t.NrStation = nrStation;
  t.NrVille = nrVille;
  t.DateDebut = start;
  t.DateFin = start;
  t.FraisAntenne = fee;
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) t.Grille[static_cast<size_t>(d)][s] = Price(d, s);
  return t;
}

// Prices stay distinct across the week while slot is below 1000: day 3, slot 10 gives 4010.
std::uint32_t Price(int day, int slot) { return static_cast<std::uint32_t>(1000 * (day + 1) + slot); }

void StoreTarif(const CTarif& tarif) {
  CTarifList list;
  if (!list.Add(tarif)) throw std::runtime_error("fixture period not stored");
}

std::set<int> AllControlIds() {
  std::set<int> ids = SharedControlIds();
  ids.insert(res::DlgTarifs::IDC_FRAIS_ANTENNE);
  return ids;
}

TarifsDialogDriver::TarifsDialogDriver() : PeriodEditorDriver(std::make_unique<CDlgTarifs>(), AllControlIds()) {}
