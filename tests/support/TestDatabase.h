#pragma once
// A fresh Ondavera database for one test, made the program's database
// (CurrentDatabase) for the test's length, in a private temporary folder that
// becomes the current directory (the file is opened by its bare name), and a
// recorder for the messages the code under test shows.
//
// The database is a file, or a fresh database on the throwaway PostgreSQL
// cluster of the run: the data-layer, store and import suites run once on
// each engine. KESTRANE_TEST_SERVER chooses the server: it names the file in
// which the CTest fixture wrote the cluster's folder, or is "start" for a
// cluster of this process alone. Suites named …OnFile… or …OnServer… hold the
// tests that only make sense on one engine; they pick it themselves.
//
// Checks are written once for both engines: plain SQL that both understand
// (names unquoted, or quoted in lower case such as "binary"; dates written
// 'YYYY-MM-DD HH:MM:SS'), and the functions below where the dialects differ.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/Connection.h"
#include "platform/DbConnection.h"
#include "platform/Message.h"
#include "platform/ScopedOverride.h"

class RawServer;
class ThrowawayCluster;

void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const CString& s, std::ostream* os);
inline void PrintTo(CAnswer answer, std::ostream* os) { *os << (answer == CAnswer::Oui ? "Oui" : "Non"); }

enum class TestEngine { File, Server };

// A writer kept out by another waits up to the busy timeout before it gives
// up: 10 s in the program, as long as an import's group may take on a loaded
// server. A test that holds the database on purpose only needs to see the
// refusal: while it holds it, the code under test waits kShortWaitMs.
inline constexpr int kShortWaitMs = 300;
using ScopedBusyTimeout = CScopedOverride<int, &CDbConnection::UseBusyTimeoutMs>;

// The engine the suites of this run use.
TestEngine EngineOfThisRun();
// The cluster of this run, started or adopted at first use. Throws
// std::runtime_error when no server can be started: the suites then fail.
ThrowawayCluster& TestCluster();

class TestDatabase {
 public:
  // Creates the folder and the database with every table (or, without
  // createFile, no file / an empty server database), and moves into the folder.
  explicit TestDatabase(bool createFile = true, TestEngine engine = EngineOfThisRun());
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  TestEngine Engine() const { return m_engine; }
  bool OnServer() const { return m_engine == TestEngine::Server; }
  // What the program opens: "ondavera.mdb", or the server database's connection string.
  const CDatabaseName& Name() const { return m_name; }
  std::string Path() const;  // full path of ondavera.mdb (the file engine's)
  std::string Folder() const;
  // The environment of a program started on this database (kestrane-import):
  // KESTRANE_DATABASE names the server database, and is unset for the file.
  // On the server, name may name it otherwise (another login's connection).
  QProcessEnvironment ProgramEnvironment() const { return ProgramEnvironment(m_name); }
  QProcessEnvironment ProgramEnvironment(const CDatabaseName& name) const;

  // Runs raw SQL on the database (fixtures and checks), outside the code under test.
  void Exec(const std::string& sql) const;
  // One column (the first by default) of the first row, as text ("" when no row).
  std::string Query(const std::string& sql, int column = 0) const;
  long long Count(const std::string& table) const;
  // The first column of every row, joined by separator.
  std::string Joined(const std::string& sql, const char* separator = ",") const;
  // The first row's first column as bytes (a BLOB, a bytea).
  std::vector<unsigned char> Bytes(const std::string& sql) const;
  // The first column of every row (a BLOB, a bytea) in upper-case
  // hexadecimal, joined by ","; a NULL gives "".
  std::string Hex(const std::string& sql) const;
  // A byte array literal for SQL from its hexadecimal digits.
  std::string BytesLiteral(const std::string& hex) const;
  // A condition on a date column: within that year.
  static std::string InYear(const std::string& column, int year);
  // From now on, inserting into table a row for which condition (on NEW) holds
  // fails with message. wholeTransaction: the failure undoes the whole open
  // transaction, not the statement alone (always so on the server).
  void RefuseInserts(const std::string& table, const std::string& condition, const std::string& message,
                     bool wholeTransaction = false) const;

  // How the engine names itself in its errors, and its message for a
  // database another writer holds.
  QString Source() const;
  QString LockedMessage() const;

 private:
  void ExecOnServer(const std::string& sql) const;

  TestEngine m_engine;
  QTemporaryDir m_dir;
  QString m_previous;
  std::string m_serverDatabase;  // the database's name on the cluster
  CDatabaseName m_name;
  std::unique_ptr<RawServer> m_raw;
  std::unique_ptr<ScopedDatabase> m_current;
};

// Records every message instead of showing it.
class MessageRecorder {
 public:
  MessageRecorder();
  QStringList messages;

 private:
  ScopedMessageSink m_sink;
};

// Records every question and answers it: with the next of answers while
// any are left, then with the question's default answer (Enter's).
class QuestionRecorder {
 public:
  explicit QuestionRecorder(QList<CAnswer> answers = {});
  QStringList questions;
  QList<CAnswer> answers;

 private:
  ScopedQuestionSink m_sink;
};
