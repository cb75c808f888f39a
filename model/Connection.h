#pragma once
// How every store and writer reaches the database: the program's database
// (CurrentDatabase: "ondavera.mdb" by its bare name in the current directory,
// unless --database or KESTRANE_DATABASE named another file or a server),
// opened anew for each operation, shared and read-only to read, exclusive and
// read-write to write. A database error is caught here, shown as "%s,%s"
// (source, description) and turned into false.

#include <utility>

#include "platform/CDao.h"
#include "platform/DatabaseName.h"
#include "platform/ScopedOverride.h"

inline constexpr const char* kDatabaseFile = kDefaultDatabaseFile;

enum class Access { Read, Write };

// The database every operation opens unless told otherwise. A program
// chooses it once at start (SelectDatabase); UseDatabase returns the one it
// replaces.
const CDatabaseName& CurrentDatabase();
CDatabaseName UseDatabase(CDatabaseName name);
using ScopedDatabase = CScopedOverride<CDatabaseName, &UseDatabase>;

// A tool may fill another database than the program's own (kestrane-createdb
// writes the demo into the one it created).
void OpenDatabase(CDaoDatabase& db, Access access, const CDatabaseName& name = CurrentDatabase());

// Runs work(); returns false, after showing the error, when it raised a
// CDaoException: the way every operation ends.
template <class Work>
bool ShowingDaoErrors(Work&& work) {
  try {
    std::forward<Work>(work)();
    return true;
  } catch (const CDaoException& e) {
    ReportDaoError(e);
    return false;
  }
}

// Opens the database and the table of TBinding (with the binding's own open
// type unless told otherwise), runs work(binding), closes both. Returns false,
// after showing the error, when anything raised a CDaoException.
template <class TBinding, class Work>
bool RunOnTable(Access access, Work&& work, int openType = AFX_DAO_USE_DEFAULT_TYPE) {
  return ShowingDaoErrors([&] {
    CDaoDatabase db;
    OpenDatabase(db, access);
    TBinding rs(&db);
    rs.Open(openType);
    std::forward<Work>(work)(rs);
    rs.Close();
    db.Close();
  });
}
