#pragma once
// The database engine underneath the recordsets: one connection to a database
// and the prepared statements run on it.
//
// Two engines implement these two interfaces: a database file (SQLite,
// SqliteConnection.cpp) and a PostgreSQL server (libpq, PgConnection.cpp);
// what a login may do with each, FileRights.cpp and PgRights.cpp.
// They are the only code that knows which engine runs: its C API, how it opens
// and locks, its error codes and messages, and the few places where its SQL
// differs (placeholders, quoting of names, how an added row's number comes
// back, column types when tables are created). Recordsets, filters and the
// field exchange speak to these interfaces alone.
//
// What both engines promise:
//  - every table has a stable row number named "rowid", given in insertion
//    order and never given twice; rows read without a condition come in its
//    order;
//  - an exclusive connection keeps every other writer of the program out
//    from its open to its close, except that a writer waiting for it gets its
//    turn between two groups of changes; a writer kept out fails after
//    BusyTimeoutMs; readers are never kept out by a writer on the server, and
//    on a file only while a change is being committed (or, outside groups,
//    for the whole of one short operation);
//  - a read-only connection can write nothing;
//  - every failure leaves as a CDaoException with the engine's name as its
//    source, the engine's own message and its error code.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CDatabaseName;

// A prepared statement. Parameters are numbered from 1 (as Placeholder
// numbers them), result columns from 0.
class CDbStatement {
 public:
  virtual ~CDbStatement() = default;

  // Parameters keep their value until bound again.
  virtual void BindInt64(int index, std::int64_t value) = 0;
  virtual void BindText(int index, std::string_view utf8) = 0;  // copied
  // The same where the bytes stay put until the statement is reset, as
  // BindBlob's must: an engine may then bind them without a copy.
  virtual void BindTextKept(int index, std::string_view utf8) { BindText(index, utf8); }
  // Not copied: the bytes must stay put until the statement is reset, and
  // be bound anew before it runs again. An empty array is stored empty,
  // never as NULL.
  virtual void BindBlob(int index, const unsigned char* data, size_t size) = 0;
  virtual void BindNull(int index) = 0;

  // Runs the statement on to its next row: true with a row ready, false when
  // it is done.
  virtual bool Step() = 0;
  // Runs a statement whose rows nobody reads (a row write). Inside a group
  // of changes (CDbConnection::Begin) the engine may send it on without
  // waiting for its outcome; its error then surfaces at the latest at the
  // next Step, LastInsertedRowId or Commit of the connection.
  virtual void Execute() = 0;
  // Back to the start, ready to bind and run again.
  virtual void Reset() = 0;

  // The current row's columns; text and blobs stay valid until the next Step or Reset.
  virtual std::int64_t ColumnInt64(int column) const = 0;
  virtual bool ColumnIsNull(int column) const = 0;
  virtual std::string_view ColumnText(int column) const = 0;  // UTF-8; dates as "YYYY-MM-DD HH:MM:SS"; empty for NULL
  virtual std::span<const unsigned char> ColumnBlob(int column) const = 0;
};

using CDbStatementPtr = std::unique_ptr<CDbStatement>;

// The tables a new database is created with, in words both engines turn into
// their own column types.
enum class CDbColumnType {
  NumberedKey,  // 32-bit key the engine numbers on insertion, never giving a number twice
  Int32,        // not null, 0 by default
  Int16,        // not null, 0 by default
  Text,         // UTF-8, not null, '' by default
  DateTime,     // to the second
  Bytes,        // a byte array of any length
};
struct CDbColumn {
  const char* name;
  CDbColumnType type;
};
struct CDbIndex {
  const char* name;
  std::vector<const char*> columns;
};
struct CDbTable {
  const char* name;
  std::vector<CDbColumn> columns;
  std::vector<CDbIndex> indexes;
  // Rows are only ever added: a writer may add rows and read them, never
  // change or remove one (on a server, the writers' group role has no right
  // to; Rights counts the table writable when rows may be added).
  bool appendOnly = false;
  // Columns a server fills itself in every row added, whatever the writer
  // gave: the session's login, and the time in UTC. A file trusts its writer.
  const char* serverLoginColumn = nullptr;
  const char* serverTimeColumn = nullptr;
};

// What a login may do with the tables of a database (CDbConnection::Rights).
struct CDbRights {
  // Whether the engine could tell: a server that cannot be reached or a file
  // that is not there tells nothing, and the operations then meet the
  // engine's own message.
  bool known = false;
  // The tables asked about that it may write, named as they were asked.
  std::vector<std::string> writable;
  // The server's name for the login ("" for a file).
  std::string login;

  bool MayWrite(std::string_view table) const {
    for (const std::string& name : writable)
      if (name == table) return true;
    return false;
  }
};

class CDbConnection {
 public:
  // The group roles of a server database: an administrator makes a login
  // one of them (CREATE ROLE alice LOGIN IN ROLE kestrane_saisie). The first
  // may read the tables, the second may read and write them, numbers given
  // by the tables' sequences included.
  static constexpr const char* kReaderRole = "kestrane_lecture";
  static constexpr const char* kWriterRole = "kestrane_saisie";


