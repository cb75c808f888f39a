/*
 * Opens a SQLite connection, runs and prepares SQL on it, and throws the engine's errors as
 * MigrationError. Statements from Prepare belong to the caller and finalize themselves. Closing
 * the connection rolls back whatever was not committed, so a writer has to commit before it lets
 * the link go.
 */
#include "tools/migrate/SqliteLink.h"

#include <sqlite3.h>

#include "platform/DbConnection.h"
#include "platform/DatabaseFile.h"
#include "tools/migrate/RateData.h"

namespace migrate {

std::string ColumnList(const TableLayout& layout) {
  std::string list;
  for (const ColumnLayout& column : layout.columns) list += std::string(list.empty() ? "" : ", ") + '"' + column.name + '"';
  return list;
}

void StatementFinalizer::operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }

void SqliteLink::Closer::operator()(sqlite3* db) const noexcept {
  // Autocommit is off only while a transaction is open.
  if (db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  // The v2 close tolerates statements not yet finalized: the connection lingers until the last of
  // them goes.
  sqlite3_close_v2(db);
}

SqliteLink::SqliteLink(const std::string& path, std::string context, bool readOnly) : m_context(std::move(context)) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(PlainFileName(path).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  m_db.reset(raw);  // owned even when the open failed: it carries the error
  if (rc != SQLITE_OK) Fail(rc);
  // A quoted name that is no column must be an error, not the string literal
  // the engine would otherwise read it as.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  // A statement that meets another connection's lock retries for up to this long before it fails
  // as busy.
  sqlite3_busy_timeout(raw, CDbConnection::kBusyTimeoutMs);
  if (readOnly) Exec("PRAGMA query_only = ON");
}

SqliteLink::SqliteLink(std::string context) : m_context(std::move(context)) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2("", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  m_db.reset(raw);
  if (rc != SQLITE_OK) Fail(rc);
}

SqliteLink::~SqliteLink() = default;

void SqliteLink::Exec(const char* sql) const {
  if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
}

SqliteStatement SqliteLink::Prepare(const std::string& sql) const {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(m_db.get(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) Fail();
  return SqliteStatement(stmt);
}

void SqliteLink::Fail(int rc) const {
  sqlite3* db = m_db.get();
  // db is null when SQLite could not allocate it, and rc's text then serves. The connection owns
  // its message, which is copied into the exception before the connection can close.
  const char* message = db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw MigrationError(m_context + " : " + message + ".");
}

}  // namespace migrate
