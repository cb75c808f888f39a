#include "tests/support/TestDatabase.h"

#include <QDir>
#include <stdexcept>

#include "db/Schema.h"
#include "tests/support/RawDatabase.h"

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

// Each call opens the file anew, so no connection of the fixture is left
// holding it while the code under test runs.
void TestDatabase::Exec(const std::string& sql) const { RawDatabase(Path()).Exec(sql); }

std::string TestDatabase::Query(const std::string& sql, int column) const {
  return RawDatabase(Path()).QueryText(sql, column);
}

long long TestDatabase::Count(const std::string& table) const {
  return std::stoll(Query("SELECT count(*) FROM \"" + table + "\""));
}

MessageRecorder::MessageRecorder() : m_sink([this](const QString& text) { messages << text; }) {}
