#pragma once
// The nine tables of the Ondavera database. The program itself never creates
// or alters a table; kestrane-createdb, the migration and the test fixtures
// use this. Each engine turns the tables into its own column types
// (platform/DbConnection.h):
//
// - NrUnique of Villes, Stations and Cibles is numbered by the database and a
//   deleted number is never given again, so rows that still refer to a
//   deleted city can never attach to a new one.
// - Text is UTF-8, dates are to the second, byte arrays hold their stored
//   layouts.
// - Every key the stores find rows by has an index.

#include <string>
#include <vector>

#include "platform/DbConnection.h"

class CDatabaseName;

const std::vector<CDbTable>& SchemaTables();

// Creates the nine tables: in a new database file (refused when the file
// already exists: nothing is overwritten), or in an existing database on a
// server (refused when any of the nine is there: nothing is touched). Throws
// CDaoException.
void CreateDatabase(const CDatabaseName& name);
// The same for a file path.
void CreateDatabaseFile(const std::string& path);
// The statements that create the nine tables in a server database, for a
// tool that runs them inside its own transaction (platform/DbConnection.h).
std::string ServerSchemaScript();
// Makes the server's group roles if missing (kestrane_lecture may read the
// nine tables, kestrane_saisie may write them) and grants them on the nine
// tables of an existing server database, which CreateDatabase does for the
// tables it creates. Throws CDaoException (a file has no roles).
void GrantRoles(const CDatabaseName& name);
// Takes away what CreateDatabase made (a tool that failed half way).
void RemoveDatabase(const CDatabaseName& name);
