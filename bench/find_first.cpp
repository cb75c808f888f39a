// Find-first on a 1,000,000-row Tarifs table by its three-column filter,
// through the recordset (parse the filter, run the indexed statement, load the
// row's fields), against the same lookup as a hand-written prepared statement.
//
// Usage: bench_find_first [ROWS]   (creates bench-find-first.mdb in a temp folder)

#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "bench/BenchUtil.h"
#include "model/Connection.h"
#include "platform/DaoFilter.h"
#include "db/Schema.h"
#include "model/Tarif.h"
#include "tests/support/RawDatabase.h"

namespace {

constexpr int kCities = 1000;
constexpr int kStations = 10;

COleDateTime StartOf(int i) { return COleDateTime(2000 + i % 50, 1 + i % 12, 1); }

void Fill(const std::string& path, int rows) {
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

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  CreateDatabaseFile(kDatabaseFile);
  std::printf("filling %d rows...\n", rows);
  Fill(kDatabaseFile, rows);
  const int periods = rows / (kCities * kStations);

  std::mt19937 rng(42);
  std::vector<std::tuple<int, int, COleDateTime>> keys;
  for (int i = 0; i < 2000; ++i)
    keys.emplace_back(1 + static_cast<int>(rng() % kStations), 1 + static_cast<int>(rng() % kCities),
                      StartOf(static_cast<int>(rng() % std::max(periods, 1))));

  // Both sides use one open connection; the lookups are what is measured.
  CDaoDatabase db;
  OpenDatabase(db, Access::Read);
  CTblTarifs rs(&db);
  rs.Open();
  int found = 0;
  const double ours = MedianMs(5, [&] {
    for (const auto& [station, ville, start] : keys) {
      const CString filter = CString::Formatted("NrStation = %d AND NrVille = %d AND DateDebut = %s", station, ville,
                                                DaoDateLiteral(start).c_str());
      found += rs.FindFirst(filter) ? 1 : 0;
    }
  });

  // The baseline: the same lookup through the engine's C API on a statement
  // prepared by hand.
  RawDatabase raw(kDatabaseFile, RawDatabase::ReadOnly);
  RawStatement lookup = raw.Prepare(
      "SELECT rowid, \"Binary\", DateDebut, DateFin, FraisAntenne, NrStation, NrVille FROM Tarifs "
      "WHERE NrStation = ?1 AND NrVille = ?2 AND DateDebut = ?3 ORDER BY rowid LIMIT 1");
  sqlite3_stmt* q = lookup.Handle();
  int foundRaw = 0;
  CByteArray sink;
  const double baseline = MedianMs(5, [&] {
    for (const auto& [station, ville, start] : keys) {
      sqlite3_bind_int(q, 1, station);
      sqlite3_bind_int(q, 2, ville);
      const std::string iso = start.ToIso();
      sqlite3_bind_text(q, 3, iso.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(q) == SQLITE_ROW) {
        const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(q, 1));
        sink.assign(b, b + sqlite3_column_bytes(q, 1));
        ++foundRaw;
      }
      sqlite3_reset(q);
    }
  });

  std::printf("%zu lookups per run, %d found (recordset) / %d found (baseline) over 5 runs\n", keys.size(), found,
              foundRaw);
  Report("FindFirst, 3-column filter, per 2000 lookups", ours, baseline, 1.2);
  return 0;
}
