#pragma once
// The statements that create tables, as both engines write them: for each
// table "CREATE TABLE name (column type, …);" and per index "CREATE INDEX
// name ON table (column, …);". What differs per engine comes in its dialect.
// For the engines' units (SqliteConnection.cpp, PgTables.cpp, PgRights.cpp) only.

#include <string>
#include <string_view>
#include <vector>

#include "platform/DbConnection.h"

struct CTableDialect {
  // A table's, an index's or a column's name as the engine's SQL writes it.
  std::string (*quoted)(std::string_view name);
  // A column's type and constraints ("INTEGER NOT NULL DEFAULT 0").
  const char* (*columnType)(CDbColumnType type);
  // A column every table gets after its own (the server's row number), or
  // nullptr for none.
  std::string (*rowNumberColumn)(const CDbTable& table) = nullptr;
  // What follows a table's statements (the server's stamping trigger), or
  // nullptr for nothing.
  std::string (*afterTable)(const CDbTable& table) = nullptr;
};

std::string TablesScript(const std::vector<CDbTable>& tables, const CTableDialect& dialect);

// before + text + after, appended: g++ 12's release build warns falsely of a
// copy out of bounds for the literal + string + literal form.
inline std::string Enclosed(const char* before, const std::string& text, const char* after) {
  std::string enclosed = before;
  enclosed += text;
  enclosed += after;
  return enclosed;
}

// "a, b, c": each item as text gives it.
template <class TItems, class TText>
std::string CommaSeparated(const TItems& items, TText text) {
  std::string list;
  for (const auto& item : items) {
    if (!list.empty()) list += ", ";
    list += text(item);
  }
  return list;
}
