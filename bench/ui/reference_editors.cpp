// The cities editor over every French commune (34,969 rows in Villes):
//  - CVilleList::Load with its sort, against a hand-written SELECT of the same
//    rows into a vector plus the same sort (goal: within 1.5x);
//  - the editor ready: Create() until list 1026 holds every line (goal: a
//    median under 150 ms).
//
// Usage: bench_reference_editors [RUNS]   (works in a temp folder)

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "tools/common/Communes.h"
#include "model/Connection.h"
#include "ui/DlgVilles.h"
#include "db/Schema.h"
#include "tests/support/RawDatabase.h"

namespace {

void FillVilles(const std::vector<Commune>& communes) {
  RawDatabase db(kDatabaseFile);
  db.Exec("BEGIN");
  RawStatement ins = db.Prepare("INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES (?1, ?2, ?3)");
  for (const Commune& c : communes) ins.Bind(1, c.name).Bind(2, c.code).Bind(3, c.population).Run();
  db.Exec("COMMIT");
}

// The same rows read the plainest way: one prepared SELECT into plain structs
// (movable, no virtual destructor), names converted to Windows-1252 and sorted
// byte-wise like the store's.
struct PlainVille {
  int nrUnique = 0;
  std::string libelle;  // Windows-1252 bytes
  int commune = 0;
  int habitants = 0;
};

size_t RawLoad() {
  std::vector<PlainVille> villes;
  {
    RawDatabase db(kDatabaseFile, RawDatabase::ReadOnly);
    RawStatement select = db.Prepare("SELECT NrUnique, Libelle, Commune, NbHabitantsInsee FROM Villes");
    sqlite3_stmt* sel = select.Handle();
    while (sqlite3_step(sel) == SQLITE_ROW) {
      PlainVille v;
      v.nrUnique = sqlite3_column_int(sel, 0);
      v.libelle = CString::FromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sel, 1))).Ansi();
      v.commune = sqlite3_column_int(sel, 2);
      v.habitants = sqlite3_column_int(sel, 3);
      villes.push_back(std::move(v));
    }
  }  // statement and connection closed before the sort, as the store closes its own
  // std::string compares as unsigned bytes, as CString does.
  std::sort(villes.begin(), villes.end(), [](const PlainVille& a, const PlainVille& b) { return a.libelle < b.libelle; });
  return villes.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

  const std::vector<Commune> communes = ReadCommunes(KESTRANE_DATA_DIR "/communes.csv");
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  CreateDatabaseFile(kDatabaseFile);
  FillVilles(communes);
  const int rows = static_cast<int>(communes.size());
  std::printf("%d cities, median of %d runs\n", rows, runs);

  int loaded = 0;
  const double load = MedianMs(runs, [&] {
    CVilleList villes;
    villes.Load();
    loaded = villes.GetSize();
  });
  size_t raw = 0;
  const double baseline = MedianMs(runs, [&] { raw = RawLoad(); });
  if (loaded != rows || raw != communes.size()) {
    std::printf("row count mismatch: store %d, raw %zu, expected %d\n", loaded, raw, rows);
    return 1;
  }
  Report("CVilleList::Load + sort", load, baseline, 1.5);

  int lines = 0;
  const double ready = MedianMs(runs, [&] {
    CDlgVilles dlg;
    dlg.Create();
    lines = dlg.findChild<QListWidget*>(QStringLiteral("1026"))->count();
  });
  if (lines != rows) {
    std::printf("the list holds %d lines, expected %d\n", lines, rows);
    return 1;
  }
  std::printf("%-44s %10.3f ms   (goal < 150 ms) %s\n", "cities editor ready (Create, list filled)", ready,
              ready < 150.0 ? "OK" : "MISSED");
  return 0;
}
