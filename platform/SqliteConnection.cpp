// The database file engine: CDbConnection and CDbStatement over SQLite, the
// one unit of the program that calls SQLite's C API but for the watch of
// the file's changes (SqliteWatch.cpp).

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "platform/CDaoException.h"
#include "platform/DatabaseFile.h"
#include "platform/DbEngines.h"
#include "platform/TableScript.h"
#include "platform/WritersTurn.h"

namespace {

// The one way an engine failure leaves this layer: the engine's extended
// result code and the message it gave with it. The connection's message is
// used only when it belongs to that code (same primary code); otherwise the
// engine's standard text for the code is.
CDaoException EngineError(sqlite3* db, int rc) {
  int code = rc;
  const char* text = nullptr;
  if (db && (sqlite3_extended_errcode(db) & 0xFF) == (rc & 0xFF)) {
    code = sqlite3_extended_errcode(db);
    text = sqlite3_errmsg(db);
  }
  if (!text) text = sqlite3_errstr(rc);
  // A Jet file is a database in the former format: say so, and what converts it.
  if ((code & 0xFF) == SQLITE_NOTADB && db && IsJetDatabaseFile(sqlite3_db_filename(db, "main")))
    text = kJetFileDescription;
  return CDaoException("SQLite", CString::FromUtf8(text ? text : ""), code);
}

void Check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) throw EngineError(db, rc);
}

int Length(size_t size) {
  if (size > static_cast<size_t>(INT32_MAX)) throw CDaoException("Kestrane", "Valeur trop longue");
  return static_cast<int>(size);
}

// Names as they are, in double quotes; built by appending: "\"" +
// std::string(…) draws a false -Wrestrict from g++ 12.
std::string QuotedName(std::string_view name) {
  std::string quoted = "\"";
  quoted += name;
  quoted += '"';
  return quoted;
}

struct CCloser {
  void operator()(sqlite3* db) const noexcept {
    // Roll back first: a statement that outlives its connection keeps the
    // engine's side of it open until it is finalized, transaction included.
    if (db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
  }
};

// ---------------------------------------------------------------- statement

class CSqliteStatement final : public CDbStatement {
 public:
  explicit CSqliteStatement(sqlite3_stmt* stmt) : m_stmt(stmt) {}

  void BindInt64(int index, std::int64_t value) override { Check(sqlite3_bind_int64(m_stmt.get(), index, value)); }
  void BindText(int index, std::string_view utf8) override {
    Check(sqlite3_bind_text(m_stmt.get(), index, utf8.data(), Length(utf8.size()), SQLITE_TRANSIENT));
  }
  void BindTextKept(int index, std::string_view utf8) override {
    Check(sqlite3_bind_text(m_stmt.get(), index, utf8.data(), Length(utf8.size()), SQLITE_STATIC));
  }
  void BindBlob(int index, const unsigned char* data, size_t size) override {
    if (size == 0)
      Check(sqlite3_bind_zeroblob(m_stmt.get(), index, 0));
    else
      Check(sqlite3_bind_blob(m_stmt.get(), index, data, Length(size), SQLITE_STATIC));
  }
  void BindNull(int index) override { Check(sqlite3_bind_null(m_stmt.get(), index)); }

  bool Step() override {
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Take the message before the reset; a failed statement is left ready to run again.
    CDaoException error = EngineError(sqlite3_db_handle(m_stmt.get()), rc);
    sqlite3_reset(m_stmt.get());
    throw error;
  }
  // The file has nothing to gain from sending a write on unanswered.
  void Execute() override {
    while (Step()) {
    }
  }
  // A reset repeats the last step's error, which Step has already thrown.
  void Reset() override { sqlite3_reset(m_stmt.get()); }

  std::int64_t ColumnInt64(int column) const override { return sqlite3_column_int64(m_stmt.get(), column); }
  bool ColumnIsNull(int column) const override { return sqlite3_column_type(m_stmt.get(), column) == SQLITE_NULL; }
  std::string_view ColumnText(int column) const override {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt.get(), column));
    if (!text) return {};
    return {text, static_cast<size_t>(sqlite3_column_bytes(m_stmt.get(), column))};
  }
  std::span<const unsigned char> ColumnBlob(int column) const override {
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(m_stmt.get(), column));
    if (!bytes) return {};
    return {bytes, static_cast<size_t>(sqlite3_column_bytes(m_stmt.get(), column))};
  }

 private:
  void Check(int rc) const {
    if (rc != SQLITE_OK) throw EngineError(sqlite3_db_handle(m_stmt.get()), rc);
  }
  struct CFinalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
  };
  std::unique_ptr<sqlite3_stmt, CFinalizer> m_stmt;
};

