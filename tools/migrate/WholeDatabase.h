#pragma once
// A rate database held whole in memory, going to or coming from a row
// stream: for databases known to be small (the fixtures of tests). A
// migration never takes this way: its memory must not grow with its source.

#include "tools/migrate/RateData.h"
#include "tools/migrate/RowStream.h"

namespace migrate {

class Destination;

// Everything source hands, gathered table by table.
RateDatabase Gather(const RowSource& source);
// Hands the rows of data, which must outlive the source returned.
RowSource RowsOf(const RateDatabase& data);

// Writes data into destination: Create, the tables, Complete.
void WriteWhole(Destination& destination, const RateDatabase& data);
// What destination reads back, gathered.
RateDatabase ReadBackWhole(Destination& destination);

}  // namespace migrate
