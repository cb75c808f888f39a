#include "tests/support/TestDatabase.h"

#include <sqlite3.h>

#include <QDir>
#include <stdexcept>

#include "db/Schema.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

TestDatabase::TestDatabase(bool createFile) : m_previous(QDir::currentPath()) {
  if (!m_dir.isValid()) throw std::runtime_error("no temporary folder");
  QDir::setCurrent(m_dir.path());
  if (createFile) CreateDatabaseFile(Path());
}

TestDatabase::~TestDatabase() { QDir::setCurrent(m_previous); }

std::string TestDatabase::Folder() const { return m_dir.path().toStdString(); }
std::string TestDatabase::Path() const { return Folder() + "/ondavera.mdb"; }

namespace {
struct Raw {
  sqlite3* db = nullptr;
  explicit Raw(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open test database");
    sqlite3_busy_timeout(db, 2000);
  }
  ~Raw() { sqlite3_close(db); }
};
}  // namespace

void TestDatabase::Exec(const std::string& sql) const {
  Raw raw(Path());
  char* error = nullptr;
  if (sqlite3_exec(raw.db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string text = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error("fixture SQL failed: " + text);
  }
}

std::string TestDatabase::Query(const std::string& sql, int column) const {
  Raw raw(Path());
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(raw.db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("query failed: ") + sqlite3_errmsg(raw.db));
  std::string out;
  if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, column))
    out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  sqlite3_finalize(stmt);
  return out;
}

long long TestDatabase::Count(const std::string& table) const {
  return std::stoll(Query("SELECT count(*) FROM \"" + table + "\""));
}

MessageRecorder::MessageRecorder() : m_sink([this](const QString& text) { messages << text; }) {}
