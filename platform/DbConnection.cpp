// Picks the engine a database's name calls for.

#include <atomic>

#include "platform/CDaoException.h"
#include "platform/DatabaseName.h"
#include "platform/DbEngines.h"

namespace {

void RequireValid(const CDatabaseName& name) {
  if (!name.IsValid()) throw CDaoException("Kestrane", CString::FromUtf8(kUnknownDatabaseMessage));
}

}  // namespace

std::unique_ptr<CDbConnection> CDbConnection::Open(const CDatabaseName& name, bool exclusive, bool readOnly) {
  RequireValid(name);
  return name.IsServer() ? OpenServerDatabase(name.Text(), exclusive, readOnly)
                         : OpenFileDatabase(name.Text(), exclusive, readOnly);
}

void CDbConnection::CreateDatabase(const CDatabaseName& name, const std::vector<CDbTable>& tables) {
  RequireValid(name);
  if (name.IsServer())
    CreateServerDatabase(name.Text(), tables);
  else
    CreateFileDatabase(name.Text(), tables);
}

std::string CDbConnection::ServerTablesScript(const std::vector<CDbTable>& tables) {
  return ServerTablesStatements(tables);
}

CDbRights CDbConnection::Rights(const CDatabaseName& name, const std::vector<CDbTable>& tables) {
  if (!name.IsValid()) return {};
  return name.IsServer() ? ServerRights(name.Text(), tables) : FileRights(name.Text(), tables);
}

void CDbConnection::GrantRoles(const CDatabaseName& name, const std::vector<CDbTable>& tables) {
  RequireValid(name);
  if (!name.IsServer())
    throw CDaoException("Kestrane", CString::FromUtf8("Une base fichier n'a pas de rôles : ses droits sont ceux du fichier"));
  GrantServerRoles(name.Text(), tables);
}

void CDbConnection::AddTables(const CDatabaseName& name, const std::vector<CDbTable>& tables) {
  RequireValid(name);
  // A server database's tables are added to it alike whether it holds others or not.
  if (name.IsServer())
    CreateServerDatabase(name.Text(), tables);
  else
    AddFileTables(name.Text(), tables);
}

bool CDbConnection::HasTable(const CDatabaseName& name, const char* table) {
  const std::unique_ptr<CDbConnection> connection = Open(name, /*exclusive=*/false, /*readOnly=*/true);
  const bool has = connection->HoldsTable(table);
  connection->Close(/*keepWrites=*/false);
  return has;
}

std::string CDbConnection::ServerStampingTriggerName(const CDbTable& table) {
  return ::ServerStampingTriggerName(table);
}

void CDbConnection::RemoveDatabase(const CDatabaseName& name, const std::vector<CDbTable>& tables) {
  RequireValid(name);
  if (name.IsServer())
    RemoveServerDatabase(name.Text(), tables);
  else
    RemoveFileDatabase(name.Text());
}

void CDbConnection::CloseIdleSessions() { CloseIdleServerSessions(); }

namespace {
std::atomic<int> g_busyTimeoutMs{CDbConnection::kBusyTimeoutMs};
}  // namespace

int CDbConnection::BusyTimeoutMs() { return g_busyTimeoutMs.load(); }
int CDbConnection::UseBusyTimeoutMs(int milliseconds) { return g_busyTimeoutMs.exchange(milliseconds); }
