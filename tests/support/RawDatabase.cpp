/*
 * Wraps the SQLite C API in owning handles and turns its error codes into exceptions. A
 * RawDatabase prepares statements, which are then bound, stepped and reset; the query helpers do
 * all this in one call and read the first row only. Statements must be destroyed before their
 * database, since sqlite3_close refuses a connection that still has some.
 */
#include "tests/support/RawDatabase.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

// Row and done are the normal results of a step, so they pass as well as OK. Without a connection
// to ask, the text comes from the code alone.
void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

}  // namespace

void RawStatement::Finalizer::operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }

RawStatement& RawStatement::Bind(int index, std::int64_t value) {
  Check(sqlite3_db_handle(Handle()), sqlite3_bind_int64(Handle(), index, value), "bind");
  return *this;
}

RawStatement& RawStatement::Bind(int index, std::string_view utf8) {
  Check(sqlite3_db_handle(Handle()),
        sqlite3_bind_text(Handle(), index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT), "bind");
  return *this;
}

RawStatement& RawStatement::BindBlob(int index, const void* data, size_t size) {
  Check(sqlite3_db_handle(Handle()), sqlite3_bind_blob(Handle(), index, data, static_cast<int>(size), SQLITE_STATIC),
        "bind");
  return *this;
}

bool RawStatement::Step() {
  const int rc = sqlite3_step(Handle());
  Check(sqlite3_db_handle(Handle()), rc, "step");
  return rc == SQLITE_ROW;
}

void RawStatement::Run() {
  while (Step()) {
  }
  Reset();
}

void RawStatement::Reset() { sqlite3_reset(Handle()); }

void RawDatabase::Closer::operator()(sqlite3* db) const noexcept { sqlite3_close(db); }

RawDatabase::RawDatabase(const std::string& path, Mode mode) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, mode == ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                                 nullptr);
  // SQLite usually hands back a handle even when opening fails, so it is owned before the check
  // can throw; m_db then closes it.
  m_db.reset(db);
  Check(db, rc, ("open " + path).c_str());
  // Fixtures may meet a file the code under test still holds for a moment.
  sqlite3_busy_timeout(db, 2000);
}

void RawDatabase::Exec(const std::string& sql) {
  Check(Handle(), sqlite3_exec(Handle(), sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

RawStatement RawDatabase::Prepare(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  // Only the first statement in sql is compiled; Exec is the one that runs several.
  const int rc = sqlite3_prepare_v2(Handle(), sql.c_str(), -1, &stmt, nullptr);
  RawStatement statement;
  statement.m_stmt.reset(stmt);
  Check(Handle(), rc, sql.c_str());
  return statement;
}

std::string RawDatabase::QueryText(const std::string& sql, int column) {
  RawStatement query = Prepare(sql);
  if (!query.Step()) return {};
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.Handle(), column));
  // The text belongs to the statement, so it is copied into the result before query is finalized
  // on return.
  return text ? text : "";
}

long long RawDatabase::QueryInt(const std::string& sql) {
  RawStatement query = Prepare(sql);
  return query.Step() ? sqlite3_column_int64(query.Handle(), 0) : 0;
}
