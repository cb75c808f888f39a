/*
 * Turns a row stream into a RateDatabase held in memory, and back again. Gather runs a source into
 * a Gatherer, which adds a table at BeginTable and fills that last one until EndTable, so
 * BeginTable has to come first. RowsOf replays the tables in the same order, and the Destination
 * helpers are built on these two.
 */
#include "tools/migrate/WholeDatabase.h"

#include "tools/migrate/Destination.h"

namespace migrate {

namespace {

class Gatherer : public RowSink {
 public:
  void BeginTable(const TableLayout& layout) override {
    m_data.tables.emplace_back();
    // Only the address is kept, so the layout must outlive the gathered data.
    m_data.tables.back().layout = &layout;
  }
  void AddRow(const Row& row) override { m_data.tables.back().rows.push_back(row); }
  void EndTable(const TableEnd& end) override {
    TableData& table = m_data.tables.back();
    table.lastNumberGiven = end.lastNumberGiven;
    table.counterOrigin = end.counterOrigin;
    table.nullNumbers = end.nullNumbers;
  }
  RateDatabase Take() { return std::move(m_data); }

 private:
  RateDatabase m_data;
};

}  // namespace

RateDatabase Gather(const RowSource& source) {
  Gatherer gatherer;
  source(gatherer);
  return gatherer.Take();
}

RowSource RowsOf(const RateDatabase& data) {
  return [&data](RowSink& sink) {
    for (const TableData& table : data.tables) {
      sink.BeginTable(*table.layout);
      for (const Row& row : table.rows) sink.AddRow(row);
      sink.EndTable({table.lastNumberGiven, table.counterOrigin, table.nullNumbers});
    }
  };
}

void WriteWhole(Destination& destination, const RateDatabase& data) {
  destination.Create();
  // If a row throws, Complete is not reached.
  RowsOf(data)(destination);
  destination.Complete();
}

RateDatabase ReadBackWhole(Destination& destination) {
  return Gather([&destination](RowSink& sink) { destination.ReadBack(sink); });
}

}  // namespace migrate
