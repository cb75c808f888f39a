/*
 * Gives a test a database of its own, an SQLite file in a temporary folder or a database on the
 * run's PostgreSQL cluster, and makes it the current one until the object goes. Checks read it
 * back through RawDatabase or RawServer, and both engines' results are brought to the same text so
 * that one expectation serves both. The cluster is found or started on first use and shared by the
 * server databases of the process. The recorders at the end collect messages and questions, and
 * answer the latter from a script.
 */
#include "tests/support/TestDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "db/Schema.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/RawServer.h"
#include "tests/support/TestCluster.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace {

// PostgreSQL writes bytea digits in lower case; raising a to f makes them match the digits Hex
// produces for SQLite.
std::string UpperCase(const std::string& hex) {
  std::string upper = hex;
  for (char& c : upper)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace

TestEngine EngineOfThisRun() {
  const char* server = std::getenv("KESTRANE_TEST_SERVER");
  return server && *server ? TestEngine::Server : TestEngine::File;
}

ThrowawayCluster& TestCluster() {
  // Runs once per process; if it throws, the static stays unset and the next call tries again.
  static std::unique_ptr<ThrowawayCluster> cluster = [] {
    const char* server = std::getenv("KESTRANE_TEST_SERVER");
    // Unset, empty or "start" means a cluster of this process's own. Any other value is the path
    // of a file whose first line is the folder of a cluster already running, which is not prepared
    // again here.
    if (server && *server && std::string(server) != "start") {
      std::ifstream in(server);
      std::string folder;
      if (!std::getline(in, folder) || folder.empty())
        throw std::runtime_error(std::string("no throwaway PostgreSQL cluster: ") + server +
                                 " does not name one (its CTest fixture did not start it)");
      return ThrowawayCluster::Adopt(folder);
    }
    std::unique_ptr<ThrowawayCluster> own = ThrowawayCluster::Start();
    PrepareTestCluster(*own);
    return own;
  }();
  return *cluster;
}

TestDatabase::TestDatabase(bool createFile, TestEngine engine)
    : m_engine(engine), m_previous(QDir::currentPath()) {
  if (!m_dir.isValid()) throw std::runtime_error("no temporary folder");
  QDir::setCurrent(m_dir.path());
  if (m_engine == TestEngine::File) {
    if (createFile) CreateDatabaseFile(Path());
  } else {
    static int serial = 0;
    const ThrowawayCluster& cluster = TestCluster();
    // The process id keeps apart test processes sharing a cluster, the serial the databases within
    // one: process 4321 makes kestrane_test_4321_1, then kestrane_test_4321_2.
    m_serverDatabase = "kestrane_test_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
    // Connects to postgres rather than to the template, because PostgreSQL refuses to copy a
    // database that has other sessions. Without createFile the copy is of template0, so it has no
    // tables.
    RawServer(cluster.Conninfo("postgres"))
        .Exec("CREATE DATABASE " + m_serverDatabase + " TEMPLATE " + (createFile ? kTestTemplate : "template0"));
    m_name = CDatabaseName(cluster.Conninfo(m_serverDatabase));
    m_raw = std::make_unique<RawServer>(m_name.Text());
  }
  // Comes last, since on the server the name is known only once the database has been created.
  m_current = std::make_unique<ScopedDatabase>(m_name);
}

TestDatabase::~TestDatabase() {
  m_current.reset();
  // Leaves the temporary folder before m_dir, destroyed after this body, goes.
  QDir::setCurrent(m_previous);
  if (m_engine == TestEngine::Server) {
    // The fixture's own connection is closed before the drop; FORCE then ends sessions still open,
    // which would make a plain DROP DATABASE fail.
    m_raw.reset();
    CDbConnection::CloseIdleSessions();
    // An exception leaving a destructor would end the whole test process.
    try {
      RawServer(TestCluster().Conninfo("postgres")).Exec("DROP DATABASE " + m_serverDatabase + " WITH (FORCE)");
    } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the cluster goes away at the end of the run
    }
  }
}

std::string TestDatabase::Folder() const { return m_dir.path().toStdString(); }
std::string TestDatabase::Path() const { return Folder() + "/ondavera.mdb"; }

// For a file run the variable is removed, not just left alone: a value inherited from the test's
// environment would otherwise reach the program started. The name is then ignored.
QProcessEnvironment TestDatabase::ProgramEnvironment(const CDatabaseName& name) const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (OnServer())
    environment.insert(kDatabaseEnvironmentVariable, QString::fromStdString(name.Text()));
  else
    environment.remove(kDatabaseEnvironmentVariable);
  return environment;
}

// Each call opens the file anew, so no connection of the fixture is left
// holding it while the code under test runs. On the server a connection holds
// nothing between two statements: one serves every check.
void TestDatabase::Exec(const std::string& sql) const {
  if (OnServer())
    m_raw->Exec(sql);
  else
    RawDatabase(Path()).Exec(sql);
}

