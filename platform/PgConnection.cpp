// The server engine's connection: an operation's transactions, one after the
// other, and the writers' lock they take, hand over between groups and let
// go of at the end (see PgConnection.h).

#include "platform/PgConnection.h"

#include <exception>

#include "platform/DbEngines.h"
#include "platform/PgErrors.h"
#include "platform/PgSessionCache.h"
#include "platform/PgSql.h"
#include "platform/PgStatement.h"
#include "platform/PgWritersLock.h"

// Runs work; a server error inside a transaction leaves it failed, to be
// rolled back, and is remembered for a later Commit.
template <class Work>
void CPgConnection::Guarded(Work&& work) {
  if (!m_session) throw CDaoException("Kestrane", "Base de données non ouverte");
  try {
    work();
  } catch (const CDaoException& e) {
    if (m_open) {
      m_failed = true;
      if (!m_firstError) m_firstError = e;
    }
    throw;
  }
}

CPgConnection::CPgConnection(const std::string& conninfo, bool readOnly) : m_readOnly(readOnly) {
  bool reused = false;
  m_session = TakeSession(conninfo, reused);
  try {
    BeginTransaction();
  } catch (const CDaoException&) {
    // A session that waited idle may have been ended by the server
    // meanwhile (a restart): nothing was done yet, so a new one is tried.
    if (!reused || !m_session->Broken()) {
      Abandon();
      throw;
    }
    m_session = CPgSession::Connect(conninfo);
    try {
      BeginTransaction();
    } catch (const CDaoException&) {
      Abandon();
      throw;
    }
  }
}

CPgConnection::~CPgConnection() {
  try {
    if (m_session) Close(std::uncaught_exceptions() == 0);
  } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): a destructor reports nothing; Close did
  }
}

void CPgConnection::Execute(const char* sql) {
  EnsureTransaction();
  m_wrote = true;
  m_session->SendQuery(sql);
  Sync();
}

CDbStatementPtr CPgConnection::Prepare(std::string_view sql) {
  const std::string text(sql);
  std::string name;
  Guarded([&] { name = m_session->PreparedName(text); });
  return std::make_unique<CPgStatement>(*this, std::move(name), ParameterCount(text));
}

void CPgConnection::Begin() {
  if (m_open && !m_wrote && !m_failed) {
    m_group = true;  // nothing written yet: the open transaction becomes the group
    return;
  }
  if (m_open) EndTransaction(/*commit=*/!m_failed && !m_group, CLockAfter::Keep);
  BeginTransaction();
  m_group = true;
}

void CPgConnection::Commit() {
  if (!m_open) return;
  if (m_failed) {
    const CDaoException error = m_firstError ? *m_firstError : CDaoException("PostgreSQL", "transaction annulée");
    EndTransaction(/*commit=*/false, CLockAfter::Keep);
    throw error;
  }
  EndTransaction(/*commit=*/true, CLockAfter::YieldIfAwaited);
}

void CPgConnection::Rollback() {
  if (m_open) EndTransaction(/*commit=*/false, CLockAfter::Keep);
}

void CPgConnection::Close(bool keepWrites) {
  std::optional<CDaoException> error;
  const bool commit = m_open && keepWrites && !m_group && !m_failed;
  try {
    if (m_open) EndTransaction(commit, CLockAfter::Release);
  } catch (const CDaoException& e) {
    // Only a commit that failed lost something. A rollback that could not
    // reach the server has nothing to report: a session that ends (the
    // server stopped, the connection cut) takes its transaction with it.
    if (commit) error = e;
  }
  if (m_session && m_session->HoldsWritersLock()) ReleaseWritersLockQuietly();
  ReturnSession(std::move(m_session));
  if (error) throw *error;
}

bool CPgConnection::HoldsTable(const char* table) {
  CDbStatementPtr found = Prepare("SELECT to_regclass($1) IS NOT NULL");
  found->BindText(1, QuotedName(table));
  return found->Step() && found->ColumnInt64(0) != 0;
}

// Whoever watches the database learns which tables a transaction changed
// from a notice sent inside it (PgNotifications.h): the server delivers it
// at the commit and drops it with a rollback. Once per table and
// transaction; it rides on the pipeline with the writes.
void CPgConnection::NoteTableChanged(std::string_view table) {
  if (m_open && m_notices.Note(table)) Guarded([&] { m_session->SendQuery(ChangeNoticeStatement(table)); });
}

std::int64_t CPgConnection::LastInsertedRowId() {
  Sync();
  return m_session->LastRowId();
}

std::string CPgConnection::NumberedKeyColumn(const std::string& table) {
  const std::string folded = FoldedName(table);
  const auto known = m_session->m_numberedKeys.find(folded);
  if (known != m_session->m_numberedKeys.end()) return known->second;
  CDbStatementPtr columns = Prepare(
      "SELECT attname::text FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass($1) AND attidentity <> '' "
      "AND NOT attisdropped AND attname <> 'rowid'");
  columns->BindText(1, QuotedName(table));
  std::string name = columns->Step() ? std::string(columns->ColumnText(0)) : std::string();
  m_session->m_numberedKeys.emplace(folded, name);
  return name;
}

