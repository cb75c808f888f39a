#pragma once
// How every store and writer reaches the database: "ondavera.mdb" by its bare
// name in the current directory, opened anew for each operation, shared and
// read-only to read, exclusive and read-write to write. A database error is
// caught here, shown as "%s,%s" (source, description) and turned into false.

#include <utility>

#include "platform/CDao.h"

inline constexpr const char* kDatabaseFile = "ondavera.mdb";

enum class Access { Read, Write };

// The file is the program's own database unless a tool fills another one
// (kestrane-createdb writes the demo into the file it was given).
void OpenDatabase(CDaoDatabase& db, Access access, const CString& file = kDatabaseFile);

// Opens the database and the table of TBinding (with the binding's own open
// type unless told otherwise), runs work(binding), closes both. Returns false,
// after showing the error, when anything raised a CDaoException.
template <class TBinding, class Work>
bool RunOnTable(Access access, Work&& work, int openType = AFX_DAO_USE_DEFAULT_TYPE) {
  try {
    CDaoDatabase db;
    OpenDatabase(db, access);
    TBinding rs(&db);
    rs.Open(openType);
    std::forward<Work>(work)(rs);
    rs.Close();
    db.Close();
    return true;
  } catch (const CDaoException& e) {
    ReportDaoError(e);
    return false;
  }
}
