#include "db/Schema.h"

#include "platform/DbConnection.h"

const char* const kSchemaSql = R"sql(
CREATE TABLE Villes (
  NrUnique INTEGER PRIMARY KEY AUTOINCREMENT,
  Libelle TEXT NOT NULL DEFAULT '',
  Commune INTEGER NOT NULL DEFAULT 0,
  NbHabitantsInsee INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE Stations (
  NrUnique INTEGER PRIMARY KEY AUTOINCREMENT,
  Libelle TEXT NOT NULL DEFAULT ''
);
CREATE TABLE Cibles (
  NrUnique INTEGER PRIMARY KEY AUTOINCREMENT,
  Libelle TEXT NOT NULL DEFAULT ''
);
CREATE TABLE Tarifs (
  "Binary" BLOB,
  DateDebut TEXT,
  DateFin TEXT,
  FraisAntenne INTEGER NOT NULL DEFAULT 0,
  NrStation INTEGER NOT NULL DEFAULT 0,
  NrVille INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX Tarifs_Cle ON Tarifs (NrStation, NrVille, DateDebut);
CREATE TABLE Grp (
  NrCible INTEGER NOT NULL DEFAULT 0,
  NrVille INTEGER NOT NULL DEFAULT 0,
  NrStation INTEGER NOT NULL DEFAULT 0,
  DateDebut TEXT,
  "Binary" BLOB
);
CREATE INDEX Grp_Cle ON Grp (NrStation, NrVille, NrCible, DateDebut);
CREATE TABLE Formats (
  NrStation INTEGER NOT NULL DEFAULT 0,
  DateDebut TEXT,
  Data BLOB
);
CREATE INDEX Formats_Cle ON Formats (NrStation, DateDebut);
CREATE TABLE RemiseSpot (
  DateDebut TEXT,
  Data BLOB
);
CREATE INDEX RemiseSpot_Cle ON RemiseSpot (DateDebut);
CREATE TABLE RemiseFinanciere (
  DateDebut TEXT,
  Data BLOB
);
CREATE INDEX RemiseFinanciere_Cle ON RemiseFinanciere (DateDebut);
CREATE TABLE StationVilleInfo (
  NrStation INTEGER NOT NULL DEFAULT 0,
  NrVille INTEGER NOT NULL DEFAULT 0,
  AdrMail TEXT NOT NULL DEFAULT '',
  Fax TEXT NOT NULL DEFAULT ''
);
CREATE INDEX StationVilleInfo_Cle ON StationVilleInfo (NrStation, NrVille);
)sql";

void CreateDatabaseFile(const std::string& path) { CDbConnection::CreateDatabase(path, kSchemaSql); }
