#pragma once
// Rows on their way from a source to a destination, one at a time: a source
// hands the tables in the order of MigratedTables() to a sink, each row as
// soon as it is read, so that what a migration holds at any moment is a row
// (or a small batch of them), never a table. Whatever the size of the
// source, the memory a migration takes stays the same.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "tools/migrate/RateData.h"

namespace migrate {

// What is known of a table once its last row has been given.
struct TableEnd {
  // The highest number ever given (numbered tables): the next row gets one more.
  std::int32_t lastNumberGiven = 0;
  CounterOrigin counterOrigin = CounterOrigin::none;
  // NULL numbers the source held; they were given as 0, as Kestrane reads them.
  std::size_t nullNumbers = 0;
};

// The end of a numbered table whose highest number present is highest: the
// source's own counter when it has one (stored) that covers every number
// present and fits a number, the highest number present otherwise.
inline TableEnd NumberedTableEnd(std::int32_t highest, std::optional<std::int64_t> stored,
                                 std::size_t nullNumbers = 0) {
  if (stored && *stored >= highest && *stored <= std::numeric_limits<std::int32_t>::max())
    return {static_cast<std::int32_t>(*stored), CounterOrigin::storedCounter, nullNumbers};
  return {highest, CounterOrigin::highestPresent, nullNumbers};
}

// Takes the rows of one table after another: BeginTable, AddRow for each row
// in the source's order, EndTable; once per table. A row is only valid during
// the call: a sink keeps what it needs of it, never the row. Throws
// MigrationError.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void BeginTable(const TableLayout& layout) = 0;
  virtual void AddRow(const Row& row) = 0;
  virtual void EndTable(const TableEnd& end) = 0;
};

// An optional table a source lacks, given as a table without rows.
inline void GiveEmpty(const TableLayout& layout, RowSink& sink) {
  sink.BeginTable(layout);
  sink.EndTable(TableEnd{});
}

// Hands every row of a rate database to a sink, as above. Throws
// MigrationError when the database cannot be read; the sink may have been
// given part of it by then.
using RowSource = std::function<void(RowSink& sink)>;

}  // namespace migrate
