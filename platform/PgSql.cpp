/*
 * Spells names and counts placeholders by scanning characters, without a parser or a locale: only
 * ASCII letters are folded, so the bytes of an accented UTF-8 letter pass unchanged.
 */
#include "platform/PgSql.h"

#include <algorithm>

std::string FoldedName(std::string_view identifier) {
  std::string name(identifier);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// Built by appending: "\"" + std::string(…) draws a false -Wrestrict from g++ 12.
std::string QuotedName(std::string_view identifier) {
  std::string quoted = "\"";
  quoted += FoldedName(identifier);
  quoted += '"';
  return quoted;
}

int ParameterCount(std::string_view sql) {
  int count = 0;
  bool quoted = false;
  for (size_t i = 0; i < sql.size(); ++i) {
    // A doubled quote inside a literal flips this twice, so the scan stays inside it.
    if (sql[i] == '\'') quoted = !quoted;
    if (quoted || sql[i] != '$') continue;
    int n = 0;
    while (i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') n = n * 10 + (sql[++i] - '0');
    count = std::max(count, n);
  }
  return count;
}
