// Find-first on a 1,000,000-row Tarifs table by its three-column filter,
// through the recordset (parse the filter, run the indexed statement, load the
// row's fields), against the same lookup as a statement prepared by hand in
// the engine's own C API, over the same kind of connection: on a database
// file, then on a throwaway PostgreSQL server (one round trip a lookup on
// both sides there).
//
// Usage: bench_find_first [ROWS] [--file | --server]

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <tuple>

#include "bench/BenchServer.h"
#include "bench/BenchUtil.h"
#include "db/Schema.h"
#include "model/Connection.h"
#include "model/Tarif.h"
#include "platform/DaoFilter.h"
#include "tests/support/RawDatabase.h"

namespace {

constexpr int kCities = 1000;
constexpr int kStations = 10;
constexpr int kRuns = 5;

using CKeys = std::vector<std::tuple<int, int, COleDateTime>>;

// Period p of every station and city starts on the first of a month.
COleDateTime StartOf(int period) { return COleDateTime(2000 + period % 50, 1 + period % 12, 1); }

void FillFile(const std::string& path, int rows) {
  RawDatabase db(path);
  db.Exec("BEGIN");
  RawStatement ins = db.Prepare("INSERT INTO Tarifs VALUES (?1, ?2, ?2, 335, ?3, ?4)");
  CTarif t;
  const CByteArray grid = PackWeek(t.Grille);
  for (int i = 0; i < rows; ++i) {
    const int period = i / (kCities * kStations);
    ins.BindBlob(1, grid.data(), grid.size())
        .Bind(2, StartOf(period).ToIso())
        .Bind(3, 1 + i % kStations)
        .Bind(4, 1 + (i / kStations) % kCities)
        .Run();
  }
  db.Exec("COMMIT");
}

// The same rows, made by the server itself; then the statistics a server
// gathers by itself soon after a large load.
void FillServer(const std::string& conninfo, int rows) {
  RawServer db(conninfo);
  CTarif t;
  const CByteArray grid = PackWeek(t.Grille);
  const int perPeriod = kCities * kStations;
  db.Exec("INSERT INTO Tarifs (\"binary\", DateDebut, DateFin, FraisAntenne, NrStation, NrVille) "
          "SELECT " + ByteaLiteral(grid.data(), grid.size()) + ", d, d, 335, 1 + i % " + std::to_string(kStations) +
          ", 1 + (i / " + std::to_string(kStations) + ") % " + std::to_string(kCities) +
          " FROM generate_series(0, " + std::to_string(rows - 1) + ") AS i, LATERAL (SELECT make_timestamp(2000 + "
          "(i / " + std::to_string(perPeriod) + ") % 50, 1 + (i / " + std::to_string(perPeriod) +
          ") % 12, 1, 0, 0, 0) AS d) AS start");
  db.Exec("ANALYZE Tarifs");
}

CKeys RandomKeys(int rows) {
  const int periods = std::max(rows / (kCities * kStations), 1);
  std::mt19937 rng(42);
  CKeys keys;
  for (int i = 0; i < 2000; ++i)
    keys.emplace_back(1 + static_cast<int>(rng() % kStations), 1 + static_cast<int>(rng() % kCities),
                      StartOf(static_cast<int>(rng() % periods)));
  return keys;
}

// The program's own lookups, on one read-only connection.
double OurLookups(const CKeys& keys, int& found) {
  CDaoDatabase db;
  OpenDatabase(db, Access::Read);
  CTblTarifs rs(&db);
  rs.Open();
  found = 0;
  return MedianMs(kRuns, [&] {
    for (const auto& [station, ville, start] : keys) {
      const CString filter = CString::Formatted("NrStation = %d AND NrVille = %d AND DateDebut = %s", station, ville,
                                                DaoDateLiteral(start).c_str());
      found += rs.FindFirst(filter) ? 1 : 0;
    }
  });
}

// The baseline on the file: SQLite's C API on a statement prepared by hand.
double FileBaseline(const CKeys& keys, int& found) {
  RawDatabase raw(kDatabaseFile, RawDatabase::ReadOnly);
  RawStatement lookup = raw.Prepare(
      "SELECT rowid, \"Binary\", DateDebut, DateFin, FraisAntenne, NrStation, NrVille FROM Tarifs "
      "WHERE NrStation = ?1 AND NrVille = ?2 AND DateDebut = ?3 ORDER BY rowid LIMIT 1");
  sqlite3_stmt* q = lookup.Handle();
  found = 0;
  CByteArray sink;
  return MedianMs(kRuns, [&] {
    for (const auto& [station, ville, start] : keys) {
      sqlite3_bind_int(q, 1, station);
      sqlite3_bind_int(q, 2, ville);
      const std::string iso = start.ToIso();
      sqlite3_bind_text(q, 3, iso.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(q) == SQLITE_ROW) {
        const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(q, 1));
        sink.assign(b, b + sqlite3_column_bytes(q, 1));
        ++found;
      }
      sqlite3_reset(q);
    }
  });
}

