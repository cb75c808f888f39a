#include "db/Schema.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/CDao.h"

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

void CreateDatabaseFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0)
    throw CDaoException("Kestrane", CString::FromUtf8("Le fichier existe déjà : " + path));
  sqlite3* db = nullptr;
  // SQLITE_OPEN_EXCLUSIVE is not honoured by the unix VFS, so the check above
  // guards against overwriting; a race with another creator is not a concern
  // for a set-up tool.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  char* error = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, (std::string("BEGIN;") + kSchemaSql + "COMMIT;").c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const CString text = CString::FromUtf8(error ? error : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    sqlite3_free(error);
    sqlite3_close(db);
    ::unlink(path.c_str());
    throw CDaoException("SQLite", text, rc);
  }
  sqlite3_close(db);
}
