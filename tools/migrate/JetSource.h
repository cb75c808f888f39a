#pragma once
// Reading a rate database kept in a Jet 4 file (the users' "ondavera.mdb" of
// before), through Debian's libmdb.

#include <string>

#include "tools/migrate/RateData.h"

namespace migrate {

// Reads every row of the nine tables, in the file's order, with the
// auto-number counters of Villes, Stations and Cibles. Throws MigrationError
// with a French message when the file cannot be read, is no Jet 4 database,
// lacks a table or a column, or holds a value that cannot be read whole.
RateDatabase ReadJetDatabase(const std::string& path);

}  // namespace migrate
