#include "fuzz/FuzzWorkspace.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "model/Connection.h"
#include "platform/Message.h"
#include "db/Schema.h"

namespace {

void Exec(const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(kDatabaseFile, &db, SQLITE_OPEN_READWRITE, nullptr);
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  sqlite3_close(db);
}

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  // tmpfs when there is one: a converted grid can be many megabytes.
  char folder[] = "/dev/shm/kestrane-fuzz-XXXXXX";
  char fallback[] = "/tmp/kestrane-fuzz-XXXXXX";
  const char* dir = mkdtemp(folder);
  if (!dir) dir = mkdtemp(fallback);
  if (!dir || chdir(dir) != 0) std::abort();
  CreateDatabaseFile(kDatabaseFile);
  Exec("INSERT INTO Stations (Libelle) VALUES ('1'), ('2'), ('3');"
       "INSERT INTO Villes (Libelle) VALUES ('1'), ('2'), ('3'), ('4'), ('5')");
  SetMessageSink([](const QString&) {});
}

}  // namespace

CString WriteFuzzInput(const char* fileName, const std::uint8_t* data, size_t size) {
  SetUpOnce();
  std::FILE* file = std::fopen(fileName, "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  return CString::FromAnsi(fileName);
}

void TrimFuzzDatabase() {
  static unsigned runs = 0;
  if (++runs % 500 == 0) Exec("DELETE FROM Tarifs");
}
