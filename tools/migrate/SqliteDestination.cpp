#include "tools/migrate/SqliteDestination.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "db/Schema.h"
#include "platform/CDao.h"
#include "platform/DatabaseFile.h"

namespace migrate {

namespace {

std::string Quoted(const std::string& text) { return "« " + text + " »"; }

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string ColumnList(const TableLayout& layout) {
  std::string list;
  for (const ColumnLayout& column : layout.columns) list += std::string(list.empty() ? "" : ", ") + '"' + column.name + '"';
  return list;
}

class SqliteFileDestination : public Destination {
 public:
  explicit SqliteFileDestination(std::string path)
      : m_path(std::move(path)), m_temporary(m_path + ".kestrane-migrate-" + std::to_string(::getpid())) {
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) == 0) throw MigrationError(Quoted(m_path) + " existe déjà : rien n'est écrasé.");
  }

  ~SqliteFileDestination() override {
    if (m_published || !m_created) return;  // never remove a file someone else left there
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((m_temporary + suffix).c_str());
  }

  void Write(const RateDatabase& data) override {
    try {
      CreateDatabaseFile(m_temporary);
      m_created = true;
    } catch (const CDaoException& e) {
      throw MigrationError("Impossible de créer " + Quoted(m_path) + " : " + e.GetErrorText().ToUtf8() + ".");
    }
    Database db = Open(SQLITE_OPEN_READWRITE);
    Exec(db.get(), "BEGIN IMMEDIATE");
    for (const TableData& table : data.tables) WriteTable(db.get(), table);
    Exec(db.get(), "COMMIT");
  }

  RateDatabase ReadBack() override {
    Database db = Open(SQLITE_OPEN_READONLY);
    RateDatabase data;
    for (const TableLayout& layout : RateTables()) data.tables.push_back(ReadTable(db.get(), layout));
    return data;
  }