  // How long a writer waits for the database another writer holds (or an
  // operation for a file another program holds) before it fails with the
  // engine's message: far longer than any group of changes an import commits
  // lasts, so that only a writer that keeps the database that long is blamed.
  static constexpr int kBusyTimeoutMs = 10000;
  // The wait in force for the connections opened from now on: kBusyTimeoutMs,
  // unless replaced (a test that holds a database on purpose need not wait
  // that long for the refusal it expects). Use returns the previous wait.
  static int BusyTimeoutMs();
  static int UseBusyTimeoutMs(int milliseconds);

  // Opens an existing database; never creates one (a missing file, or a
  // server database that does not exist, is an error).
  //  - exclusive: keeps every other writer out until the connection closes
  //    (the file: nobody else reads or writes it meanwhile either).
  //  - readOnly: nothing can be written through this connection, and it
  //    reads one state of the database from open to close.
  static std::unique_ptr<CDbConnection> Open(const CDatabaseName& name, bool exclusive, bool readOnly);
  // Creates a database holding tables: a new file (refused when the file
  // exists), or the tables in an existing server database (refused when any
  // of them exists), with the group roles' rights on them on the server
  // (GrantRoles). Either all of it is created or nothing is.
  static void CreateDatabase(const CDatabaseName& name, const std::vector<CDbTable>& tables);
  // The statements that create tables in a server database, the writers'
  // lock taken first, for a tool that runs them in its own transaction
  // together with the rows it adds: an interruption then leaves neither.
  static std::string ServerTablesScript(const std::vector<CDbTable>& tables);
  // What the login may do with tables, asked once: on the server, whether
  // it may read, add, change and delete the rows of each, and take numbers
  // from the sequences of its numbered columns; for a file, whether the user
  // may write the file and its folder, where the engine puts the rollback
  // journal of every write (every table then, or none). Never throws: what
  // the engine could not tell comes back unknown.
  static CDbRights Rights(const CDatabaseName& name, const std::vector<CDbTable>& tables);
  // Makes the group roles the server lacks and grants them their rights on
  // tables, which exist already; all of it or nothing. CreateDatabase and
  // ServerTablesScript do the same for the tables they create. A file has
  // no roles: an error.
  static void GrantRoles(const CDatabaseName& name, const std::vector<CDbTable>& tables);
  // Adds tables to an existing database, touching nothing else (on a server,
  // with the group roles' rights on them); refused when any of them exists.
  // All of it or nothing.
  static void AddTables(const CDatabaseName& name, const std::vector<CDbTable>& tables);
  // Whether the database holds a table of that name. Throws CDaoException
  // when it cannot be read.
  static bool HasTable(const CDatabaseName& name, const char* table);
  // The name of the trigger by which a server fills a table's
  // serverLoginColumn and serverTimeColumn, "" for a table without them: a
  // tool that copies rows over as they were (a migration) lets it rest in
  // its own transaction.
  static std::string ServerStampingTriggerName(const CDbTable& table);
  // Takes away what CreateDatabase made: the file, or the tables.
  static void RemoveDatabase(const CDatabaseName& name, const std::vector<CDbTable>& tables);
  // A process may keep a server session open between two operations, each
  // its own transaction; this closes the ones not in use.
  static void CloseIdleSessions();

  CDbConnection() = default;
  virtual ~CDbConnection() = default;
  CDbConnection(const CDbConnection&) = delete;
  CDbConnection& operator=(const CDbConnection&) = delete;

  // Runs one statement that returns no rows.
  virtual void Execute(const char* sql) = 0;
  // Prepares one statement, meant to be run many times.
  virtual CDbStatementPtr Prepare(std::string_view sql) = 0;

  // A group of row changes committed together. Outside a group, each change
  // is kept once the operation ends well (Close(true)).
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;
  // Ends the operation: keepWrites keeps the changes made outside a group,
  // otherwise they are undone where the engine has not committed them yet. An
  // open group is always undone. Throws when keeping them failed. A
  // connection destroyed without Close ends as Close(true) would, or as
  // Close(false) while an exception is on its way.
  virtual void Close(bool keepWrites) = 0;
  // Whether another writer may have written between the group that ended
  // last and the one now open: when the last group's commit let a waiting
  // writer in (or, on a file, when another program wrote meanwhile). Until
  // then what the connection read of the tables still holds for everything
  // but its own writes.
  virtual bool OthersMayHaveWrittenSinceLastGroup() const = 0;

  // Whether the database holds a table of that name.
  virtual bool HoldsTable(const char* table) = 0;

  // A row of table was added, rewritten or deleted through this connection.
  // An engine that tells other programs of changes (the server, see
  // DbChangeWatch.h) does so from here, inside the change's transaction.
  virtual void NoteTableChanged(std::string_view /*table*/) {}

  // The row id given to the row this connection inserted last.
  virtual std::int64_t LastInsertedRowId() = 0;
  // The column of table that the engine numbers itself on insertion, or ""
  // when it has none.
  virtual std::string NumberedKeyColumn(const std::string& table) = 0;

  // The dialect of the statements the recordsets build.
  virtual std::string Quoted(std::string_view identifier) const = 0;  // "Villes"
  virtual std::string Placeholder(int index) const = 0;               // ?1 / $1
  // What an INSERT ends with so that LastInsertedRowId can give its row id.
  virtual const char* InsertedRowIdClause() const = 0;
  // A row's stable number, in table order (see above).
  static constexpr const char* kRowId = "rowid";
};