std::string CPgConnection::Quoted(std::string_view identifier) const { return QuotedName(identifier); }

// Built in two steps: "$" + std::to_string(…) draws a false -Wrestrict from g++ 12.
std::string CPgConnection::Placeholder(int index) const {
  std::string placeholder = "$";
  placeholder += std::to_string(index);
  return placeholder;
}

void CPgConnection::RunForRows(CPgStatement& statement) {
  EnsureTransaction();
  Send(statement, CPgSession::COutcome::Deliver);
  Sync();
}

void CPgConnection::RunWrite(CPgStatement& statement) {
  EnsureTransaction();
  m_wrote = true;
  Send(statement, CPgSession::COutcome::KeepRowId);
  // Inside a group the outcome may wait: a failure is still seen before
  // the group commits, and the group is then undone as a whole.
  if (!m_group || m_session->Unanswered() >= kMaxUnansweredWrites) Sync();
}

void CPgConnection::Send(CPgStatement& statement, CPgSession::COutcome outcome) {
  Guarded([&] { statement.SendOn(*m_session, outcome); });
}

void CPgConnection::Sync() {
  Guarded([&] { m_session->Sync(); });
}

// A writer's transaction takes the writers' lock first, unless its session
// still holds it; a reader's reads one state of the database and can write
// nothing.
void CPgConnection::BeginTransaction() {
  const bool take = !m_readOnly && !m_session->HoldsWritersLock();
  m_session->ApplyLockTimeoutIfChanged();
  if (m_readOnly) {
    m_session->SendQuery("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
  } else {
    m_session->SendQuery("BEGIN");
    if (take) m_session->SendQuery(TakeWritersLock());
  }
  m_open = true;
  m_group = m_wrote = m_failed = false;
  m_firstError.reset();
  m_notices.Forget();
  try {
    m_session->Sync();
  } catch (const CDaoException&) {
    m_failed = true;  // to be rolled back
    throw;
  }
  if (take) m_session->NoteWritersLock(true);
}

// Statements after a commit or a rollback run in a new transaction.
void CPgConnection::EnsureTransaction() {
  if (!m_session) throw CDaoException("Kestrane", "Base de données non ouverte");
  if (!m_open) BeginTransaction();
}

// Commits (what was sent before is checked on the way) or rolls back.
void CPgConnection::EndTransaction(bool commit, CLockAfter after) {
  m_open = m_group = m_wrote = false;
  m_yielded = false;
  const bool failed = m_failed;
  m_failed = false;
  m_firstError.reset();
  if (m_session->Broken()) throw ConnectionError(m_session->Conn());
  if (commit && !failed) {
    // The lock's fate rides in the same round trip as the commit; a failed
    // commit skips it and the lock stays held (Close lets it go).
    const bool holding = m_session->HoldsWritersLock();
    m_session->SendQuery("COMMIT");
    if (holding && after == CLockAfter::Release) m_session->SendQuery(ReleaseWritersLock());
    if (holding && after == CLockAfter::YieldIfAwaited)
      m_session->SendQuery(YieldWritersLockIfAwaited(), CPgSession::COutcome::KeepFlag);
    try {
      m_session->Sync();
    } catch (const CDaoException&) {
      if (m_session->Broken()) throw;
      RollBackQuietly();  // a write sent earlier failed: the COMMIT was skipped
      throw;
    }
    if (holding && after == CLockAfter::Release) m_session->NoteWritersLock(false);
    if (holding && after == CLockAfter::YieldIfAwaited && m_session->Flag()) {
      m_session->NoteWritersLock(false);
      m_yielded = true;
    }
    return;
  }
  RollBackQuietly();
  if (m_session->Broken()) throw ConnectionError(m_session->Conn());
}

// At the operation's end, whatever happened: a session that cannot say it
// let go of the lock is not kept, and its end lets go of it on the server.
void CPgConnection::ReleaseWritersLockQuietly() noexcept {
  try {
    m_session->SendQuery(ReleaseWritersLock());
    m_session->Sync();
    m_session->NoteWritersLock(false);
  } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): the session is not kept (ReturnSession)
  }
}

void CPgConnection::RollBackQuietly() noexcept {
  try {
    m_session->Sync();
  } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): the transaction is undone below
  }
  try {
    m_session->SendQuery("ROLLBACK");
    m_session->Sync();
  } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): a broken session is not kept
  }
}

// After a failed open: undo what began and keep the session if it can serve again.
void CPgConnection::Abandon() noexcept {
  if (m_session && !m_session->Broken()) RollBackQuietly();
  m_open = false;
  ReturnSession(std::move(m_session));
}

std::unique_ptr<CDbConnection> OpenServerDatabase(const std::string& conninfo, bool /*exclusive*/, bool readOnly) {
  return std::make_unique<CPgConnection>(conninfo, readOnly);
}
