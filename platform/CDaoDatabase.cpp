/*
 * Forwards the database object's calls to one owned CDbConnection, whose presence is what "open"
 * means, and holds the layer's error text and the transaction guard. Calls that need the engine go
 * through Connection(), which answers a closed database with a CDaoException. The guard begins a
 * group when built and rolls it back when destroyed unless Commit succeeded.
 */
#include "platform/CDaoDatabase.h"

#include "platform/CDaoException.h"
#include "platform/DbConnection.h"
#include "platform/Message.h"

// ---------------------------------------------------------------- errors

CDaoException::CDaoException(CString source, CString description, int engineCode)
    : m_strSource(std::move(source)),
      m_strDescription(std::move(description)),
      m_nEngineCode(engineCode),
      m_what(GetErrorText().ToUtf8()) {}

// The constructor calls this while initialising m_what, which works because source and description
// are declared, and so built, before it.
CString CDaoException::GetErrorText() const {
  return CString::Formatted("%s,%s", m_strSource.c_str(), m_strDescription.c_str());
}

void ReportDaoError(const CDaoException& e) { ShowMessage(e.GetErrorText()); }

// ---------------------------------------------------------------- database

CDaoDatabase::CDaoDatabase() = default;

// A connection destroyed while an exception passes keeps nothing it wrote
// outside a group; otherwise it ends as Close would (see ~CDbConnection).
CDaoDatabase::~CDaoDatabase() = default;

void CDaoDatabase::Open(const CDatabaseName& name, bool bExclusive, bool bReadOnly, const CString& connect) {
  if (IsOpen()) throw CDaoException("Kestrane", "Base de données déjà ouverte");
  if (!connect.IsEmpty()) throw CDaoException("Kestrane", "Chaîne de connexion non prise en charge");
  // If this throws, m_connection stays null and the object still counts as closed.
  m_connection = CDbConnection::Open(name, bExclusive, bReadOnly);
  m_name = name;
  m_readOnly = bReadOnly;
}

int CDaoDatabase::BusyTimeoutMs() { return CDbConnection::BusyTimeoutMs(); }

void CDaoDatabase::Close() {
  // Ownership leaves the member first, so the object is already closed if the engine's Close
  // throws. A second Close finds null and does nothing.
  std::unique_ptr<CDbConnection> connection = std::move(m_connection);
  if (connection) connection->Close(/*keepWrites=*/true);
}

CDbConnection& CDaoDatabase::Connection() const {
  if (!m_connection) throw CDaoException("Kestrane", "Base de données non ouverte");
  return *m_connection;
}

void CDaoDatabase::BeginTrans() {
  // m_readOnly keeps its value after Close, so IsOpen() is tested too: a closed database then gets
  // Connection()'s error.
  if (IsOpen() && m_readOnly) throw CDaoException("Kestrane", "Base de données ouverte en lecture seule");
  Connection().Begin();
}
void CDaoDatabase::CommitTrans() { Connection().Commit(); }
void CDaoDatabase::Rollback() { Connection().Rollback(); }
bool CDaoDatabase::InTransaction() const { return m_connection && m_connection->InTransaction(); }
bool CDaoDatabase::OthersMayHaveWrittenSinceLastGroup() const {
  return Connection().OthersMayHaveWrittenSinceLastGroup();
}

// ---------------------------------------------------------------- transaction

CDaoTransaction::CDaoTransaction(CDaoDatabase& database) : m_database(database) { m_database.BeginTrans(); }

CDaoTransaction::~CDaoTransaction() {
  // The group may already have ended through the database itself, by Close for instance.
  if (!m_open || !m_database.InTransaction()) return;
  try {
    m_database.Rollback();
  } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): closing the connection rolls back as well
  }
}

void CDaoTransaction::Commit() {
  // If this throws, m_open stays true and the destructor still tries to roll back.
  m_database.CommitTrans();
  m_open = false;
}