// The baseline on the server: libpq on a statement prepared by hand, binary
// results, inside one read-only transaction as the recordset's connection.
double ServerBaseline(const std::string& conninfo, const CKeys& keys, int& found) {
  RawServer raw(conninfo);
  PGconn* c = raw.Handle();
  raw.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
  PQclear(PQprepare(c, "lookup",
                    "SELECT rowid, \"binary\", datedebut, datefin, fraisantenne, nrstation, nrville FROM tarifs "
                    "WHERE nrstation = $1 AND nrville = $2 AND datedebut = $3 ORDER BY rowid LIMIT 1",
                    3, nullptr));
  found = 0;
  CByteArray sink;
  return MedianMs(kRuns, [&] {
    for (const auto& [station, ville, start] : keys) {
      const std::string s = std::to_string(station), v = std::to_string(ville), iso = start.ToIso();
      const char* values[] = {s.c_str(), v.c_str(), iso.c_str()};
      PGresult* r = PQexecPrepared(c, "lookup", 3, values, nullptr, nullptr, /*binary results*/ 1);
      if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) {
        const auto* b = reinterpret_cast<const unsigned char*>(PQgetvalue(r, 0, 1));
        sink.assign(b, b + PQgetlength(r, 0, 1));
        ++found;
      }
      PQclear(r);
    }
  });
}

void Compare(const char* engine, const CKeys& keys, double ours, int found, double baseline, int foundRaw,
             double goal) {
  std::printf("%s: %zu lookups per run, %d found (recordset) / %d found (baseline) over %d runs\n", engine,
              keys.size(), found, foundRaw, kRuns);
  Report((std::string("FindFirst, 3-column filter, 2000 lookups, ") + engine).c_str(), ours, baseline, goal);
}

}  // namespace

int main(int argc, char** argv) {
  const BenchEngines engines = ChooseEngines(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const CKeys keys = RandomKeys(rows);
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());

  if (engines.file) {
    CreateDatabaseFile(kDatabaseFile);
    std::printf("file: filling %d rows...\n", rows);
    FillFile(kDatabaseFile, rows);
    int found = 0, foundRaw = 0;
    const double ours = OurLookups(keys, found);
    const double baseline = FileBaseline(keys, foundRaw);
    Compare("file", keys, ours, found, baseline, foundRaw, 1.2);
  }
  if (engines.server) {
    try {
      const BenchServer server;
      const CDatabaseName database = server.NewDatabase("bench_find_first");
      std::printf("server: filling %d rows...\n", rows);
      FillServer(database.Text(), rows);
      const ScopedDatabase use(database);
      int found = 0, foundRaw = 0;
      const double ours = OurLookups(keys, found);
      CDbConnection::CloseIdleSessions();
      const double baseline = ServerBaseline(database.Text(), keys, foundRaw);
      Compare("server", keys, ours, found, baseline, foundRaw, 2.0);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "server: %s\n", e.what());
      return 1;
    }
  }
  return 0;
}