// ---------------------------------------------------------------- writing out

// Has the disk start writing the pages a writer's changes handed to the
// system so far, while the writer goes on changing rows. A group of
// thousands of rows otherwise goes to the disk all at once, in its commit's
// sync, and a run of groups waits for each in turn; started early, the disk
// writes them while the next rows are put together, and the commit only
// waits for the last few. Nothing changes in what is on disk when: the
// engine hands a page to the system only once the journal protects it, and
// only the commit's sync makes a group durable.
//
// Any descriptor of the database file will do (the pages are the file's, not
// the descriptor's): the writers' turn holds one open on it for as long as
// the writer writes (platform/WritersTurn.h). The engine's own is not to be
// had: it offers no way to ask for it.
class CEarlyWriteOut {
 public:
  explicit CEarlyWriteOut(int fd) : m_fd(fd) {}

  void RowChanged() {
    if (m_fd >= 0 && ++m_rows % kRows == 0) sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  }

 private:
  // Some 700 kB of tariff rows: a small part of a group, a large one of a
  // page cache.
  static constexpr int kRows = 512;

  int m_fd;
  int m_rows = 0;
};

// ---------------------------------------------------------------- connection

class CSqliteConnection final : public CDbConnection {
 public:
  CSqliteConnection(const std::string& utf8Path, bool exclusive, bool readOnly) {
    // Never SQLITE_OPEN_CREATE: a missing file is an error and no file appears.
    // Read-write even to read: when a writer was killed half way through a
    // transaction, its journal must be rolled back before anyone reads, and
    // only a connection that may write can do that.
    //
    // A writer takes the writers' turn first, and waits for it as long as
    // it would wait for the file (platform/WritersTurn.h).
    const int waitMs = BusyTimeoutMs();
    if (exclusive && !readOnly) TakeTheTurn(utf8Path, waitMs);
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(PlainFileName(utf8Path).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(db);  // owned even when the open failed: it carries the error
    Check(db, rc);
    sqlite3_extended_result_codes(db, 1);
    // A quoted name that is no column must be an error, not the string literal
    // the engine would otherwise read it as: a file lacking a column would
    // load that column as 0 for every row and find no row by it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_busy_timeout(db, waitMs);
    // Refuses every statement that would write, before any reaches the file.
    if (readOnly) Execute("PRAGMA query_only = ON");
    if (exclusive) {
      // Take the file now and keep it until the connection closes: in exclusive
      // locking mode the engine never lowers a lock it holds, and BEGIN
      // EXCLUSIVE takes the highest. Ending it with ROLLBACK writes nothing,
      // where COMMIT would write a database header into an empty file.
      Execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; ROLLBACK");
      m_exclusive = true;
      m_dataVersion = DataVersion();
      if (m_turn) {
        m_writeOut = std::make_unique<CEarlyWriteOut>(m_turn->Descriptor());
        sqlite3_update_hook(
            db, [](void* writeOut, int, const char*, const char*, sqlite3_int64) {
              static_cast<CEarlyWriteOut*>(writeOut)->RowChanged();
            },
            m_writeOut.get());
      }
    } else {
      // Reading the schema now makes a file that is not a database, or one held
      // exclusively by another program, fail here rather than half way; it is
      // also where a journal left by a killed writer is rolled back.
      //
      // A read-only connection then keeps that read open until it closes: the
      // operation sees one state of the file throughout, and its statements
      // need not take and drop the file's lock, nor look for a journal, each
      // time they run.
      m_snapshot = readOnly;
      Execute(m_snapshot ? "BEGIN; SELECT count(*) FROM sqlite_schema" : "SELECT count(*) FROM sqlite_schema");
    }
  }

  void Execute(const char* sql) override { Check(m_db.get(), sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr)); }

