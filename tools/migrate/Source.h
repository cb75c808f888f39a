#pragma once
// Where a migration reads from: a rate database kept in a Jet 4 file (the
// users' "ondavera.mdb" of before), or a Kestrane database (a file, or a
// database on a PostgreSQL server), to be copied to another engine or place.

#include "tools/migrate/RateData.h"

class CDatabaseName;

namespace migrate {

// Refuses (MigrationError) a source and a destination that name the same
// database: the same text, or two names of one file. (A server database
// under two spellings holds the nine tables, which the server destination
// refuses anyway.)
void RefuseSameDatabase(const CDatabaseName& source, const CDatabaseName& destination);

// Reads the whole source. A server name is read as a Kestrane database on
// the server; a file is told by its first bytes: a Jet database, or a
// Kestrane database file. Anything else, a file that cannot be read or a
// database that is not a rate database throws MigrationError with a French
// message.
RateDatabase ReadSource(const CDatabaseName& source);

}  // namespace migrate
