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
// The tenth table, the journal of changes. A database made before it existed
// lacks it and works without a journal; AddJournal adds it.
const CDbTable& JournalTable();
// What a new database holds: the nine tables and the journal.
std::vector<CDbTable> DatabaseTables();

// Creates the nine tables and the journal: in a new database file (refused
// when the file already exists: nothing is overwritten), or in an existing
// database on a server (refused when any of them is there: nothing is
// touched). Throws CDaoException.
void CreateDatabase(const CDatabaseName& name);
// Adds the journal to an existing database, touching nothing else (refused
// when it has one). Throws CDaoException.
void AddJournal(const CDatabaseName& name);
// The same for a file path.
void CreateDatabaseFile(const std::string& path);
// The statements that create the nine tables and the journal in a server database, for a
// tool that runs them inside its own transaction (platform/DbConnection.h).
std::string ServerSchemaScript();
// Makes the server's group roles if missing (kestrane_lecture may read the
// tables, kestrane_saisie may write them, and add lines to the journal) and
// grants them on the tables of an existing server database, its journal
// included when it has one, which CreateDatabase does for the tables it
// creates. Throws CDaoException (a file has no roles).
void GrantRoles(const CDatabaseName& name);
// Takes away what CreateDatabase made (a tool that failed half way).
void RemoveDatabase(const CDatabaseName& name);
