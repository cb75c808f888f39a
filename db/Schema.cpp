/*
 * Describes the database's tables once, as data, and passes those descriptions to CDbConnection,
 * which does the work on a file or a server. Creation, removal and the server script share one
 * list, so they agree on what a database holds. The journal is kept apart from the nine base
 * tables because an older database may lack it.
 */
#include "db/Schema.h"

#include "platform/DatabaseName.h"

// Built on the first call, then shared by reference. Each entry gives the name, the columns and
// the indexes; db/Tables.cpp binds the columns by these names, so a rename must be made in both.
// NrStation needs no index of its own because it comes first in each key that has it: Tarifs_Cle
// serves a search by station, but one by city alone needs Tarifs_Ville.
const std::vector<CDbTable>& SchemaTables() {
  using T = CDbColumnType;
  // Besides each table's key, the cities and the targets have indexes of
  // their own in the tables that refer to them: what refers to one is
  // counted before it is deleted (model/References.h).
  static const std::vector<CDbTable> tables = {
      {"Villes",
       {{"NrUnique", T::NumberedKey}, {"Libelle", T::Text}, {"Commune", T::Int32}, {"NbHabitantsInsee", T::Int32}},
       {}},
      {"Stations", {{"NrUnique", T::NumberedKey}, {"Libelle", T::Text}}, {}},
      {"Cibles", {{"NrUnique", T::NumberedKey}, {"Libelle", T::Text}}, {}},
      {"Tarifs",
       {{"Binary", T::Bytes},
        {"DateDebut", T::DateTime},
        {"DateFin", T::DateTime},
        {"FraisAntenne", T::Int16},
        {"NrStation", T::Int32},
        {"NrVille", T::Int32}},
       {{"Tarifs_Cle", {"NrStation", "NrVille", "DateDebut"}}, {"Tarifs_Ville", {"NrVille"}}}},
      {"Grp",
       {{"NrCible", T::Int32}, {"NrVille", T::Int32}, {"NrStation", T::Int32}, {"DateDebut", T::DateTime},
        {"Binary", T::Bytes}},
       {{"Grp_Cle", {"NrStation", "NrVille", "NrCible", "DateDebut"}},
        {"Grp_Ville", {"NrVille"}},
        {"Grp_Cible", {"NrCible"}}}},
      {"Formats",
       {{"NrStation", T::Int32}, {"DateDebut", T::DateTime}, {"Data", T::Bytes}},
       {{"Formats_Cle", {"NrStation", "DateDebut"}}}},
      {"RemiseSpot", {{"DateDebut", T::DateTime}, {"Data", T::Bytes}}, {{"RemiseSpot_Cle", {"DateDebut"}}}},
      {"RemiseFinanciere",
       {{"DateDebut", T::DateTime}, {"Data", T::Bytes}},
       {{"RemiseFinanciere_Cle", {"DateDebut"}}}},
      {"StationVilleInfo",
       {{"NrStation", T::Int32}, {"NrVille", T::Int32}, {"AdrMail", T::Text}, {"Fax", T::Text}},
       {{"StationVilleInfo_Cle", {"NrStation", "NrVille"}}, {"StationVilleInfo_Ville", {"NrVille"}}}},
  };
  return tables;
}

// One line per change made through the program (model/Journal.h). Lines are
// only ever added; on a server the login and the time are the server's own.
const CDbTable& JournalTable() {
  using T = CDbColumnType;
  // The login and time columns are given by name and must match entries in the column list above
  // them.
  static const CDbTable journal = {
      "Journal",
      {{"NrUnique", T::NumberedKey},
       {"Quand", T::DateTime},
       {"Qui", T::Text},
       {"NomTable", T::Text},
       {"Cle", T::Text},
       {"Libelle", T::Text},
       {"Operation", T::Text},
       {"Detail", T::Text},
       {"Avant", T::Bytes}},
      {{"Journal_Ligne", {"NomTable", "Cle"}}, {"Journal_Quand", {"Quand"}}},
      /*appendOnly=*/true,
      /*serverLoginColumn=*/"Qui",
      /*serverTimeColumn=*/"Quand"};
  return journal;
}

std::vector<CDbTable> DatabaseTables() {
  // A copy, so that adding the journal leaves the shared list at nine tables.
  std::vector<CDbTable> tables = SchemaTables();
  tables.push_back(JournalTable());
  return tables;
}

void CreateDatabase(const CDatabaseName& name) { CDbConnection::CreateDatabase(name, DatabaseTables()); }

void AddJournal(const CDatabaseName& name) { CDbConnection::AddTables(name, {JournalTable()}); }

void CreateDatabaseFile(const std::string& path) { CreateDatabase(CDatabaseName::File(path)); }

std::string ServerSchemaScript() { return CDbConnection::ServerTablesScript(DatabaseTables()); }

void GrantRoles(const CDatabaseName& name) {
  std::vector<CDbTable> tables = SchemaTables();
  // A database made before the journal has no such table, so it is granted on only when found.
  if (CDbConnection::HasTable(name, JournalTable().name)) tables.push_back(JournalTable());
  CDbConnection::GrantRoles(name, tables);
}

// Takes the same ten tables as CreateDatabase, the journal included.
void RemoveDatabase(const CDatabaseName& name) { CDbConnection::RemoveDatabase(name, DatabaseTables()); }
