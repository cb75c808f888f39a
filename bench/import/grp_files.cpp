// The GRP file import ("Import > Grps", kestrane-import grps) of a typical
// delivery: 3,000 GRP files of 4 periods each — 3 stations × 1,000 real
// communes × 1 target — on a database holding all 34,969 communes, through
// ImportGrpFiles, the code behind the menu command and the tool. Against a
// baseline in the same run: the same 12,000 Grp rows inserted by one
// prepared statement in one transaction, their grids ready in memory.
//
// Each side runs several times, alternately, each time on a fresh copy of the
// same database; printed: every run, then the median and the spread (lowest
// and highest) of each side and the ratio of the medians.
//
// Usage: bench_import_grps [RUNS]   (default 5; goal: within 2x of the baseline)

#include <sqlite3.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "db/Schema.h"
#include "import/ImportCommands.h"
#include "model/Connection.h"
#include "model/Grp.h"
#include "platform/Message.h"
#include "tests/support/RawDatabase.h"
#include "tools/common/Communes.h"

namespace {

constexpr int kStations = 3;
constexpr size_t kCommunes = 1000;
constexpr int kPeriods = 4;
const char* const kReference = "reference.mdb";

// One file's periods: its key and, per period, a start date and a week.
struct GrpFile {
  int station = 0, ville = 0;
  std::vector<COleDateTime> starts;
  std::vector<CSemaine<std::uint16_t>> weeks;
};

// An audience week: a breakfast peak, an evening shoulder, low nights,
// scaled by the commune's population and the station's reach.
CSemaine<std::uint16_t> Week(double peak) {
  CSemaine<std::uint16_t> week;
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) {
      const int hour = 5 + s / 2;
      const double share = hour < 7 ? 0.4 : hour < 9 ? 1.0 : hour < 17 ? 0.5 : hour < 19 ? 0.7 : hour < 24 ? 0.2 : 0.05;
      week[static_cast<size_t>(d)][s] = static_cast<std::uint16_t>(std::lround(peak * share * (d < 5 ? 1.0 : 0.75)));
    }
  return week;
}

// Stations 1..3, every commune as a city (numbered in file order), one target.
void CreateReference(const std::vector<Commune>& communes) {
  CreateDatabaseFile(kReference);
  RawDatabase db(kReference);
  db.Exec("BEGIN");
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Onda 1'), ('Onda 2'), ('Onda 3')");
  db.Exec("INSERT INTO Cibles (Libelle) VALUES ('Ensemble 13 ans et +')");
  RawStatement ins = db.Prepare("INSERT INTO Villes (Libelle, Commune, NbHabitantsInsee) VALUES (?1, ?2, ?3)");
  for (const Commune& c : communes) ins.Bind(1, c.name).Bind(2, c.code).Bind(3, c.population).Run();
  db.Exec("COMMIT");
}

// The files: for each station, the 1,000 most populous communes, four
// quarterly periods each.
std::vector<GrpFile> MakeFiles(const std::vector<Commune>& communes) {
  std::vector<size_t> order(communes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return communes[a].population > communes[b].population; });
  order.resize(kCommunes);
  std::vector<GrpFile> files;
  for (int station = 1; station <= kStations; ++station)
    for (size_t i : order) {
      GrpFile f;
      f.station = station;
      f.ville = static_cast<int>(i) + 1;
      const double peak = std::min(30000.0, 2.0 + std::sqrt(communes[i].population) * (1.2 - 0.25 * station));
      for (int p = 0; p < kPeriods; ++p) {
        f.starts.emplace_back(2024, 1 + 3 * p, 1);
        f.weeks.push_back(Week(peak * (1.0 + 0.02 * p)));
      }
      files.push_back(std::move(f));
    }
  return files;
}

// Writes each file as the survey institutes deliver them; returns their paths.
std::vector<CFilePath> WriteFiles(const std::vector<GrpFile>& files) {
  QDir().mkdir(QStringLiteral("files"));
  std::vector<CFilePath> paths;
  for (size_t n = 0; n < files.size(); ++n) {
    const GrpFile& f = files[n];
    std::string text = std::to_string(f.station) + "\r\n" + std::to_string(f.ville) + "\r\n1\r\n" +
                       std::to_string(kPeriods) + "\r\n";
    for (int p = 0; p < kPeriods; ++p) {
      char date[32];
      std::snprintf(date, sizeof date, "\r\n%2d/%2d/%4d\r\n", f.starts[p].GetDay(), f.starts[p].GetMonth(), f.starts[p].GetYear());
      text += date;
      for (const auto& day : f.weeks[p]) {
        for (int s = 0; s < kSlots; ++s) text += std::to_string(day[s]) + (s + 1 < kSlots ? "\t" : "\r\n");
      }
    }
    const std::string path = "files/grp" + std::to_string(n) + ".txt";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    paths.push_back(CFilePath::FromQString(QDir::current().absoluteFilePath(QString::fromStdString(path))));
  }
  return paths;
}

