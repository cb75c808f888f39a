/*
 * Builds one SQL script as text and runs nothing: tables come out in the order given, each
 * followed by its indexes, then by the dialect's extra statements.
 */
#include "platform/TableScript.h"

std::string TablesScript(const std::vector<CDbTable>& tables, const CTableDialect& dialect) {
  const auto column = [&](const CDbColumn& c) {
    std::string definition = dialect.quoted(c.name);
    definition += ' ';
    definition += dialect.columnType(c.type);
    return definition;
  };
  std::string script;
  for (const CDbTable& table : tables) {
    script += "CREATE TABLE ";
    script += dialect.quoted(table.name);
    script += " (";
    script += CommaSeparated(table.columns, column);
    if (dialect.rowNumberColumn) {
      // CommaSeparated leaves no trailing comma, so "a INTEGER" needs one here; after an empty
      // list it would break the SQL.
      if (!table.columns.empty()) script += ", ";
      script += dialect.rowNumberColumn(table);
    }
    script += ");\n";
    for (const CDbIndex& index : table.indexes) {
      script += "CREATE INDEX ";
      script += dialect.quoted(index.name);
      script += " ON ";
      script += dialect.quoted(table.name);
      script += " (";
      script += CommaSeparated(index.columns, [&](const char* name) { return dialect.quoted(name); });
      script += ");\n";
    }
    // Appended verbatim, so this text must end its own statements before the next CREATE TABLE.
    if (dialect.afterTable) script += dialect.afterTable(table);
  }
  return script;
}
