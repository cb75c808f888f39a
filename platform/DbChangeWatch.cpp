// Picks the watch a database's name calls for; what a watch reports.

#include "platform/DbChangeWatch.h"

#include <algorithm>
#include <strings.h>

#include "platform/DatabaseName.h"
#include "platform/DbEngines.h"

namespace {

// The server folds names without quotes to lower case, and a tool may have
// written one either way: a table is a table whatever its case.
bool SameTable(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool CDbChanges::Includes(std::string_view table) const {
  return everyTable || std::any_of(tables.begin(), tables.end(), [&](const std::string& t) { return SameTable(t, table); });
}

void CDbChanges::Merge(const CDbChanges& other) {
  everyTable = everyTable || other.everyTable;
  for (const std::string& table : other.tables)
    if (std::none_of(tables.begin(), tables.end(), [&](const std::string& t) { return SameTable(t, table); }))
      tables.push_back(table);
}

std::unique_ptr<CDbChangeWatch> CDbChangeWatch::Open(const CDatabaseName& name) {
  return name.IsServer() ? WatchServerDatabase(name.Text()) : WatchFileDatabase(name.Text());
}
