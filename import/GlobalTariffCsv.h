#pragma once
// The global Euro tariff grid: one CSV file that prices three stations in many
// cities at once, converted into a global tariff transfer file beside it (same
// name, "txt" for "csv"), which CImportTarifs::ImportGlobalTransferFile loads.
//
// The CSV, cells separated by semicolons, is a fixed sequence of zones:
//   header       a line beginning "Tarifs Ondavera"
//   formats      F, then F lines "code;coefficient" (a one-character code)
//   (2 ignored lines)
//   time slots   n (1 to 48), the slot duration in minutes (30 to 60), then n
//                slot lines of 21 codes: 7 days for station 1, 2, then 3
//   (1 ignored line)
//   periods      P, then P lines "name;coefficient"
//   (1 ignored line)
//   dates        D (0 to 700), then D lines "dd/mm/yyyy;period name"
//   (1 ignored line)
//   cities       C (1 or more), then C lines "NrVille;name;price1;price2;price3"
// Numbers are read as CellNumbers.h says (a count is its row's first cell, a
// base price has no sign, a coefficient takes a decimal comma or point); a
// date is refused unless its day, month and year are exactly what its
// characters say.
// A tariff period starts at the first date and at every date whose period
// coefficient differs from the date before it. Each slot is priced
// trunc(format coefficient × base price × 100 × period coefficient + 0.5), in
// hundredths of a Euro.

#include "platform/CFilePath.h"
#include "import/ImportProgress.h"

// How a conversion ended. Only a file that was refused, or a transfer file
// that could not be written, is the file's fault; a database that could not
// be read (held by another program, a server gone) is not, and its own
// message ("%s,%s") is all the user is told.
struct CConversion {
  enum class End { Written, FileRefused, DatabaseFailed };
  End end = End::FileRefused;
  // Whether the transfer file was written whole.
  explicit operator bool() const { return end == End::Written; }
};

// Checks the CSV zone by zone and writes the transfer file (whole, under a
// temporary name then renamed: see ReplacedFile.h); reports 0 to 50 on
// progress. On success outPath is the transfer file's path. Otherwise the
// failure's message, if it has one, has been shown; for a refused file the
// caller then shows its own. A line too long to be one of the grid's fails
// the zone it is in with its own message. The database is only read (to
// check the city numbers).
CConversion ConvertGlobalTariffCsv(const CFilePath& csvPath, CFilePath& outPath, IImportProgress* progress);
