#pragma once
// The database engine underneath the recordsets: one connection to a database
// file and the prepared statements run on it.
//
// This pair of classes is the only code that knows which engine runs (SQLite:
// its C API, its open and locking modes, its error codes, and the few places
// where its SQL differs from another engine's: placeholders, the row id,
// quoting, the key it numbers itself). Recordsets, filters and the field
// exchange speak to them alone, so a second engine is a second implementation
// of these two classes behind the same calls.
//
// Every failure of the engine leaves as a CDaoException carrying the engine's
// extended result code and its own message.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement, finalized by its owner. Parameters are numbered from 1
// (as Placeholder numbers them), result columns from 0.
class CDbStatement {
 public:
  CDbStatement() = default;  // empty: prepare one with CDbConnection::Prepare

  bool IsPrepared() const { return m_stmt != nullptr; }

  // Parameters keep their value until bound again.
  void BindInt64(int index, std::int64_t value);
  void BindText(int index, std::string_view utf8);  // copied
  // Not copied: the bytes must stay put until the statement is reset. An empty
  // array is stored empty, never as NULL.
  void BindBlob(int index, const unsigned char* data, size_t size);
  void BindNull(int index);

  // Runs the statement on to its next row: true with a row ready, false when
  // it is done.
  bool Step();
  // Back to the start, ready to bind and run again.
  void Reset();
  // Forgets every bound value (bound blobs are not copied: see BindBlob).
  void ClearBindings();

  // The current row's columns; text and blobs stay valid until the next Step or Reset.
  std::int64_t ColumnInt64(int column) const;
  bool ColumnIsNull(int column) const;
  std::string_view ColumnText(int column) const;  // UTF-8; empty for NULL
  std::span<const unsigned char> ColumnBlob(int column) const;

 private:
  friend class CDbConnection;
  struct CFinalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept;
  };
  std::unique_ptr<sqlite3_stmt, CFinalizer> m_stmt;
};

class CDbConnection {
 public:
  // How long an open or a statement waits for a file another connection holds
  // before it fails with the engine's "database is locked".
  static constexpr int kBusyTimeoutMs = 300;

  // Opens an existing database file; never creates one (a missing file is an
  // error and no file appears).
  //  - exclusive: takes the whole file now and keeps it until the connection
  //    closes, so no other program can read or write it meanwhile.
  //  - readOnly: nothing can be written through this connection. The file is
  //    still opened for writing underneath: when a writer was killed half way
  //    through a transaction, its journal must be rolled back before anyone
  //    reads, and only a connection that may write can do that. The
  //    connection reads one state of the file from open to close (other
  //    programs can read meanwhile, not commit a write).
  CDbConnection(const std::string& utf8Path, bool exclusive, bool readOnly);
  ~CDbConnection();
  CDbConnection(const CDbConnection&) = delete;
  CDbConnection& operator=(const CDbConnection&) = delete;

  // Creates a new database file and runs script (statements separated by ';')
  // in one transaction. Refuses a file that already exists; a failed script
  // leaves no file behind.
  static void CreateDatabase(const std::string& utf8Path, const std::string& script);

  // Runs statements that return no rows.
  void Execute(const char* sql);
  // Prepares one statement, meant to be run many times.
  CDbStatement Prepare(std::string_view sql);

  // Whether a transaction begun with Execute("BEGIN") is open (the read a
  // read-only connection holds is not one).
  bool InTransaction() const;
  // The row id given to the row this connection inserted last.
  std::int64_t LastInsertedRowId() const;
  // The column of table that the engine numbers itself on insertion (an
  // INTEGER PRIMARY KEY), or "" when it has none.
  std::string NumberedKeyColumn(const std::string& table);

  // The dialect of the statements the recordsets build.
  static std::string Quoted(std::string_view identifier);  // "Villes"
  static std::string Placeholder(int index);               // ?1, ?2, …
  static const char* RowId();                              // a row's stable number, in table order

 private:
  struct CCloser {
    void operator()(sqlite3* db) const noexcept;
  };
  std::unique_ptr<sqlite3, CCloser> m_db;
  bool m_snapshot = false;  // a read-only connection's read, open until it closes
};
