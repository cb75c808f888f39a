/*
 * Opens the database file exclusively for writing, or shared and read-only otherwise.
 */
#include "db/Connection.h"

void OpenDatabase(CDaoDatabase& db, Access access) {
  const bool write = access == Access::Write;
  db.Open(kDatabaseFile, /*bExclusive=*/write, /*bReadOnly=*/!write, "");
}
