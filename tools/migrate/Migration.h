#pragma once
// One migration: the rows of a source go to a destination as they are read;
// the destination is then read back and compared with what was written,
// table by table (the row digests as a set, the row counts and counters),
// and published only when every table matches. Nothing on the way holds
// more than a row: the digests wait on disk (DigestLedger).

#include <iosfwd>
#include <string>

#include "tools/migrate/Destination.h"
#include "tools/migrate/RowDigest.h"
#include "tools/migrate/RowStream.h"

namespace migrate {

constexpr int kMigrated = 0;
constexpr int kFailed = 1;

// Prints a line per table on out ("Villes : 5 lignes copiées…") and, when
// the destination or the comparison fails, the reason on err. Returns
// kMigrated when every table matched and the destination was published,
// kFailed otherwise (nothing published). A source that cannot be read
// throws its MigrationError out of here, nothing published, for the caller
// to tell as it tells every failure before the copy.
int Migrate(const RowSource& source, Destination& destination, const std::string& destinationName,
            std::ostream& out, std::ostream& err);

// The line printed for one table: what the source gave of it, what was read
// back, and how the two compare.
std::string TableLine(const TableLayout& layout, const TableEnd& source, const TableEnd& readBack,
                      const TableCheck& check);

}  // namespace migrate
