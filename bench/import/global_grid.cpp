// The global Euro grid import ("Import Tarif": CSV conversion, then loading)
// of a year of tariffs for real communes, against a baseline in the same run:
// the same number of Tarifs rows inserted by one prepared statement in one
// transaction.
//
// Usage: bench_import [--full]
//   default: the 2,000 most populous communes, 3 stations, 365 dates in 6
//            tariff periods = 36,000 periods; goal: within 1.5x of the baseline
//   --full:  all 34,969 communes (629,442 periods); prints time and peak memory

#include <sqlite3.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/BenchUtil.h"
#include "tools/common/Communes.h"
#include "model/Connection.h"
#include "import/GlobalTariffCsv.h"
#include "import/ImportTarifs.h"
#include "platform/Message.h"
#include "db/Schema.h"
#include "model/Tarif.h"
#include "tests/support/RawDatabase.h"

namespace {

constexpr int kDates = 365;
constexpr int kPeriods = 6;

// Stations 1, 2, 3 and the communes as cities 1..n.
void FillReferences(const std::string& path, const std::vector<Commune>& communes) {
  RawDatabase db(path);
  db.Exec("BEGIN");
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Onda 1'), ('Onda 2'), ('Onda 3')");
  RawStatement ins = db.Prepare("INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES (?1, ?2, ?3)");
  for (const Commune& c : communes) ins.Bind(1, c.name).Bind(2, c.code).Bind(3, c.population).Run();
  db.Exec("COMMIT");
}

// A year of dates from 1 January 2002 in six runs of seasonal periods.
std::string GridCsv(const std::vector<Commune>& communes) {
  std::string csv = "Tarifs Ondavera;;;\n4\nA;1,5\nB;1,2\nC;0,8\nD;2\n;;\n;;\n48\n30\n";
  const char codes[] = "ABCD";
  for (int t = 0; t < kSlots; ++t) {
    std::string line;
    for (int i = 0; i < 21; ++i) line += codes[(t + i) % 4];
    csv += line + "\n";
  }
  csv += ";;\n6\nP0;1\nP1;1,1\nP2;1,25\nP3;0,9\nP4;1,4\nP5;0,75\n;;\n" + std::to_string(kDates) + "\n";
  COleDateTime day(2002, 1, 1);
  for (int d = 0; d < kDates; ++d) {
    const int dayOfYear = d;  // 2002 is not a leap year
    static const int monthStart[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    int month = 0;
    while (dayOfYear >= monthStart[month + 1]) ++month;
    char line[64];
    std::snprintf(line, sizeof line, "%02d/%02d/2002;P%d\n", dayOfYear - monthStart[month] + 1, month + 1,
                  d * kPeriods / kDates);
    csv += line;
  }
  csv += ";;\n" + std::to_string(communes.size()) + "\n";
  for (size_t i = 0; i < communes.size(); ++i)
    csv += std::to_string(i + 1) + ";" + CString::FromUtf8(communes[i].name).Ansi() + ";" + std::to_string(10 + i % 90) +
           ";" + std::to_string(20 + i % 50) + ";" + std::to_string(5 + i % 30) + "\n";
  return csv;
}

// The baseline: as many rows, one statement, one transaction, nothing else.
double BaselineMs(const std::string& path, long long rows) {
  CreateDatabaseFile(path);
  RawDatabase raw(path);
  sqlite3* db = raw.Handle();
  CTarif tarif;
  const CByteArray grid = PackWeek(tarif.Grille);
  const double ms = MedianMs(1, [&] {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Tarifs VALUES (?1, ?2, '2024-01-01 00:00:00', 335, ?3, ?4)", -1, &ins, nullptr);
    for (long long i = 0; i < rows; ++i) {
      const std::string start = COleDateTime(2002, 1 + static_cast<int>(i % kPeriods), 1).ToIso();
      sqlite3_bind_blob(ins, 1, grid.data(), static_cast<int>(grid.size()), SQLITE_STATIC);
      sqlite3_bind_text(ins, 2, start.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 3, 1 + static_cast<int>(i % 3));
      sqlite3_bind_int(ins, 4, 1 + static_cast<int>(i / (3 * kPeriods)));
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  });
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
  std::vector<Commune> communes = ReadCommunes(KESTRANE_DATA_DIR "/communes.csv");
  if (!full) communes = MostPopulous(std::move(communes), 2000);
  const long long periods = 3LL * static_cast<long long>(communes.size()) * kPeriods;

  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  CreateDatabaseFile(kDatabaseFile);
  FillReferences(kDatabaseFile, communes);
  {
    std::FILE* f = std::fopen("grille.csv", "wb");
    const std::string csv = GridCsv(communes);
    std::fwrite(csv.data(), 1, csv.size(), f);
    std::fclose(f);
  }
  std::printf("%zu communes x 3 stations x %d periods = %lld periods\n", communes.size(), kPeriods, periods);

  int messages = 0;
  bool ok = false;
  // The two stages of ImportGlobalTariffGrid, timed apart.
  ScopedMessageSink quiet([&](const QString&) { ++messages; });
  CFilePath transferPath;
  const double convertMs =
      MedianMs(1, [&] { ok = ConvertGlobalTariffCsv(CFilePath::FromNative("grille.csv"), transferPath, nullptr); });
  const double loadMs = MedianMs(1, [&] { ok = ok && CImportTarifs().ImportGlobalTransferFile(transferPath, nullptr); });
  const double ours = convertMs + loadMs;
  std::printf("conversion %.0f ms, loading %.0f ms\n", convertMs, loadMs);
  const long long rows = RawDatabase(kDatabaseFile).QueryInt("SELECT count(*) FROM Tarifs");
  std::printf("import %s, %lld rows written, %d message(s)\n", ok ? "succeeded" : "FAILED", rows, messages);

  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  if (full) {
    std::printf("full grid: %.1f s, peak memory %.1f MB (whole process, communes list included)\n", ours / 1000.0,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return ok ? 0 : 1;
  }
  const double baseline = BaselineMs("baseline.mdb", periods);
  Report("global grid import (convert + load)", ours, baseline, 1.5);
  std::printf("peak memory %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return ok ? 0 : 1;
}
