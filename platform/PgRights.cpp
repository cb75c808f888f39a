// Rights on a PostgreSQL server: the two group roles an administrator makes
// logins members of, granted on the tables when they are created, and what
// the login of a connection may do, asked of the server's privilege
// functions. Everything goes through the server engine's own connections
// (PgConnection.h), tables named as it names them (PgSql.h); only the SQL is
// this unit's.
//
// - kestrane_lecture may read the tables; kestrane_saisie may also add,
//   change and delete rows, and take numbers from the tables' sequences
//   (each table's hidden "rowid" identity, and the numbered keys).
// - Roles belong to the whole cluster, not to one database: a second
//   database finds them made, and two creators may make them at the same
//   moment. Each is made only when missing, and the creator that loses the
//   race takes the other's.
// - A login's rights are the server's privilege checks, roles it belongs to
//   included, so grants written by hand count as well as the two roles.

#include <string>
#include <vector>

#include "platform/CDaoException.h"
#include "platform/DbEngines.h"
#include "platform/PgSql.h"
#include "platform/TableScript.h"

namespace {

// The tables rows are only added to (appendOnly), or the others.
std::vector<CDbTable> Only(const std::vector<CDbTable>& tables, bool appendOnly) {
  std::vector<CDbTable> chosen;
  for (const CDbTable& table : tables)
    if (table.appendOnly == appendOnly) chosen.push_back(table);
  return chosen;
}

std::string TableList(const std::vector<CDbTable>& tables) {
  return CommaSeparated(tables, [](const CDbTable& table) { return QuotedName(table.name); });
}

// The tables as regclass literals, for a condition on pg_class or pg_attribute.
std::string RegclassList(const std::vector<CDbTable>& tables) {
  return CommaSeparated(tables, [](const CDbTable& table) { return Enclosed("'", QuotedName(table.name), "'::regclass"); });
}

// Another creator making the same roles holds them until its whole creation
// commits (tables, indexes, grants): a creator waits at least this long for
// it, whatever wait its session was given.
constexpr const char* kRoleWait = "10s";

std::vector<std::string> RoleStatements(const std::vector<CDbTable>& tables) {
  const std::string reader = CDbConnection::kReaderRole, writer = CDbConnection::kWriterRole;
  std::vector<std::string> statements;
  // Missing: made. Made by another creator between the look and the CREATE:
  // duplicate_object when it had committed, unique_violation when it
  // committed while this one waited for it. A login that may not create
  // roles says which one is missing, and nothing is created.
  statements.push_back(
      "DO $roles$ DECLARE previous text := current_setting('lock_timeout'); role text; BEGIN "
      "PERFORM set_config('lock_timeout', '" + std::string(kRoleWait) + "', true); "
      "FOREACH role IN ARRAY ARRAY['" + reader + "', '" + writer + "'] LOOP "
      "IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = role) THEN "
      "BEGIN EXECUTE format('CREATE ROLE %I NOLOGIN', role); "
      "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
      "WHEN insufficient_privilege THEN RAISE EXCEPTION "
      "'le rôle % n''existe pas et cette connexion ne peut pas le créer (il y faut l''attribut CREATEROLE)', role; "
      "END; END IF; END LOOP; "
      "PERFORM set_config('lock_timeout', previous, true); END $roles$");
  statements.push_back("GRANT SELECT ON " + TableList(tables) + " TO " + reader);
  // A table rows are only added to (the journal of changes) keeps what it
  // was given: its writers may add rows, never change or remove one.
  if (const std::vector<CDbTable> changed = Only(tables, false); !changed.empty())
    statements.push_back("GRANT SELECT, INSERT, UPDATE, DELETE ON " + TableList(changed) + " TO " + writer);
  if (const std::vector<CDbTable> added = Only(tables, true); !added.empty())
    statements.push_back("GRANT SELECT, INSERT ON " + TableList(added) + " TO " + writer);
  // The sequences behind the identity columns have names the server chose.
  statements.push_back(
      "DO $sequences$ DECLARE sequence text; BEGIN FOR sequence IN "
      "SELECT pg_catalog.pg_get_serial_sequence(a.attrelid::regclass::text, a.attname) "
      "FROM pg_catalog.pg_attribute a WHERE a.attrelid IN (" + RegclassList(tables) + ") "
      "AND a.attidentity <> '' AND NOT a.attisdropped LOOP "
      "EXECUTE 'GRANT USAGE ON SEQUENCE ' || sequence || ' TO " + writer + "'; END LOOP; END $sequences$");
  return statements;
}

// The tables as to_regclass calls: null for a table the database lacks.
std::string LookedUp(const std::vector<CDbTable>& tables) {
  const std::string list =
      CommaSeparated(tables, [](const CDbTable& table) { return Enclosed("to_regclass('", QuotedName(table.name), "')"); });
  return list.empty() ? "NULL" : list;
}

// Per table: whether the login may read, add, change and delete its rows
// (only read and add, for a table rows are only added to) and use every
// sequence of its identity columns. has_table_privilege with several
// privileges in one text would answer for any of them, not all.
std::string RightsQuery(const std::vector<CDbTable>& tables) {
  return "SELECT current_user::text, c.relname::text, "
         "has_table_privilege(c.oid, 'SELECT') AND has_table_privilege(c.oid, 'INSERT') AND (c.oid IN (" +
         LookedUp(Only(tables, true)) + ") OR "
         "has_table_privilege(c.oid, 'UPDATE') AND has_table_privilege(c.oid, 'DELETE')) AND NOT EXISTS ("
         "SELECT FROM pg_catalog.pg_attribute a WHERE a.attrelid = c.oid AND a.attidentity <> '' AND NOT a.attisdropped "
         "AND NOT has_sequence_privilege(pg_catalog.pg_get_serial_sequence(c.oid::regclass::text, a.attname), 'USAGE')) "
         "FROM pg_catalog.pg_class c WHERE c.oid IN (" + LookedUp(tables) + ")";
}

}  // namespace

std::string ServerRolesStatements(const std::vector<CDbTable>& tables) {
  std::string script;
  for (const std::string& statement : RoleStatements(tables)) script += statement + ";\n";
  return script;
}

void GrantServerRoles(const std::string& conninfo, const std::vector<CDbTable>& tables) {
  // As a writer: under the writers' lock, so that two grants on one table
  // never meet (the server refuses the second of two concurrent updates of
  // a table's rights).
  const std::unique_ptr<CDbConnection> connection = OpenServerDatabase(conninfo, /*exclusive=*/true, /*readOnly=*/false);
  for (const std::string& statement : RoleStatements(tables)) connection->Execute(statement.c_str());
  connection->Close(/*keepWrites=*/true);
}

CDbRights ServerRights(const std::string& conninfo, const std::vector<CDbTable>& tables) {
  CDbRights rights;
  try {
    const std::unique_ptr<CDbConnection> connection = OpenServerDatabase(conninfo, /*exclusive=*/false, /*readOnly=*/true);
    const CDbStatementPtr query = connection->Prepare(RightsQuery(tables));
    while (query->Step()) {
      rights.login = query->ColumnText(0);
      if (query->ColumnInt64(2) == 0) continue;
      const std::string relname(query->ColumnText(1));
      for (const CDbTable& table : tables)
        if (FoldedName(table.name) == relname) rights.writable.emplace_back(table.name);
    }
    connection->Close(/*keepWrites=*/false);
    // A database without the tables is no Kestrane database yet: what it
    // lacks is for the operations to say.
    rights.known = !rights.login.empty();
  } catch (const CDaoException&) {
    return {};  // unknown: the operation that follows meets the server's message itself
  }
  return rights;
}