  CDbStatementPtr Prepare(std::string_view sql) override {
    sqlite3_stmt* stmt = nullptr;
    const int rc =
        sqlite3_prepare_v3(m_db.get(), sql.data(), Length(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    auto statement = std::make_unique<CSqliteStatement>(stmt);
    Check(m_db.get(), rc);
    return statement;
  }

  // A writer that groups its changes holds the file only while a group is
  // open: from its first group on, the engine lets go of the file at each
  // commit (normal locking mode), so that readers get in between two groups,
  // and so does a writer waiting for the turn, which the commit hands over.
  // IMMEDIATE takes the right to write at once: a group never meets another
  // writer half way, when giving up would be the engine's only way out.
  void Begin() override {
    if (m_exclusive && !m_grouping) {
      // The file taken at the open is let go of by the first read in normal
      // mode: the first group holds it no more than the next ones.
      Execute("PRAGMA locking_mode = NORMAL; SELECT count(*) FROM sqlite_schema");
      m_grouping = true;
    }
    Execute("BEGIN IMMEDIATE");
    // Only the writers of this program take the turn: another program may
    // have written between two groups all the same, and the file's change
    // counter says so.
    const std::int64_t version = DataVersion();
    m_othersWrote = version != m_dataVersion;
    m_dataVersion = version;
  }
  void Commit() override {
    Execute("COMMIT");
    m_dataVersion = DataVersion();
    // A statement still stepping through its rows keeps the engine's read
    // lock past the commit, and a writer given the turn then could not take
    // the file: the turn is handed over only when no read is running.
    if (m_turn && !ReadsRunning()) YieldTheTurnIfAwaited();
  }
  void Rollback() override { Execute("ROLLBACK"); }
  // The read a read-only connection holds is not a group of changes.
  bool InTransaction() const override { return !m_snapshot && !sqlite3_get_autocommit(m_db.get()); }
  // Every change outside a group was committed by itself; closing the
  // connection rolls back an open group and releases the file, then the turn.
  void Close(bool /*keepWrites*/) override {
    m_db.reset();
    m_turn.reset();
  }
  bool OthersMayHaveWrittenSinceLastGroup() const override { return m_othersWrote; }

  std::int64_t LastInsertedRowId() override { return sqlite3_last_insert_rowid(m_db.get()); }

  bool HoldsTable(const char* table) override {
    CDbStatementPtr found = Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    found->BindText(1, table);
    const bool holds = found->Step();
    found->Reset();
    return holds;
  }

  // Only a column declared exactly INTEGER and alone in the primary key is the
  // row id under another name, numbered by the engine.
  std::string NumberedKeyColumn(const std::string& table) override {
    CDbStatementPtr columns = Prepare("SELECT name, type, pk FROM pragma_table_info(?1)");
    columns->BindText(1, table);
    int keyColumns = 0;
    std::string name, type;
    while (columns->Step()) {
      if (columns->ColumnInt64(2) > 0) {
        ++keyColumns;
        name = columns->ColumnText(0);
        type = columns->ColumnText(1);
      }
    }
    return keyColumns == 1 && sqlite3_stricmp(type.c_str(), "INTEGER") == 0 ? name : std::string();
  }

  std::string Quoted(std::string_view identifier) const override { return QuotedName(identifier); }
  // Built in two steps: "?" + std::to_string(…) draws a false -Wrestrict from g++ 12.
  std::string Placeholder(int index) const override {
    std::string placeholder = "?";
    placeholder += std::to_string(index);
    return placeholder;
  }
  // sqlite3_last_insert_rowid knows it without asking.
  const char* InsertedRowIdClause() const override { return ""; }

 private:
  void TakeTheTurn(const std::string& utf8Path, int waitMs) {
    try {
      m_turn = CWritersTurn::Take(utf8Path, std::chrono::milliseconds(waitMs));
    } catch (const CWritersTurn::CBusy&) {
      throw EngineError(nullptr, SQLITE_BUSY);
    }
  }

  void YieldTheTurnIfAwaited() {
    try {
      m_turn->YieldIfAwaited(std::chrono::milliseconds(BusyTimeoutMs()));
    } catch (const CWritersTurn::CBusy&) {
      // The turn went to another writer and did not come back in time: this
      // connection may write no more.
      m_db.reset();
      m_turn.reset();
      throw EngineError(nullptr, SQLITE_BUSY);
    }
  }

  bool ReadsRunning() const {
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(m_db.get(), nullptr); stmt; stmt = sqlite3_next_stmt(m_db.get(), stmt))
      if (sqlite3_stmt_busy(stmt)) return true;
    return false;
  }

  // The engine's count of the changes other connections committed to the file.
  std::int64_t DataVersion() {
    sqlite3_stmt* raw = nullptr;
    Check(m_db.get(), sqlite3_prepare_v2(m_db.get(), "PRAGMA data_version", -1, &raw, nullptr));
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    const int rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) throw EngineError(m_db.get(), rc);
    return sqlite3_column_int64(raw, 0);
  }

