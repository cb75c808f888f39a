#pragma once
// Reading a Kestrane database on a PostgreSQL server: the source of a
// migration that starts from one, and what the server destination reads back.

#include "tools/migrate/RateData.h"
#include "tools/migrate/RowStream.h"

class CDatabaseName;

namespace migrate {

class ServerLink;

// Hands every row of the nine tables to sink as it is read, in the order
// the database keeps them (rowid), a batch of rows fetched at a time, with
// the counters of Villes, Stations and Cibles at the end of their tables:
// the state of the identity sequence that numbers NrUnique (the next row
// gets one more than the last number it gave), or the highest number
// present when it lags behind or is missing. Read in the link's open
// transaction. Throws MigrationError when a table or column is missing (no
// Kestrane database: refused before the first row goes out) or a value is
// of another kind than its column's.
void ReadKestraneServer(const ServerLink& link, RowSink& sink);

// The same from a database of its own, in one REPEATABLE READ, READ ONLY
// transaction: other programs writing meanwhile are wholly in the copy or
// not at all, and nothing can be written.
void ReadKestraneServer(const CDatabaseName& name, RowSink& sink);
// The same, gathered whole (a small database).
RateDatabase ReadKestraneServer(const CDatabaseName& name);

}  // namespace migrate
