#include "tools/migrate/SqliteDestination.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "db/Schema.h"
#include "platform/CDao.h"
#include "tools/migrate/KestraneFile.h"
#include "tools/migrate/SqliteLink.h"
#include "tools/migrate/TemporaryFile.h"

namespace migrate {

namespace {

class SqliteFileDestination : public Destination {
 public:
  // m_temporary is computed from m_path, so m_path must stay declared before it. lstat does not
  // follow links, so even a dangling symbolic link at the path counts as existing.
  explicit SqliteFileDestination(std::string path) : m_path(std::move(path)), m_temporary(TemporaryNameFor(m_path)) {
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) == 0) throw MigrationError(Quoted(m_path) + " existe déjà : rien n'est écrasé.");
    RemoveStaleTemporaries(m_path);
  }

  ~SqliteFileDestination() override {
    m_insert.reset();
    m_link.reset();  // closed before its file goes
    if (!m_published && m_created)  // never remove a file someone else left there
      for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((m_temporary + suffix).c_str());
    DisarmInterruptRemoval();
  }

  void Create() override {
    // Armed before the file exists, so that no moment is left where an
    // interruption would leave it behind.
    RemoveOnInterrupt(m_temporary);
    try {
      CreateDatabaseFile(m_temporary);
      m_created = true;
    } catch (const CDaoException& e) {
      throw MigrationError("Impossible de créer " + Quoted(m_path) + " : " + e.GetErrorText().ToUtf8() + ".");
    }
    m_link = std::make_unique<SqliteLink>(m_temporary, "Écriture de " + Quoted(m_path), /*readOnly=*/false);
    m_link->Exec("BEGIN IMMEDIATE");
  }

  void BeginTable(const TableLayout& layout) override {
    m_layout = &layout;
    std::string marks;
    for (size_t i = 0; i < layout.columns.size(); ++i) marks += i ? ", ?" : "?";
    m_insert = m_link->Prepare(std::string("INSERT INTO \"") + layout.name + "\" (" + ColumnList(layout) +
                               ") VALUES (" + marks + ")");
  }

  void AddRow(const Row& row) override {
    for (size_t i = 0; i < row.size(); ++i) Bind(static_cast<int>(i + 1), row[i]);
    if (sqlite3_step(m_insert.get()) != SQLITE_DONE) m_link->Fail();
    sqlite3_reset(m_insert.get());
    sqlite3_clear_bindings(m_insert.get());  // the row's values are gone once this returns
  }

  void EndTable(const TableEnd& end) override {
    m_insert.reset();
    if (!m_layout->numbered) return;
    // AUTOINCREMENT gives max(seq, highest rowid) + 1: seq remembers the
    // numbers of deleted rows, as the source's counter did.
    SqliteStatement update = m_link->Prepare("UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1");
    SqliteStatement insertSeq = m_link->Prepare("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)");
    for (sqlite3_stmt* stmt : {update.get(), insertSeq.get()}) {
      if (sqlite3_bind_text(stmt, 1, m_layout->name, -1, SQLITE_STATIC) != SQLITE_OK ||
          sqlite3_bind_int64(stmt, 2, end.lastNumberGiven) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE)
        m_link->Fail();
      if (sqlite3_changes(m_link->Handle()) > 0) break;
    }
  }

  void Complete() override {
    m_link->Exec("COMMIT");
    m_link.reset();
  }

  void ReadBack(RowSink& sink) override { ReadKestraneFile(m_temporary, m_path, sink); }

  void Publish() override {
    // The name appears at once and whole, and never replaces a file that
    // came into being meanwhile.
    if (::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_path.c_str(), RENAME_NOREPLACE) != 0) {
      const int error = errno;
      const bool unsupported = error == EINVAL || error == ENOSYS;  // a file system without it
      // link fails with EEXIST when the name is taken, so the fallback keeps the promise of not
      // overwriting. It leaves two names for one file, hence the unlink of the temporary one
      // afterwards.
      if (!unsupported || ::link(m_temporary.c_str(), m_path.c_str()) != 0) {
        // errno belongs to link only if link was called; otherwise the code saved from renameat2
        // is the one to report.
        const int linkError = unsupported ? errno : error;
        throw MigrationError(linkError == EEXIST ? Quoted(m_path) + " existe déjà : rien n'est écrasé."
                                                 : "Impossible de nommer " + Quoted(m_path) + " : " +
                                                       std::strerror(linkError) + ".");
      }
      ::unlink(m_temporary.c_str());
    }
    m_published = true;
    DisarmInterruptRemoval();
    SyncFolder();
  }

 private:
  void Bind(int index, const Value& value) const {
    sqlite3_stmt* stmt = m_insert.get();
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
    if (rc != SQLITE_OK) m_link->Fail();
  }

  // Makes the new name survive a crash of the machine right after.
  void SyncFolder() const {
    const size_t slash = m_path.rfind('/');
    // "/a/b.db" gives "/a", "/b.db" gives "/", and a bare "b.db" gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : m_path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file already has its final name here, so a folder that cannot be opened is not reported
    // as a failure.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  }

  std::string m_path;
  std::string m_temporary;
  // While the rows are written: the connection, the table and its INSERT.
  std::unique_ptr<SqliteLink> m_link;
  const TableLayout* m_layout = nullptr;
  SqliteStatement m_insert;
  bool m_created = false;
  bool m_published = false;
};

}  // namespace

std::unique_ptr<Destination> NewFileDestination(const std::string& path) {
  return std::make_unique<SqliteFileDestination>(path);
}

}  // namespace migrate
