#pragma once
// A row as the journal of changes knows it: the key under which its lines are
// written, for each kind of record (what an editor gives to show the lines of
// the row it has on display), and the row a line kept as users read it —
// each field with its label and its value as the program shows values,
// a week grid summed up in one line and given whole beside it.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/GrilleJour.h"
#include "model/Journal.h"

class CCible;
class CFormatList;
class CGrp;
class CInfoStationVille;
class CRemise;
class CStation;
class CTarif;
class CVille;

// The key of a row's lines (CJournalLine::Cle), as its store writes them.
CString JournalKeyOf(const CVille& ville);
CString JournalKeyOf(const CStation& station);
CString JournalKeyOf(const CCible& cible);
CString JournalKeyOf(const CTarif& tarif);
CString JournalKeyOf(const CGrp& grp);
CString JournalKeyOf(const CFormatList& list);
CString JournalKeyOf(const CRemise& remise);  // either discount table
CString JournalKeyOf(const CInfoStationVille& contact);

// The row as users name it now (CJournalLine::Libelle for a line written
// now): a line names the row as it was when it was written, and a station or
// city renamed since then, or the row itself, goes by its new name. The
// names a key refers to are read from the database; empty when it cannot be
// read, without a message (the caller names the row otherwise).
CString JournalNameOf(const CVille& ville);
CString JournalNameOf(const CStation& station);
CString JournalNameOf(const CCible& cible);
CString JournalNameOf(const CTarif& tarif);
CString JournalNameOf(const CGrp& grp);
CString JournalNameOf(const CFormatList& list);
CString JournalNameOf(const CRemise& remise);
CString JournalNameOf(const CInfoStationVille& contact);

// One field of a kept row.
struct CKeptField {
  QString label;  // "Nom", "Prix"…
  QString value;  // « Onde Bleue », "de 0 à 5000 (336 valeurs, 12 différentes de 0)"…
  // A week grid's 7 × 48 values, Monday first.
  std::optional<std::array<std::array<std::uint32_t, kSlots>, kDays>> week;
};

// The fields of the row line kept, in the order its record lists them (key
// fields, which the line's name already gives, left out). False, with no
// field, when the line kept no row, or one that does not fit its table's
// binding (a damaged line): nothing can then be shown of it.
bool KeptRowFields(const CJournalLine& line, std::vector<CKeptField>& fields);
