#pragma once
// The server engine: CDbConnection over libpq. Its units are the only ones
// of the program that call libpq to reach data (DatabaseName.cpp only asks
// it to read a connection string, PgNotifications.cpp listens for change
// notices):
//   PgConnection    an operation's transactions and the writers' lock (here)
//   PgStatement     a prepared statement: parameters in, rows out
//   PgSession       one connection to the server, pipelined
//   PgSessionCache  the session kept between two operations
//   PgWritersLock   the advisory lock writers keep each other out with
//   PgValues        the server's binary form of the values read
//   PgErrors        the server's failures as CDaoException
//   PgSql           names and parameters as the server spells them
//   PgTables        tables created and removed; the journal's stamping trigger
//   PgRights        the group roles and what a login may do
//
// How the promises of DbConnection.h are kept on a PostgreSQL server:
//  - Each operation (a connection from open to close) is its own
//    transaction, or a series of them when it groups its changes: a group is
//    one transaction, committed by Commit.
//  - Writers keep each other out with the writers' lock (PgWritersLock.h),
//    taken when a writer's first transaction begins and held by its session
//    until the operation ends.
//  - A writer that commits a group (an import) lets go of the lock at that
//    commit only when another writer waits for it, and takes it again for its
//    next group. So two imports take turns, an editor's write during an
//    import waits one group at most, and an import alone keeps the database
//    from its first group to its last: what it knows of the tables stays
//    true (OthersMayHaveWrittenSinceLastGroup).
//  - A reader's transaction is READ ONLY (nothing can be written) and
//    REPEATABLE READ (one state of the database from open to close).
//  - Every table has a hidden "rowid bigint GENERATED ALWAYS AS IDENTITY":
//    the stable row number the recordsets order and seek by; the numbered
//    keys (NrUnique) are identity columns as well, so no number is given
//    twice (PgTables.cpp).
//  - Names are folded to lower case (PgSql.h).
//
// Speed: a process keeps one idle session between operations (a new session
// costs the server a process), every statement is prepared once per session,
// and row writes inside a group are sent on in a pipeline without waiting for
// each outcome; the outcomes are read every kMaxUnansweredWrites writes, and
// before anything that needs an answer.
//
// For the server engine's units (Pg*.cpp) only: everything else opens a
// connection through CDbConnection::Open.

#include <memory>
#include <optional>
#include <string>

#include "platform/CDaoException.h"
#include "platform/DbConnection.h"
#include "platform/PgNotifications.h"
#include "platform/PgSession.h"

class CPgStatement;

class CPgConnection final : public CDbConnection {
 public:
  // Every writer keeps the others out (exclusive or not); a reader keeps
  // nobody out.
  CPgConnection(const std::string& conninfo, bool readOnly);
  ~CPgConnection() override;

  void Execute(const char* sql) override;
  CDbStatementPtr Prepare(std::string_view sql) override;

  void Begin() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return m_open && m_group; }
  void Close(bool keepWrites) override;
  // A waiting writer gets its turn between two groups, when the last commit
  // let go of the writers' lock.
  bool OthersMayHaveWrittenSinceLastGroup() const override { return m_yielded; }

  bool HoldsTable(const char* table) override;
  void NoteTableChanged(std::string_view table) override;
  std::int64_t LastInsertedRowId() override;
  std::string NumberedKeyColumn(const std::string& table) override;

  std::string Quoted(std::string_view identifier) const override;
  std::string Placeholder(int index) const override;
  const char* InsertedRowIdClause() const override { return " RETURNING rowid"; }

  // For the statements: runs one to its rows, or sends a write on.
  void RunForRows(CPgStatement& statement);
  void RunWrite(CPgStatement& statement);

 private:
  // Writes sent on in a group before their outcomes are read.
  static constexpr size_t kMaxUnansweredWrites = 256;

  // What becomes of the writers' lock when a transaction ends well: kept for
  // the operation's next transaction, let go if another writer waits (a
  // group's end), or let go (the operation's end).
  enum class CLockAfter { Keep, YieldIfAwaited, Release };

  void Send(CPgStatement& statement, CPgSession::COutcome outcome);
  void Sync();
  template <class Work>
  void Guarded(Work&& work);
  void BeginTransaction();
  void EnsureTransaction();
  void EndTransaction(bool commit, CLockAfter after);
  void ReleaseWritersLockQuietly() noexcept;
  void RollBackQuietly() noexcept;
  void Abandon() noexcept;

  std::unique_ptr<CPgSession> m_session;
  bool m_readOnly;
  bool m_open = false;     // a transaction is open on the server
  bool m_group = false;    // it is a group begun by Begin
  bool m_wrote = false;    // something was written in it
  bool m_failed = false;   // a statement failed in it: it can only be rolled back
  bool m_yielded = false;  // the last group's commit let another writer in
  std::optional<CDaoException> m_firstError;
  CChangeNotices m_notices;  // the tables the open transaction changed
};
