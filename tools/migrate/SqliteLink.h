#pragma once
// A connection to a Kestrane database file for the migration: the file
// destination writes through one, and the file reader reads through one.
// Every failure of the engine becomes a MigrationError that says what was
// being done and to which file: "<context> : <the engine's message>."

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace migrate {

struct TableLayout;

// The table's columns in their order, quoted for SQL: "NrUnique", "Libelle"…
std::string ColumnList(const TableLayout& layout);

struct StatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const noexcept;
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

class SqliteLink {
 public:
  // Opens an existing file, never creating one, by its plain name (never
  // read as a URI). readOnly refuses every statement that would write; the
  // connection may still write to roll back a journal a killed writer left,
  // as every reader of the program does, so that it reads what was committed.
  SqliteLink(const std::string& path, std::string context, bool readOnly);
  // A private scratch database of its own on disk, which the engine removes
  // from its folder as soon as it is open: nothing of it outlives the
  // connection, however the process ends.
  explicit SqliteLink(std::string context);
  ~SqliteLink();
  SqliteLink(const SqliteLink&) = delete;
  SqliteLink& operator=(const SqliteLink&) = delete;

  sqlite3* Handle() const { return m_db.get(); }
  void Exec(const char* sql) const;
  SqliteStatement Prepare(const std::string& sql) const;
  // Throws the connection's last error, or rc's standard text when the
  // connection gave none.
  [[noreturn]] void Fail(int rc = 0) const;

 private:
  struct Closer {
    void operator()(sqlite3* db) const noexcept;
  };
  std::unique_ptr<sqlite3, Closer> m_db;
  std::string m_context;
};

}  // namespace migrate
