#pragma once
// One migration: a rate database already read from its source goes to a
// destination, is read back and compared table by table; the destination is
// published only when every table matches.

#include <iosfwd>
#include <string>

#include "tools/migrate/Destination.h"
#include "tools/migrate/RateData.h"
#include "tools/migrate/RowDigest.h"

namespace migrate {

constexpr int kMigrated = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Prints a line per table on out ("Villes : 5 lignes copiées…") and, on
// failure, the reason on err. Returns kMigrated when every table matched and
// the destination was published, kFailed otherwise (nothing published).
int Migrate(const RateDatabase& source, Destination& destination, const std::string& destinationName,
            std::ostream& out, std::ostream& err);

// The line printed for one table.
std::string TableLine(const TableData& source, const TableData& readBack, const TableCheck& check);

}  // namespace migrate
