#pragma once
// Reading a whole Kestrane database on a PostgreSQL server: the source of a
// migration that starts from one, and what the server destination reads back.

#include "tools/migrate/RateData.h"

class CDatabaseName;

namespace migrate {

class ServerLink;

// Every row of the nine tables in the order the database keeps them
// (rowid), and the counters of Villes, Stations and Cibles: the state of the
// identity sequence that numbers NrUnique (the next row gets one more than
// the last number it gave), or the highest number present when it lags
// behind or is missing. Read in the link's open transaction. Throws
// MigrationError when a table or column is missing (no Kestrane database) or
// a value is of another kind than its column's.
RateDatabase ReadKestraneServer(const ServerLink& link);

// The same from a database of its own, in one REPEATABLE READ, READ ONLY
// transaction: other programs writing meanwhile are wholly in the copy or
// not at all, and nothing can be written.
RateDatabase ReadKestraneServer(const CDatabaseName& name);

}  // namespace migrate
