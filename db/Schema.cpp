#include "db/Schema.h"

#include "platform/DatabaseName.h"

const std::vector<CDbTable>& SchemaTables() {
  using T = CDbColumnType;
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
       {{"Tarifs_Cle", {"NrStation", "NrVille", "DateDebut"}}}},
      {"Grp",
       {{"NrCible", T::Int32}, {"NrVille", T::Int32}, {"NrStation", T::Int32}, {"DateDebut", T::DateTime},
        {"Binary", T::Bytes}},
       {{"Grp_Cle", {"NrStation", "NrVille", "NrCible", "DateDebut"}}}},
      {"Formats",
       {{"NrStation", T::Int32}, {"DateDebut", T::DateTime}, {"Data", T::Bytes}},
       {{"Formats_Cle", {"NrStation", "DateDebut"}}}},
      {"RemiseSpot", {{"DateDebut", T::DateTime}, {"Data", T::Bytes}}, {{"RemiseSpot_Cle", {"DateDebut"}}}},
      {"RemiseFinanciere",
       {{"DateDebut", T::DateTime}, {"Data", T::Bytes}},
       {{"RemiseFinanciere_Cle", {"DateDebut"}}}},
      {"StationVilleInfo",
       {{"NrStation", T::Int32}, {"NrVille", T::Int32}, {"AdrMail", T::Text}, {"Fax", T::Text}},
       {{"StationVilleInfo_Cle", {"NrStation", "NrVille"}}}},
  };
  return tables;
}

void CreateDatabase(const CDatabaseName& name) { CDbConnection::CreateDatabase(name, SchemaTables()); }

void CreateDatabaseFile(const std::string& path) { CreateDatabase(CDatabaseName::File(path)); }

void RemoveDatabase(const CDatabaseName& name) { CDbConnection::RemoveDatabase(name, SchemaTables()); }
