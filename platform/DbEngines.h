#pragma once
// The two engines behind CDbConnection, for DbConnection.cpp, which picks one
// by the database's name, and DbChangeWatch.cpp. Nothing else includes this.

#include <memory>
#include <string>
#include <vector>

#include "platform/DbConnection.h"

class CDbChangeWatch;

// A database file (SqliteConnection.cpp).
std::unique_ptr<CDbConnection> OpenFileDatabase(const std::string& utf8Path, bool exclusive, bool readOnly);
void CreateFileDatabase(const std::string& utf8Path, const std::vector<CDbTable>& tables);
void AddFileTables(const std::string& utf8Path, const std::vector<CDbTable>& tables);
void RemoveFileDatabase(const std::string& utf8Path);
// Its change counter, on a kept connection (SqliteWatch.cpp).
std::unique_ptr<CDbChangeWatch> WatchFileDatabase(const std::string& utf8Path);

// A database on a PostgreSQL server (PgConnection.cpp; its tables: PgTables.cpp;
// the idle session: PgSessionCache.cpp); conninfo goes to libpq as is.
std::unique_ptr<CDbConnection> OpenServerDatabase(const std::string& conninfo, bool exclusive, bool readOnly);
void CreateServerDatabase(const std::string& conninfo, const std::vector<CDbTable>& tables);
std::string ServerTablesStatements(const std::vector<CDbTable>& tables);
void RemoveServerDatabase(const std::string& conninfo, const std::vector<CDbTable>& tables);
void CloseIdleServerSessions();
std::string ServerStampingTriggerName(const CDbTable& table);

// Rights: on the server (PgRights.cpp), the group roles and the login's
// privileges; on a file (FileRights.cpp), the file system's permissions.
CDbRights ServerRights(const std::string& conninfo, const std::vector<CDbTable>& tables);
// The statements that make the group roles and grant them on tables, for the
// scripts that create tables (inside their transaction).
std::string ServerRolesStatements(const std::vector<CDbTable>& tables);
void GrantServerRoles(const std::string& conninfo, const std::vector<CDbTable>& tables);
CDbRights FileRights(const std::string& utf8Path, const std::vector<CDbTable>& tables);
// A server database's change notices, on a listening session (PgNotifications.cpp).
std::unique_ptr<CDbChangeWatch> WatchServerDatabase(const std::string& conninfo);