std::string TestDatabase::Query(const std::string& sql, int column) const {
  return OnServer() ? m_raw->QueryText(sql, column) : RawDatabase(Path()).QueryText(sql, column);
}

long long TestDatabase::Count(const std::string& table) const {
  return std::stoll(Query("SELECT count(*) FROM " + table));
}

// Takes the first column of each row. NULL and empty text both become "", so no row and a single
// NULL row give the same result.
std::string TestDatabase::Joined(const std::string& sql, const char* separator) const {
  std::vector<std::string> values;
  if (OnServer()) {
    for (const auto& row : m_raw->Rows(sql)) values.push_back(row.at(0).value_or(""));
  } else {
    RawDatabase raw(Path());
    RawStatement query = raw.Prepare(sql);
    while (query.Step()) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.Handle(), 0));
      values.push_back(text ? text : "");
    }
  }
  std::string joined;
  for (size_t i = 0; i < values.size(); ++i) joined += (i ? separator : "") + values[i];
  return joined;
}

std::vector<unsigned char> TestDatabase::Bytes(const std::string& sql) const {
  if (OnServer()) return m_raw->QueryBytes(sql);
  RawDatabase raw(Path());
  RawStatement query = raw.Prepare(sql);
  if (!query.Step()) return {};
  const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(query.Handle(), 0));
  // Copied while the statement still lives, as SQLite owns the buffer. A NULL value has length 0
  // and gives an empty vector, as no row does.
  return {bytes, bytes + sqlite3_column_bytes(query.Handle(), 0)};
}

std::string TestDatabase::Hex(const std::string& sql) const {
  static const char kDigits[] = "0123456789ABCDEF";
  std::vector<std::string> rows;
  if (OnServer()) {
    // The server's text form of a bytea: "\x" and its digits.
    for (const auto& row : m_raw->Rows(sql)) rows.push_back(row.at(0) ? UpperCase(row.at(0)->substr(2)) : "");
  } else {
    RawDatabase raw(Path());
    RawStatement query = raw.Prepare(sql);
    while (query.Step()) {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(query.Handle(), 0));
      std::string hex;
      for (int i = 0; i < sqlite3_column_bytes(query.Handle(), 0); ++i) {
        // High half first: 0xA5 gives 10, hence A, then 5.
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
      }
      rows.push_back(hex);
    }
  }
  std::string joined;
  for (size_t i = 0; i < rows.size(); ++i) joined += (i ? "," : "") + rows[i];
  return joined;
}

// Both bounds are included. Dates in this fixed-width form sort as text in date order, so the
// comparison also holds where SQLite stores them as text.
std::string TestDatabase::InYear(const std::string& column, int year) {
  const std::string y = std::to_string(year);
  return column + " BETWEEN '" + y + "-01-01 00:00:00' AND '" + y + "-12-31 23:59:59'";
}

std::string TestDatabase::BytesLiteral(const std::string& hex) const {
  return OnServer() ? "'\\x" + UpperCase(hex) + "'::bytea" : "x'" + UpperCase(hex) + "'";
}

// The condition goes unchanged into either engine's trigger, so it must be valid in both. The
// message stands between single quotes and must contain none. The trigger's fixed name allows one
// call per SQLite database; on the server, one per table.
void TestDatabase::RefuseInserts(const std::string& table, const std::string& condition, const std::string& message,
                                 bool wholeTransaction) const {
  if (OnServer()) {
    Exec("CREATE FUNCTION refuse_" + table + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF " + condition +
         " THEN RAISE EXCEPTION '" + message + "'; END IF; RETURN NEW; END $$; CREATE TRIGGER refuse BEFORE INSERT ON " +
         table + " FOR EACH ROW EXECUTE FUNCTION refuse_" + table + "()");
  } else {
    // ROLLBACK undoes the whole transaction and ends it; ABORT undoes the failed statement and
    // leaves the transaction open. The server branch has no such choice: an exception there makes
    // the transaction refuse further statements until it is rolled back.
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON " + table + " WHEN " + condition + " BEGIN SELECT RAISE(" +
         (wholeTransaction ? "ROLLBACK" : "ABORT") + ", '" + message + "'); END");
  }
}

QString TestDatabase::Source() const { return OnServer() ? "PostgreSQL" : "SQLite"; }

QString TestDatabase::LockedMessage() const {
  return OnServer() ? "PostgreSQL,canceling statement due to lock timeout" : "SQLite,database is locked";
}

// The sink captures this, so the recorder must stay at its address while the sink is in place.
MessageRecorder::MessageRecorder() : m_sink([this](const QString& text) { messages << text; }) {}

QuestionRecorder::QuestionRecorder(QList<CAnswer> scripted)
    : answers(std::move(scripted)), m_sink([this](const QString& text, CAnswer byDefault) {
        questions << text;
        // Scripted answers are used up in order, then the default applies: with one scripted, the
        // second question gets its own default. The question is recorded either way.
        return answers.isEmpty() ? byDefault : answers.takeFirst();
      }) {}
