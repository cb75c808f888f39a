/*
 * Builds a throwaway database in a private folder on the first input, and writes every input there
 * as a file. Setup failures abort, so a broken workspace cannot pass for a successful run.
 */
#include "fuzz/FuzzWorkspace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "model/Connection.h"
#include "platform/Message.h"
#include "db/Schema.h"
#include "tests/support/RawDatabase.h"

namespace {

void Exec(const char* sql) {
  try {
    RawDatabase(kDatabaseFile).Exec(sql);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::abort();
  }
}

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  // tmpfs when there is one: a converted grid can be many megabytes.
  char folder[] = "/dev/shm/kestrane-fuzz-XXXXXX";
  char fallback[] = "/tmp/kestrane-fuzz-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so both templates must be writable arrays.
  const char* dir = mkdtemp(folder);
  if (!dir) dir = mkdtemp(fallback);
  if (!dir || chdir(dir) != 0) std::abort();
  CreateDatabaseFile(kDatabaseFile);
  // NrUnique is left to the database, whose fresh tables number rows from 1.
  Exec("INSERT INTO Stations (Libelle) VALUES ('1'), ('2'), ('3');"
       "INSERT INTO Villes (Libelle) VALUES ('1'), ('2'), ('3'), ('4'), ('5');"
       "INSERT INTO Cibles (Libelle) VALUES ('1'), ('2')");
  SetMessageSink([](const QString&) {});
}

}  // namespace

CFilePath WriteFuzzInput(const char* fileName, const std::uint8_t* data, size_t size) {
  SetUpOnce();
  std::FILE* file = std::fopen(fileName, "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  return CFilePath::FromNative(fileName);
}

// Needs an earlier WriteFuzzInput, which enters the folder; clears at calls 500, 1000 and so on.
void TrimFuzzDatabase() {
  static unsigned runs = 0;
  if (++runs % 500 == 0) Exec("DELETE FROM Tarifs; DELETE FROM Grp");
}
