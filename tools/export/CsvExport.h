#pragma once
// A table of the database as a spreadsheet reads it: UTF-8 with a byte-order
// mark, semicolons between cells, a decimal comma, a header line, and names
// where the table holds the number of a station, city or target. Tariff and
// GRP periods take one line per period and day, the 48 half hours from 05:00
// in columns (prices in euros, "25,00"); formats and discount tiers one line
// per entry of their list. A cell holding a semicolon, a quote or a line end
// is quoted, its quotes doubled.

#include <cstdint>

#include <QString>

struct CCsvOutcome {
  bool ok = false;
  std::int64_t lines = 0;  // data lines, the header not counted
  QString message;         // French, naming the table or file, when not ok
};

// The tables by their names in the database ("Villes", "Tarifs",
// "StationVilleInfo"…), in any case.
QStringList CsvTableNames();

// Writes table into file, whole or not at all (a temporary name renamed when
// complete). An existing file is refused unless replace; a link is then
// replaced, never followed.
CCsvOutcome ExportCsv(const QString& table, const QString& file, bool replace);