  // Declared first, so it is given up last, once the engine let go of the file.
  std::unique_ptr<CWritersTurn> m_turn;
  std::unique_ptr<CEarlyWriteOut> m_writeOut;  // outlives the connection whose changes it counts
  std::unique_ptr<sqlite3, CCloser> m_db;
  bool m_snapshot = false;  // a read-only connection's read, open until it closes
  bool m_exclusive = false;  // opened to write: the writers' turn held, the file taken
  bool m_grouping = false;   // its changes go in groups, the file held only while one is open
  std::int64_t m_dataVersion = 0;  // the change count after this connection's last commit
  bool m_othersWrote = false;      // another program wrote between the last two groups
};

// The file's column types. Text is UTF-8 and dates are ISO-8601 text
// "YYYY-MM-DD HH:MM:SS", so any SQLite tool reads them; the numbered key is
// AUTOINCREMENT, so a deleted number is never given again.
const char* ColumnType(CDbColumnType type) {
  switch (type) {
    case CDbColumnType::NumberedKey: return "INTEGER PRIMARY KEY AUTOINCREMENT";
    case CDbColumnType::Int32:
    case CDbColumnType::Int16: return "INTEGER NOT NULL DEFAULT 0";
    case CDbColumnType::Text: return "TEXT NOT NULL DEFAULT ''";
    case CDbColumnType::DateTime: return "TEXT";
    case CDbColumnType::Bytes: return "BLOB";
  }
  return "";
}

std::string SchemaScript(const std::vector<CDbTable>& tables) {
  return TablesScript(tables, {.quoted = QuotedName, .columnType = ColumnType});
}

}  // namespace

std::unique_ptr<CDbConnection> OpenFileDatabase(const std::string& utf8Path, bool exclusive, bool readOnly) {
  return std::make_unique<CSqliteConnection>(utf8Path, exclusive, readOnly);
}

void CreateFileDatabase(const std::string& utf8Path, const std::vector<CDbTable>& tables) {
  struct stat st {};
  if (::stat(utf8Path.c_str(), &st) == 0)
    throw CDaoException("Kestrane", CString::FromUtf8("Le fichier existe déjà : " + utf8Path));
  // SQLITE_OPEN_EXCLUSIVE is not honoured by the unix VFS, so the check above
  // guards against overwriting; a race with another creator is not a concern
  // for a set-up tool.
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(PlainFileName(utf8Path).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<sqlite3, CCloser> db(raw);
  try {
    Check(raw, rc);
    sqlite3_extended_result_codes(raw, 1);
    Check(raw, sqlite3_exec(raw, ("BEGIN;" + SchemaScript(tables) + "COMMIT;").c_str(), nullptr, nullptr, nullptr));
  } catch (const CDaoException&) {
    db.reset();
    ::unlink(utf8Path.c_str());
    throw;
  }
}

void AddFileTables(const std::string& utf8Path, const std::vector<CDbTable>& tables) {
  CSqliteConnection connection(utf8Path, /*exclusive=*/true, /*readOnly=*/false);
  connection.Begin();
  for (const CDbTable& table : tables)
    if (connection.HoldsTable(table.name))
      throw CDaoException("Kestrane", CString::FromUtf8(std::string("La base contient déjà la table ") + table.name +
                                                         " : rien n'a été créé"));
  connection.Execute(SchemaScript(tables).c_str());
  connection.Commit();
  connection.Close(/*keepWrites=*/true);
}

void RemoveFileDatabase(const std::string& utf8Path) {
  ::unlink(utf8Path.c_str());
  ::unlink((utf8Path + "-journal").c_str());
}
