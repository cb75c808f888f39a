#include "platform/CDaoDatabase.h"

#include "platform/CDaoException.h"
#include "platform/DbConnection.h"
#include "platform/Message.h"

static_assert(CDaoDatabase::kBusyTimeoutMs == CDbConnection::kBusyTimeoutMs);

// ---------------------------------------------------------------- errors

CDaoException::CDaoException(CString source, CString description, int engineCode)
    : m_strSource(std::move(source)),
      m_strDescription(std::move(description)),
      m_nEngineCode(engineCode),
      m_what(GetErrorText().ToUtf8()) {}

CString CDaoException::GetErrorText() const {
  return CString::Formatted("%s,%s", m_strSource.c_str(), m_strDescription.c_str());
}

void ReportDaoError(const CDaoException& e) { ShowMessage(e.GetErrorText()); }

// ---------------------------------------------------------------- database

CDaoDatabase::CDaoDatabase() = default;

CDaoDatabase::~CDaoDatabase() = default;

void CDaoDatabase::Open(const CString& name, bool bExclusive, bool bReadOnly, const CString& connect) {
  if (IsOpen()) throw CDaoException("Kestrane", "Base de données déjà ouverte");
  if (!connect.IsEmpty()) throw CDaoException("Kestrane", "Chaîne de connexion non prise en charge");
  m_connection = std::make_unique<CDbConnection>(name.ToUtf8(), bExclusive, bReadOnly);
  m_name = name;
  m_readOnly = bReadOnly;
}

void CDaoDatabase::Close() { m_connection.reset(); }

CDbConnection& CDaoDatabase::Connection() const {
  if (!m_connection) throw CDaoException("Kestrane", "Base de données non ouverte");
  return *m_connection;
}

void CDaoDatabase::BeginTrans() {
  if (IsOpen() && m_readOnly) throw CDaoException("Kestrane", "Base de données ouverte en lecture seule");
  Connection().Execute("BEGIN");
}
void CDaoDatabase::CommitTrans() { Connection().Execute("COMMIT"); }
void CDaoDatabase::Rollback() { Connection().Execute("ROLLBACK"); }
bool CDaoDatabase::InTransaction() const { return m_connection && m_connection->InTransaction(); }

// ---------------------------------------------------------------- transaction

CDaoTransaction::CDaoTransaction(CDaoDatabase& database) : m_database(database) { m_database.BeginTrans(); }

CDaoTransaction::~CDaoTransaction() {
  if (!m_open || !m_database.InTransaction()) return;
  try {
    m_database.Rollback();
  } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): closing the connection rolls back as well
  }
}

void CDaoTransaction::Commit() {
  m_database.CommitTrans();
  m_open = false;
}
