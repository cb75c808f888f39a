#pragma once
// Drives the tariff editor (tests/ui/periods/PeriodEditorDriver.h), and
// builds the stored periods the scenarios start from.

#include <cstdint>
#include <set>

#include "tests/ui/periods/PeriodEditorDriver.h"
#include "ui/DlgTarifs.h"

// The stations and cities the tariff scenarios store. Cities are sorted by
// name: "Marseille" (number 2) is shown first.
inline constexpr int kStation1 = 1, kStation2 = 2;
inline constexpr int kParis = 1, kMarseille = 2;

// A period whose slot s of day d costs Price(d, s), so every value on screen
// tells which day and slot it came from.
CTarif MakeTarif(std::int32_t nrStation, std::int32_t nrVille, COleDateTime start, std::int32_t fee);
std::uint32_t Price(int day, int slot);
// Writes the period through the store, as an earlier run of the program would have.
void StoreTarif(const CTarif& tarif);

// Every id of the tariff editor that the user can operate.
std::set<int> AllControlIds();

class TarifsDialogDriver : public PeriodEditorDriver {
 public:
  TarifsDialogDriver();  // builds and shows the dialog
  CDlgTarifs& dlg() { return static_cast<CDlgTarifs&>(base()); }
};
