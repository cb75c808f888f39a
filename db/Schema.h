#pragma once
// The nine tables of "ondavera.mdb". The program itself never creates or
// alters a table; kestrane-createdb and the test fixtures use this.
//
// - NrUnique of Villes, Stations and Cibles is INTEGER PRIMARY KEY AUTOINCREMENT:
//   a deleted number is never given again, so rows that still refer to a
//   deleted city can never attach to a new one.
// - Text is UTF-8, dates are ISO-8601 text "YYYY-MM-DD HH:MM:SS", byte arrays
//   are BLOBs in their stored layouts.
// - Every key the stores find rows by has an index.

#include <string>

// Creates a new database file with the nine tables. Throws CDaoException when
// the file already exists (nothing is overwritten) or cannot be created.
void CreateDatabaseFile(const std::string& path);

extern const char* const kSchemaSql;
