#pragma once
// Large rate databases for the migration's benchmark, made in seconds, every
// row distinct: a Kestrane database file, and a Jet 4 file grown from the
// fixture of the tests (data/legacy). Both hold mostly week grids, as a
// user's database does: one tariff period and one GRP period after another.

#include <cstdint>
#include <string>
#include <utility>

// A new Kestrane file at path: 35,000 cities, 10 stations, 5 targets, then
// tariff and GRP periods until the file holds at least `bytes`. Returns the
// number of periods of each kind.
std::int64_t MakeKestraneFile(const std::string& path, std::uint64_t bytes);

// A copy of the Jet fixture at path, grown to at least `bytes`: tariff and
// GRP rows copied from the fixture's first of each, each with a grid of its
// own (its first four bytes are the row's number plus 1,000,000, above the
// fixture's values) and a start date of its own, on pages appended to the
// file, with their long-value pages; the tables' page maps and row counts
// say so. (Access's indexes are left as they were: what reads the file row
// by row, as libmdb does, finds every row.) Up to 2.2 GB: the fixture's page
// maps reach no further. Returns the number of tariff and of GRP rows added.
std::pair<std::int64_t, std::int64_t> GrowJetFixture(const std::string& fixture, const std::string& path,
                                                     std::uint64_t bytes);
