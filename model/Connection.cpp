/*
 * Holds one process-wide database name, swapped by UseDatabase, and opens databases exclusively to
 * write.
 */
#include "model/Connection.h"

namespace {

// Built on first use, so static initialisers elsewhere may call it.
CDatabaseName& Current() {
  static CDatabaseName database;
  return database;
}

}  // namespace

const CDatabaseName& CurrentDatabase() { return Current(); }

CDatabaseName UseDatabase(CDatabaseName name) {
  CDatabaseName previous = std::move(Current());
  Current() = std::move(name);
  return previous;
}

void OpenDatabase(CDaoDatabase& db, Access access, const CDatabaseName& name) {
  const bool write = access == Access::Write;
  db.Open(name, /*bExclusive=*/write, /*bReadOnly=*/!write, "");
}
