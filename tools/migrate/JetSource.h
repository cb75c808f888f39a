#pragma once
// Reading a rate database kept in a Jet 4 file (an "ondavera.mdb" of
// the Jet engine), through Debian's libmdb.

#include <string>

#include "tools/migrate/RateData.h"
#include "tools/migrate/RowStream.h"

namespace migrate {

// Hands every row of the nine tables to sink as it is read, in the file's
// order, with the auto-number counters of Villes, Stations and Cibles at
// the end of their tables. Throws MigrationError with a French message when
// the file cannot be read, is no Jet 4 database, lacks a table or a column,
// does not hold together (cut short, pages missing, a long value whose pages
// loop or do not add up to its length), or holds a value that cannot be
// carried exactly (a text with a NUL or half of a surrogate pair); the
// message names the table and the row where it can. Some of the file may
// have gone to sink by then: only a file read to its end holds together.
void ReadJetDatabase(const std::string& path, RowSink& sink);
// The same, gathered whole (a small file).
RateDatabase ReadJetDatabase(const std::string& path);

}  // namespace migrate
