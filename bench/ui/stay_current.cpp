// An open cities editor over every French commune (34,969 rows in Villes)
// while other operators save, on the file and on a throwaway server:
//  - another operator adds a city: the time until the open editor lists it
//    (median and longest of RUNS; goal: under 2 s);
//  - an import of 300 files of 200 tariff periods in this process, the
//    editor open: the import's time against the same import with no editor
//    open (on the file, each change has the editor read its cities again);
//  - what such a refresh costs: the cities read again and found unchanged.
//
// Usage: bench_stay_current [--file | --server] [RUNS]   (works in a temp folder)

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchServer.h"
#include "bench/BenchUtil.h"
#include "db/Schema.h"
#include "model/Connection.h"
#include "model/Station.h"
#include "model/Tarif.h"
#include "model/Ville.h"
#include "tests/support/RawDatabase.h"
#include "tools/common/Communes.h"
#include "ui/DlgVilles.h"
#include "ui/StayCurrent.h"

namespace {

using CClock = std::chrono::steady_clock;

double MsSince(CClock::time_point start) {
  return std::chrono::duration<double, std::milli>(CClock::now() - start).count();
}

void FillVilles(const std::vector<Commune>& communes) {
  CBatchWriter<CVilleRows> writer;
  for (const Commune& c : communes) {
    CVille v;
    v.Libelle = CString::FromUtf8(c.name);
    v.Commune = c.code;
    v.NbHabitantsInsee = c.population;
    writer.Write(v);
  }
  writer.Finish();
  CStationList stations;
  CStation station;
  station.Libelle = "Horizon FM";
  stations.Add(station);
}

// kFiles files of 200 periods, each of station 1 in a city that has none
// yet (cities firstVille on), each file its own writer, as an import of
// that many files writes them.
constexpr int kFiles = 300;
double ImportMs(std::int32_t firstVille) {
  const CClock::time_point start = CClock::now();
  for (int group = 0; group < kFiles; ++group) {
    CTarifWriter writer;
    for (int i = 0; i < 200; ++i) {
      CTarif t;
      t.NrStation = 1;
      t.NrVille = firstVille + group;
      const QDate day = QDate(2001, 1, 1).addDays(group * 200 + i);
      t.DateDebut = COleDateTime(day.year(), day.month(), day.day());
      t.FraisAntenne = 335;
      writer.Write(t);
    }
    writer.Finish();
    QCoreApplication::processEvents();  // the editor's turn between two files, as in the program
  }
  return MsSince(start);
}

void Run(const char* engine, const CDatabaseName& database, int runs) {
  const ScopedDatabase use(database);
  double watched = 0;
  ImportMs(1);  // the engine warmed up, the table no longer empty, as for the two measured
  {
    CDlgVilles dlg;
    dlg.Create();
    dlg.show();
    auto* list = dlg.findChild<QListWidget*>(QStringLiteral("1026"));
    std::vector<double> latencies;
    for (int i = 0; i < runs; ++i) {
      QTest::qWait(1000);  // a change that comes alone, as an operator's save does
      const int before = list->count();
      CVilleList other;
      CVille v;
      v.Libelle = CString::Formatted("Zz ville %d", i);
      const CClock::time_point start = CClock::now();
      other.Add(v);
      if (!QTest::qWaitFor([&] { return list->count() == before + 1; }, 5000)) {
        std::printf("%s: the editor never listed the city\n", engine);
        return;
      }
      latencies.push_back(MsSince(start));
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("%-7s another operator's city listed in the open editor: median %6.1f ms, longest %6.1f ms "
                "(goal < 2000 ms) %s\n",
                engine, latencies[latencies.size() / 2], latencies.back(), latencies.back() < 2000 ? "OK" : "MISSED");

    watched = ImportMs(1 + kFiles);
    QTest::qWait(1500);  // the refreshes the last files caused
  }
  const double alone = ImportMs(1 + 2 * kFiles);  // no editor watches
  std::printf("%-7s import of %d files of 200 periods: editor open %7.1f ms, alone %7.1f ms, ratio %.2f\n", engine,
              kFiles, watched, alone, watched / alone);
  // What each refresh of the file costs the cities editor: its lists read
  // again and found unchanged.
  CVilleList shown;
  shown.Load();
  bool same = true;
  const double refresh = MedianMs(runs, [&] {
    CVilleList fresh;
    fresh.Load();
    same = same && SameRows(fresh, shown);
  });
  std::printf("%-7s a refresh that finds the %d cities unchanged: %6.1f ms%s\n", engine, shown.GetSize(), refresh,
              same ? "" : " (they changed!)");
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const BenchEngines engines = ChooseEngines(argc, argv);
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const std::vector<Commune> communes = ReadCommunes(KESTRANE_DATA_DIR "/communes.csv");
  std::printf("%zu cities, %d runs\n", communes.size(), runs);
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  if (engines.file) {
    CreateDatabaseFile(kDatabaseFile);
    const CDatabaseName database{kDatabaseFile};
    const ScopedDatabase use(database);
    FillVilles(communes);
    Run("file", database, runs);
  }
  if (engines.server) {
    const BenchServer server;
    const CDatabaseName database = server.NewDatabase("stay_current");
    const ScopedDatabase use(database);
    FillVilles(communes);
    Run("server", database, runs);
  }
  return 0;
}
