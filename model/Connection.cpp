#include "model/Connection.h"

void OpenDatabase(CDaoDatabase& db, Access access, const CString& file) {
  const bool write = access == Access::Write;
  db.Open(file, /*bExclusive=*/write, /*bReadOnly=*/!write, "");
}