  void Publish() override {
    // The name appears at once and whole, and never replaces a file that
    // came into being meanwhile.
    if (::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_path.c_str(), RENAME_NOREPLACE) != 0) {
      const int error = errno;
      const bool unsupported = error == EINVAL || error == ENOSYS;  // a file system without it
      if (!unsupported || ::link(m_temporary.c_str(), m_path.c_str()) != 0) {
        const int linkError = unsupported ? errno : error;
        throw MigrationError(linkError == EEXIST ? Quoted(m_path) + " existe déjà : rien n'est écrasé."
                                                 : "Impossible de nommer " + Quoted(m_path) + " : " +
                                                       std::strerror(linkError) + ".");
      }
      ::unlink(m_temporary.c_str());
    }
    m_published = true;
    SyncFolder();
  }

 private:
  Database Open(int flags) const {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(PlainFileName(m_temporary).c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) Fail(db.get(), rc);
    return db;
  }

  [[noreturn]] void Fail(sqlite3* db) const { Fail(db, sqlite3_errcode(db)); }
  [[noreturn]] void Fail(sqlite3* db, int rc) const {
    throw MigrationError("Écriture de " + Quoted(m_path) + " : " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ".");
  }

  void Exec(sqlite3* db, const char* sql) const {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db);
  }

  Statement Prepare(sqlite3* db, const std::string& sql) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) Fail(db);
    return Statement(stmt);
  }

  void Bind(sqlite3* db, sqlite3_stmt* stmt, int index, const Value& value) const {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) rc = sqlite3_bind_null(stmt, index);
    else if (const auto* n = std::get_if<std::int32_t>(&value)) rc = sqlite3_bind_int64(stmt, index, *n);
    else if (const auto* h = std::get_if<std::int16_t>(&value)) rc = sqlite3_bind_int(stmt, index, *h);  // the signed pattern, as Kestrane writes it
    else if (const auto* text = std::get_if<std::string>(&value))
      rc = sqlite3_bind_text(stmt, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    else if (const auto* date = std::get_if<DateTime>(&value))
      rc = sqlite3_bind_text(stmt, index, date->ToIso().c_str(), -1, SQLITE_TRANSIENT);
    else if (const auto* bytes = std::get_if<Bytes>(&value))
      rc = bytes->empty() ? sqlite3_bind_zeroblob(stmt, index, 0)  // empty, not NULL
                          : sqlite3_bind_blob(stmt, index, bytes->data(), static_cast<int>(bytes->size()), SQLITE_STATIC);
    if (rc != SQLITE_OK) Fail(db);
  }

  void WriteTable(sqlite3* db, const TableData& table) const {
    const TableLayout& layout = *table.layout;
    std::string marks;
    for (size_t i = 0; i < layout.columns.size(); ++i) marks += i ? ", ?" : "?";
    Statement insert = Prepare(db, std::string("INSERT INTO \"") + layout.name + "\" (" + ColumnList(layout) + ") VALUES (" + marks + ")");
    for (const Row& row : table.rows) {
      for (size_t i = 0; i < row.size(); ++i) Bind(db, insert.get(), static_cast<int>(i + 1), row[i]);
      if (sqlite3_step(insert.get()) != SQLITE_DONE) Fail(db);
      sqlite3_reset(insert.get());
    }
    if (!layout.numbered) return;
    // AUTOINCREMENT gives max(seq, highest rowid) + 1: seq remembers the
    // numbers of deleted rows, as the source's counter did.
    Statement update = Prepare(db, "UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1");
    Statement insertSeq = Prepare(db, "INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)");
    for (sqlite3_stmt* stmt : {update.get(), insertSeq.get()}) {
      if (sqlite3_bind_text(stmt, 1, layout.name, -1, SQLITE_STATIC) != SQLITE_OK ||
          sqlite3_bind_int64(stmt, 2, table.lastNumberGiven) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE)
        Fail(db);
      if (sqlite3_changes(db) > 0) break;
    }
  }

  Value ReadValue(sqlite3_stmt* stmt, int i, ColumnKind kind, const TableLayout& layout) const {
    const int type = sqlite3_column_type(stmt, i);
    if (type == SQLITE_NULL) return std::monostate{};
    auto unexpected = [&]() {
      return MigrationError("Relecture de " + Quoted(m_path) + " : valeur inattendue dans la colonne " +
                            Quoted(layout.columns[static_cast<size_t>(i)].name) + " de la table " + Quoted(layout.name) + ".");
    };
    switch (kind) {
      case ColumnKind::Integer32:
      case ColumnKind::Integer16: {
        if (type != SQLITE_INTEGER) throw unexpected();
        const sqlite3_int64 n = sqlite3_column_int64(stmt, i);
        if (kind == ColumnKind::Integer16) {
          if (n < std::numeric_limits<std::int16_t>::min() || n > std::numeric_limits<std::int16_t>::max()) throw unexpected();
          return static_cast<std::int16_t>(n);
        }
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) throw unexpected();
        return static_cast<std::int32_t>(n);
      }
      case ColumnKind::Text:
      case ColumnKind::DateTime: {
        if (type != SQLITE_TEXT) throw unexpected();
        std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                         static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
        if (kind == ColumnKind::Text) return text;
        const std::optional<DateTime> date = DateTime::FromIso(text);
        if (!date) throw unexpected();
        return *date;
      }
      case ColumnKind::Bytes: {
        if (type != SQLITE_BLOB) throw unexpected();
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
        return Bytes(bytes, bytes + (bytes ? sqlite3_column_bytes(stmt, i) : 0));
      }
    }
    throw unexpected();
  }

  TableData ReadTable(sqlite3* db, const TableLayout& layout) const {
    TableData table;
    table.layout = &layout;
    Statement select = Prepare(db, "SELECT " + ColumnList(layout) + " FROM \"" + layout.name + "\" ORDER BY rowid");
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      Row row;
      for (size_t i = 0; i < layout.columns.size(); ++i)
        row.push_back(ReadValue(select.get(), static_cast<int>(i), layout.columns[i].kind, layout));
      table.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) Fail(db);
    if (layout.numbered) {
      table.lastNumberGiven = HighestNumber(table);
      table.counterOrigin = CounterOrigin::highestPresent;
      Statement seq = Prepare(db, "SELECT seq FROM sqlite_sequence WHERE name = ?1");
      sqlite3_bind_text(seq.get(), 1, layout.name, -1, SQLITE_STATIC);
      if (sqlite3_step(seq.get()) == SQLITE_ROW) {
        const sqlite3_int64 stored = sqlite3_column_int64(seq.get(), 0);
        if (stored >= table.lastNumberGiven && stored <= std::numeric_limits<std::int32_t>::max()) {
          table.lastNumberGiven = static_cast<std::int32_t>(stored);
          table.counterOrigin = CounterOrigin::storedCounter;
        }
      }
    }
    return table;
  }

  // Makes the new name survive a crash of the machine right after.
  void SyncFolder() const {
    const size_t slash = m_path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : m_path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  }

  std::string m_path;
  std::string m_temporary;
  bool m_created = false;
  bool m_published = false;
};

}  // namespace

std::unique_ptr<Destination> NewFileDestination(const std::string& path) {
  return std::make_unique<SqliteFileDestination>(path);
}

}  // namespace migrate
