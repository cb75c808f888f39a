#pragma once
// Where a migration reads from: a rate database kept in a Jet 4 file (an
// "ondavera.mdb" of the Jet engine), or a Kestrane database (a file, or a
// database on a PostgreSQL server), to be copied to another engine or place.

#include "tools/migrate/RateData.h"
#include "tools/migrate/RowStream.h"

class CDatabaseName;

namespace migrate {

// Refuses (MigrationError) a source and a destination that name the same
// database: the same text, or two names of one file. (A server database
// under two spellings holds the nine tables, which the server destination
// refuses anyway.)
void RefuseSameDatabase(const CDatabaseName& source, const CDatabaseName& destination);

// What hands the rows of source (RowStream.h). A server name is read as a
// Kestrane database on the server; a file is told here by its first bytes:
// a Jet database, or a Kestrane database file. Anything else, or a file
// that cannot be read, throws MigrationError with a French message; so does
// the source returned when the database cannot be read or is no rate
// database.
RowSource SourceOf(const CDatabaseName& source);

}  // namespace migrate