void FreshCopy(const char* to) {
  QFile::remove(QString::fromLatin1(to));
  QFile::copy(QString::fromLatin1(kReference), QString::fromLatin1(to));
}

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Ours: the command's code on ondavera.mdb, messages counted instead of shown.
double ImportMs(const std::vector<CFilePath>& paths, int& messages) {
  FreshCopy(kDatabaseFile);
  ScopedMessageSink quiet([&](const QString&) { ++messages; });
  const auto start = std::chrono::steady_clock::now();
  const bool ok = ImportGrpFiles(paths);
  const double ms = Ms(start);
  if (!ok) std::printf("import FAILED\n");
  return ms;
}

// The baseline: the rows, one statement, one transaction, nothing else.
double BaselineMs(const std::vector<GrpFile>& files, const std::vector<CByteArray>& grids) {
  FreshCopy("baseline.mdb");
  std::vector<std::string> starts;
  for (int p = 0; p < kPeriods; ++p) starts.push_back(files[0].starts[p].ToIso());
  const auto start = std::chrono::steady_clock::now();
  {
    RawDatabase raw("baseline.mdb");
    sqlite3* db = raw.Handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Grp VALUES (?1, ?2, ?3, ?4, ?5)", -1, &ins, nullptr);
    size_t g = 0;
    for (const GrpFile& f : files)
      for (int p = 0; p < kPeriods; ++p, ++g) {
        sqlite3_bind_int(ins, 1, 1);
        sqlite3_bind_int(ins, 2, f.ville);
        sqlite3_bind_int(ins, 3, f.station);
        sqlite3_bind_text(ins, 4, starts[static_cast<size_t>(p)].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_blob(ins, 5, grids[g].data(), static_cast<int>(grids[g].size()), SQLITE_STATIC);
        sqlite3_step(ins);
        sqlite3_reset(ins);
      }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  return Ms(start);
}

// Whether the import wrote what the baseline wrote: the same keys, dates
// and grids (the row counts are compared beside).
bool SameRowsAsBaseline() {
  RawDatabase db(kDatabaseFile);
  db.Exec("ATTACH DATABASE 'baseline.mdb' AS baseline");
  const std::string columns = "SELECT NrCible, NrVille, NrStation, DateDebut, \"Binary\" FROM ";
  return db.QueryInt("SELECT count(*) FROM (" + columns + "main.Grp EXCEPT " + columns + "baseline.Grp)") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::vector<Commune> communes = ReadCommunes(KESTRANE_DATA_DIR "/communes.csv");
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  CreateReference(communes);
  const std::vector<GrpFile> files = MakeFiles(communes);
  const std::vector<CFilePath> paths = WriteFiles(files);
  std::vector<CByteArray> grids;
  for (const GrpFile& f : files)
    for (const auto& week : f.weeks) grids.push_back(PackWeek(week));
  std::printf("%zu communes in the database; %zu GRP files x %d periods = %zu rows\n", communes.size(), files.size(),
              kPeriods, grids.size());

  std::vector<double> ours, baseline;
  bool allOk = true;
  for (int r = 0; r < runs; ++r) {
    int messages = 0;
    ours.push_back(ImportMs(paths, messages));
    const long long rows = RawDatabase(kDatabaseFile).QueryInt("SELECT count(*) FROM Grp");
    baseline.push_back(BaselineMs(files, grids));
    const long long baselineRows = RawDatabase("baseline.mdb").QueryInt("SELECT count(*) FROM Grp");
    const bool ok =
        rows == static_cast<long long>(grids.size()) && baselineRows == rows && messages == 1 && SameRowsAsBaseline();
    allOk = allOk && ok;
    std::printf("run %d: import %8.1f ms (%lld rows, %d message)   baseline %8.1f ms   ratio %.2f%s\n", r + 1, ours.back(),
                rows, messages, baseline.back(), ours.back() / baseline.back(), ok ? "" : "  WRONG RESULT");
  }
  const double ratio = ReportSpreads(ours, baseline);
  std::printf("ratio of medians %.2f (goal <= 2.0) %s\n", ratio, ratio <= 2.0 ? "OK" : "MISSED");
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory %.1f MB (whole process: the communes, the files' grids and the baseline's included)\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  return allOk ? 0 : 1;
}
