// The file's watch (DbChangeWatch.h): a connection kept open on the file that
// reads the engine's data version a few times a second. The engine changes
// that number for a connection whenever another connection, of this program
// or of another, committed a change to the file since the connection last
// read it; it says nothing of which table changed.
//
// Between two readings the connection holds no lock: it has no transaction
// open, and each reading is a statement of its own, run to its end at once,
// which takes the file's shared lock for the moment of reading its header
// and drops it. A writer is never kept waiting by it, and a file another
// writer holds (an import's exclusive connection) makes a reading fail at
// once rather than wait: the next one tries again, and the number it then
// reads still tells of every commit made meanwhile.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/DatabaseFile.h"
#include "platform/DbChangeWatch.h"
#include "platform/DbEngines.h"

namespace {

// Often enough that a change shows well within two seconds, seldom enough
// that the readings cost nothing beside the program's own work.
constexpr int kReadEveryMs = 250;

class CSqliteChangeWatch final : public CDbChangeWatch {
 public:
  explicit CSqliteChangeWatch(std::string utf8Path) : m_path(std::move(utf8Path)) {
    // The first reading is the one the next are compared with; when the file
    // cannot be read now, whatever the editor loads meanwhile may already be
    // behind by the time it can.
    m_missed = !ReadVersion();
  }

  CWait Wait() const override { return {-1, false, kReadEveryMs}; }

  CDbChanges Poll() override {
    CDbChanges changes;
    const std::optional<std::int64_t> before = m_version;
    if (!ReadVersion()) return changes;
    changes.everyTable = m_missed || (before && *before != *m_version);
    m_missed = false;
    return changes;
  }

 private:
  struct CCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
  };
  struct CFinalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
  };

  // Opens the connection when it has none (the file may have been missing or
  // unreadable), then reads the version into m_version. False when it could
  // not: the file is held by a writer (the connection stays for the next
  // reading), or it cannot be opened or read (the connection is dropped and
  // opened again next time, and what changed meanwhile is unknown).
  bool ReadVersion() {
    if (!m_db && !Connect()) {
      m_missed = true;
      return false;
    }
    const int rc = sqlite3_step(m_versionRead.get());
    const bool read = rc == SQLITE_ROW;
    if (read) m_version = sqlite3_column_int64(m_versionRead.get(), 0);
    // Ends the statement, and with it the read and its lock.
    sqlite3_reset(m_versionRead.get());
    if (read) return true;
    if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) {
      Disconnect();
      m_missed = true;
    }
    return false;
  }

  // Never creates the file. Read-write, as every reader of the program opens
  // it, so that a journal a killed writer left is rolled back before a
  // reading; query_only keeps the connection from writing anything else.
  bool Connect() {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(PlainFileName(m_path).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(db);
    if (rc != SQLITE_OK) {
      Disconnect();
      return false;
    }
    // Never waits for a writer: a reading that finds the file held gives up
    // at once, and the event loop goes on.
    sqlite3_busy_timeout(db, 0);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_exec(db, "PRAGMA query_only = ON", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      Disconnect();
      return false;
    }
    m_versionRead.reset(stmt);
    m_version.reset();  // a new connection counts from its own first reading
    return true;
  }

  void Disconnect() {
    m_versionRead.reset();
    m_db.reset();
    m_version.reset();
  }

  std::string m_path;
  std::unique_ptr<sqlite3, CCloser> m_db;
  std::unique_ptr<sqlite3_stmt, CFinalizer> m_versionRead;  // freed before its connection
  std::optional<std::int64_t> m_version;  // the last reading on this connection
  bool m_missed = false;  // changes may have gone unseen: the next reading reports every table
};

}  // namespace

std::unique_ptr<CDbChangeWatch> WatchFileDatabase(const std::string& utf8Path) {
  return std::make_unique<CSqliteChangeWatch>(utf8Path);
}
