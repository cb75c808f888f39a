/*
 * Creates a database file and fills it with towns, stations and targets, then with tariff and GRP
 * periods in pairs until it is large enough. The inserts share one transaction, which spares a
 * commit per row. A single period counter drives the loop: station, town, start year, target and
 * both grids are derived from it.
 */
#include <cstring>

#include "tests/support/BigSources.h"
#include "db/Schema.h"
#include "tests/support/RawDatabase.h"

namespace {

constexpr int kCities = 35000;
constexpr int kStations = 10;
constexpr int kTargets = 5;

// A week grid of 7 × 48 values of `width` bytes, its first four bytes n.
std::string Grid(std::size_t width, std::uint32_t n) {
  std::string grid(7 * 48 * width, '\0');
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<char>((i * 7 + n) & 0xFF);
  // The fill above repeats when n grows by 256, so n itself is laid over the first bytes to keep
  // the grids distinct.
  std::memcpy(grid.data(), &n, sizeof n);
  return grid;
}

}  // namespace

std::int64_t MakeKestraneFile(const std::string& path, std::uint64_t bytes) {
  CreateDatabaseFile(path);
  RawDatabase db(path);
  db.Exec("PRAGMA synchronous = OFF");
  db.Exec("BEGIN");
  RawStatement city = db.Prepare("INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES (?1, ?2, ?3)");
  for (int v = 1; v <= kCities; ++v) city.Bind(1, "Ville n° " + std::to_string(v)).Bind(2, v).Bind(3, v * 3).Run();
  for (int s = 1; s <= kStations; ++s) db.Exec("INSERT INTO Stations (Libelle) VALUES ('Station " + std::to_string(s) + "')");
  for (int c = 1; c <= kTargets; ++c) db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Cible " + std::to_string(c) + "')");
  db.Exec("INSERT INTO StationVilleInfo VALUES (1, 1, 'contact@radio.example', '01 02 03 04 05')");
  RawStatement tarif = db.Prepare("INSERT INTO Tarifs VALUES (?1, ?2, ?2, 335, ?3, ?4)");
  RawStatement grp = db.Prepare("INSERT INTO Grp (NrCible, NrVille, NrStation, DateDebut, \"binary\") "
                                "VALUES (?5, ?4, ?3, ?2, ?1)");
  std::int64_t periods = 0;
  while (true) {
    for (int i = 0; i < 2000; ++i, ++periods) {
      // The year moves on after 350,000 periods, once every station and town pair has had one:
      // period 349,999 starts in 2000, period 350,000 in 2001.
      const std::string start = std::to_string(2000 + periods / (kStations * kCities) % 50) + "-01-01 00:00:00";
      // Periods 0 to 9 give town 1 to stations 1 to 10; period 10 is back at station 1, with town
      // 2.
      const int station = 1 + static_cast<int>(periods % kStations);
      const int ville = 1 + static_cast<int>(periods / kStations % kCities);
      // Blobs are bound without a copy, so both grids must outlive the Run that reads them.
      const std::string tarifGrid = Grid(4, static_cast<std::uint32_t>(periods));
      const std::string grpGrid = Grid(2, static_cast<std::uint32_t>(periods));
      tarif.BindBlob(1, tarifGrid.data(), tarifGrid.size()).Bind(2, start).Bind(3, station).Bind(4, ville).Run();
      grp.BindBlob(1, grpGrid.data(), grpGrid.size()).Bind(2, start).Bind(3, station).Bind(4, ville)
          .Bind(5, 1 + periods % kTargets).Run();
    }
    // SQLite counts the pages of the open transaction too, so the size is known before the commit.
    const std::uint64_t size = static_cast<std::uint64_t>(db.QueryInt("PRAGMA page_count")) *
                               static_cast<std::uint64_t>(db.QueryInt("PRAGMA page_size"));
    if (size >= bytes) break;
  }
  db.Exec("COMMIT");
  return periods;
}
