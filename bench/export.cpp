// kestrane-export's tariff files against their import: every tariff period of
// a database of the French communes (about 35,000 cities x 3 stations, one
// period each, some 105,000 periods) written out as transfer files, then the
// same files loaded by the import into a fresh database with the same
// reference lists. On a database file; the goal is an export no slower than
// the import of what it wrote.
//
// Usage: bench_export [--communes N]   (default: all communes)

#include <sqlite3.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchReferences.h"
#include "bench/BenchUtil.h"
#include "db/Schema.h"
#include "import/ImportCommands.h"
#include "model/Connection.h"
#include "model/Tarif.h"
#include "platform/CFilePath.h"
#include "platform/Message.h"
#include "tests/support/RawDatabase.h"
#include "tools/common/Communes.h"
#include "import/TransferExport.h"

namespace {

// One period per station and city, each grid different.
void FillTarifs(const std::string& path, int villes) {
  RawDatabase raw(path);
  sqlite3* db = raw.Handle();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO Tarifs (Binary, DateDebut, DateFin, FraisAntenne, NrStation, NrVille) "
                     "VALUES (?1, '2025-09-01 00:00:00', '2025-08-20 00:00:00', 335, ?2, ?3)",
                     -1, &ins, nullptr);
  CTarif tarif;
  for (int ville = 1; ville <= villes; ++ville)
    for (int station = 1; station <= 3; ++station) {
      for (int d = 0; d < kDays; ++d)
        for (int s = 0; s < kSlots; ++s)
          tarif.Grille[d][s] = static_cast<std::uint32_t>(ville * 7 + station * 100 + d * s);
      const CByteArray grid = PackWeek(tarif.Grille);
      sqlite3_bind_blob(ins, 1, grid.data(), static_cast<int>(grid.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 2, station);
      sqlite3_bind_int(ins, 3, ville);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

double PeakMb() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Commune> communes = ReadCommunes(KESTRANE_DATA_DIR "/communes.csv");
  if (argc == 3 && std::strcmp(argv[1], "--communes") == 0)
    communes = MostPopulous(std::move(communes), static_cast<size_t>(std::atoi(argv[2])));
  const int villes = static_cast<int>(communes.size());

  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  QDir().mkdir(QStringLiteral("sortie"));
  CreateDatabaseFile(kDatabaseFile);
  FillReferences(kDatabaseFile, communes);
  FillTarifs(kDatabaseFile, villes);
  std::printf("%d cities x 3 stations = %d tariff periods\n", villes, 3 * villes);

  CExportOutcome outcome;
  const double exportMs = MedianMs(1, [&] {
    outcome = ExportTransferFiles(CTransferKind::Tarifs, QStringLiteral("sortie"), {}, false);
  });
  std::printf("export: %d files, %lld periods, %s\n", outcome.files, static_cast<long long>(outcome.periods),
              outcome.ok ? "succeeded" : outcome.message.toUtf8().constData());
  const double exportPeakMb = PeakMb();

  QDir().mkdir(QStringLiteral("import"));
  const std::string fresh = "import/" + std::string(kDatabaseFile);
  CreateDatabaseFile(fresh);
  FillReferences(fresh, communes);
  std::vector<CFilePath> paths;
  for (const QString& name : QDir(QStringLiteral("sortie")).entryList(QDir::Files))
    paths.push_back(CFilePath::FromQString(QStringLiteral("sortie/") + name));
  int messages = 0;
  bool imported = false;
  const double importMs = MedianMs(1, [&] {
    const ScopedMessageSink quiet([&](const QString&) { ++messages; });
    const ScopedDatabase use(CDatabaseName::File(dir.filePath(QString::fromStdString(fresh)).toStdString()));
    imported = ImportTariffFiles(paths);
  });
  const long long rows = RawDatabase(fresh).QueryInt("SELECT count(*) FROM Tarifs");
  std::printf("import: %lld rows, %s, %d message(s)\n", rows, imported ? "succeeded" : "FAILED", messages);
  Report("export of every tariff period, file", exportMs, importMs, 1.0);
  std::printf("peak memory after the export %.1f MB, at the end %.1f MB (whole process, communes list included)\n",
              exportPeakMb, PeakMb());
  return outcome.ok && imported && rows == 3LL * villes ? 0 : 1;
}
