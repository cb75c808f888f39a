// The question before deleting a city, a station or a target counts what
// refers to it (model/References.h): on 35,000 cities, 10 stations and
// 5 targets with a million tariff periods and a million GRP periods, each
// question must come at once. Times CountReferences for random cities,
// every station and every target, against "instant": 100 ms a question, the
// bound below which a reply feels immediate. The same on a throwaway
// PostgreSQL server.
//
// Usage: bench_references [PERIODS] [--file | --server]

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

#include "bench/BenchServer.h"
#include "bench/BenchUtil.h"
#include "db/Schema.h"
#include "model/Cible.h"
#include "model/Connection.h"
#include "model/References.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"
#include "tests/support/RawDatabase.h"

namespace {

constexpr int kCities = 35000;
constexpr int kStations = 10;
constexpr int kTargets = 5;
constexpr double kInstantMs = 100;

// Period i: station i % 10, city (i / 10) % 35000, a start date per round.
void FillFile(int periods) {
  // The tables must exist and be empty: the numbers computed below count on NrUnique running from
  // 1 up to kCities, kStations and kTargets.
  RawDatabase db(kDatabaseFile);
  // One transaction spans every insert; without it SQLite would commit each row by itself, which
  // takes far longer over two million rows.
  db.Exec("BEGIN");
  RawStatement city = db.Prepare("INSERT INTO Villes (Libelle) VALUES (?1)");
  for (int v = 0; v < kCities; ++v) city.Bind(1, "Ville " + std::to_string(v)).Run();
  for (int s = 0; s < kStations; ++s) db.Exec("INSERT INTO Stations (Libelle) VALUES ('Station')");
  for (int c = 0; c < kTargets; ++c) db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Cible')");
  const CByteArray grid = PackWeek(CTarif().Grille);
  // The values follow the column order of Tarifs in SchemaTables, so reordering that table breaks
  // this insert. ?2 appears twice because each period starts and ends on the same date.
  RawStatement tarif = db.Prepare("INSERT INTO Tarifs VALUES (?1, ?2, ?2, 335, ?3, ?4)");
  RawStatement grp = db.Prepare("INSERT INTO Grp (NrCible, NrVille, NrStation, DateDebut, \"binary\") VALUES (?5, ?4, ?3, ?2, ?1)");
  for (int i = 0; i < periods; ++i) {
    // 350,000 periods visit each pair of station and city once before the year moves on. Period
    // 350,012 gives station 3, city 2, target 3 and the start 2001-01-01; a million periods reach
    // 2002. The years repeat after 50 such rounds.
    const std::string start = COleDateTime(2000 + (i / (kStations * kCities)) % 50, 1, 1).ToIso();
    const int station = 1 + i % kStations, ville = 1 + (i / kStations) % kCities;
    tarif.BindBlob(1, grid.data(), grid.size()).Bind(2, start).Bind(3, station).Bind(4, ville).Run();
    // The GRP row takes the first 672 bytes of the tariff grid, so that grid must be at least as
    // long.
    grp.BindBlob(1, grid.data(), 672).Bind(2, start).Bind(3, station).Bind(4, ville).Bind(5, 1 + i % kTargets).Run();
  }
  db.Exec("COMMIT");
}

void FillServer(const std::string& conninfo, int periods) {
  RawServer db(conninfo);
  const CByteArray grid = PackWeek(CTarif().Grille);
  // generate_series includes both bounds, hence periods - 1; zero periods give an empty series and
  // no rows. The fragments below repeat the arithmetic of FillFile in SQL, where integer division
  // also truncates, so both engines hold the same keys and dates.
  const std::string n = "generate_series(0, " + std::to_string(periods - 1) + ") AS i";
  const std::string station = "1 + i % " + std::to_string(kStations);
  const std::string ville = "1 + (i / " + std::to_string(kStations) + ") % " + std::to_string(kCities);
  const std::string start = "make_timestamp(2000 + (i / " + std::to_string(kStations * kCities) + ") % 50, 1, 1, 0, 0, 0)";
  db.Exec("INSERT INTO Villes (Libelle) SELECT 'Ville ' || v FROM generate_series(1, " + std::to_string(kCities) + ") AS v");
  db.Exec("INSERT INTO Stations (Libelle) SELECT 'Station' FROM generate_series(1, " + std::to_string(kStations) + ")");
  db.Exec("INSERT INTO Cibles (Libelle) SELECT 'Cible' FROM generate_series(1, " + std::to_string(kTargets) + ")");
  db.Exec("INSERT INTO Tarifs (\"binary\", DateDebut, DateFin, FraisAntenne, NrStation, NrVille) SELECT " +
          ByteaLiteral(grid.data(), grid.size()) + ", " + start + ", " + start + ", 335, " + station + ", " + ville +
          " FROM " + n);
  db.Exec("INSERT INTO Grp (\"binary\", DateDebut, NrStation, NrVille, NrCible) SELECT " +
          ByteaLiteral(grid.data(), 672) + ", " + start + ", " + station + ", " + ville + ", 1 + i % " +
          std::to_string(kTargets) + " FROM " + n);
  // PostgreSQL refuses VACUUM inside a transaction block, so the inserts above can't be wrapped in
  // one that is still open here.
  db.Exec("VACUUM ANALYZE");  // as autovacuum leaves a table soon after a large load
}

// The slowest question of each kind, in milliseconds.
void Measure(const char* engine) {
  // The fixed seed draws the same 50 cities on every run and for both engines, which keeps their
  // figures comparable.
  std::mt19937 rng(7);
  double worstCity = 0, worstStation = 0, worstTarget = 0;
  std::int64_t seen = 0;
  // The type of the record selects which CountReferences is timed. Each question runs once, so a
  // slow first answer counts in full instead of vanishing in a median.
  auto time = [&](auto record, double& worst) {
    CReferences r;
    const double ms = MedianMs(1, [&] { CountReferences(record, r); });
    seen += r.tarifs + r.grps;
    worst = std::max(worst, ms);
  };
  for (int i = 0; i < 50; ++i) {
    CVille v;
    v.NrUnique = 1 + static_cast<int>(rng() % kCities);
    time(v, worstCity);
  }
  for (int s = 1; s <= kStations; ++s) {
    CStation st;
    st.NrUnique = s;
    time(st, worstStation);
  }
  for (int c = 1; c <= kTargets; ++c) {
    CCible cible;
    cible.NrUnique = c;
    time(cible, worstTarget);
  }
  // The total shows that the timed questions found rows; 0 would mean quick answers over nothing.
  std::printf("%s: %lld references counted\n", engine, static_cast<long long>(seen));
  for (const auto& [what, ms] : {std::pair{"city (worst of 50)", worstCity}, std::pair{"station (worst of 10)", worstStation},
                                 std::pair{"target (worst of 5)", worstTarget}})
    std::printf("  %-24s %8.2f ms   goal <= %.0f ms %s\n", what, ms, kInstantMs, ms <= kInstantMs ? "OK" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const BenchEngines engines = ChooseEngines(argc, argv);
  const int periods = argc > 1 ? std::atoi(argv[1]) : 1000000;
  QTemporaryDir dir;
  // kDatabaseFile is opened relative to the current folder, so this must come before the database
  // is created; the folder is deleted with dir.
  QDir::setCurrent(dir.path());
  if (engines.file) {
    CreateDatabaseFile(kDatabaseFile);
    std::printf("file: %d tariff and %d GRP periods...\n", periods, periods);
    FillFile(periods);
    Measure("file");
  }
  if (engines.server) {
    try {
      const BenchServer server;
      const CDatabaseName database = server.NewDatabase("bench_references");
      std::printf("server: %d tariff and %d GRP periods...\n", periods, periods);
      FillServer(database.Text(), periods);
      // FillServer connects by its own connection string, while CountReferences is given no
      // database, so the switch must be in place before Measure and last until it returns.
      const ScopedDatabase use(database);
      Measure("server");
    } catch (const std::exception& e) {
      // A server failure ends with status 1, after any file results are already printed. A missed
      // goal changes only the printed word, not the exit status.
      std::fprintf(stderr, "server: %s\n", e.what());
      return 1;
    }
  }
  return 0;
}
