// Operators at work during an import: eight operators, each a process of its
// own with its own connection (as each operator's Kestrane is), save a
// tariff period every 200 ms — a price changed in the editor, "Mémoriser" —
// while the global Euro grid import of 36,000 periods runs. On a database
// file, then on a throwaway PostgreSQL server.
//
// It prints, for the saves made while the import ran, how many failed and
// their median and 99th-percentile latency, and the import's time against the
// same import alone. Goals: no failed save, p99 <= 1 s, the import <= 1.3x
// its time alone. Runs alternate (alone, with operators) to spread the
// machine's noise over both; each run starts from the same fresh database.
//
// Usage: bench_operators [--file | --server] [--runs N]

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "bench/BenchGrid.h"
#include "bench/BenchReferences.h"
#include "bench/BenchServer.h"
#include "bench/BenchUtil.h"
#include "import/ImportCommands.h"
#include "model/Connection.h"
#include "model/Tarif.h"
#include "platform/COleDateTime.h"
#include "platform/Message.h"
#include "tests/support/RawDatabase.h"

namespace {

using CClock = std::chrono::steady_clock;

constexpr int kOperators = 8;
constexpr int kCommunes = 2000;  // x 3 stations x 6 periods = 36,000 periods
constexpr std::chrono::milliseconds kEvery{200};
constexpr std::chrono::milliseconds kWarmUp{1000};
// The operators' station, which the grid does not price: their saves never
// meet the import's rows, only its hold on the database.
constexpr int kOperatorsStation = 4;

double NowMs() { return std::chrono::duration<double, std::milli>(CClock::now().time_since_epoch()).count(); }

struct CSave {
  double startMs;  // on the machine's monotonic clock, shared by every process
  double ms;
  bool ok;
};

// One operator: the period of city index + 1 on the operators' station,
// loaded once, then saved with a new price every kEvery until stop is
// readable. Runs in a child process; its saves go to out.
[[noreturn]] void Operate(int index, int stop, int out) {
  ScopedMessageSink quiet([](const QString&) {});
  CTarifList periods;
  bool loaded = periods.Load(kOperatorsStation, index + 1) && periods.GetSize() == 1;
  CClock::time_point next = CClock::now();
  for (std::uint32_t price = 1;; ++price) {
    next += kEvery;
    const int wait = static_cast<int>(
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(next - CClock::now()).count()));
    struct pollfd fd {stop, POLLIN, 0};
    if (poll(&fd, 1, wait) != 0) break;
    CTarif edited = loaded ? periods[0] : CTarif();
    edited.Grille[2][static_cast<int>(price % kSlots)] = 1000 + price;  // Wednesday
    CSave save{NowMs(), 0, false};
    save.ok = loaded && periods.Modify(edited, 0) && periods.LastOutcome() == CRowOutcome::Written;
    save.ms = NowMs() - save.startMs;
    if (write(out, &save, sizeof save) != static_cast<ssize_t>(sizeof save)) break;
  }
  _exit(0);
}

struct COperators {
  std::vector<pid_t> pids;
  int stop[2] = {-1, -1};
  int saves[2] = {-1, -1};
};

COperators StartOperators() {
  COperators ops;
  if (pipe(ops.stop) != 0 || pipe(ops.saves) != 0) std::abort();
  CDbConnection::CloseIdleSessions();  // a child must not share this process's server session
  for (int i = 0; i < kOperators; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(ops.stop[1]);
      close(ops.saves[0]);
      Operate(i, ops.stop[0], ops.saves[1]);
    }
    ops.pids.push_back(pid);
  }
  close(ops.stop[0]);
  close(ops.saves[1]);
  return ops;
}

std::vector<CSave> StopOperators(COperators& ops) {
  close(ops.stop[1]);
  std::vector<CSave> saves;
  CSave save{};
  while (read(ops.saves[0], &save, sizeof save) == static_cast<ssize_t>(sizeof save)) saves.push_back(save);
  close(ops.saves[0]);
  for (pid_t pid : ops.pids) waitpid(pid, nullptr, 0);
  return saves;
}

// The grid import as the menu runs it; its time, or a negative one when it failed.
double ImportMs() {
  int messages = 0;
  ScopedMessageSink count([&](const QString&) { ++messages; });
  const double start = NowMs();
  const bool ok = ImportGlobalTariffGrid(CFilePath::FromNative("grille.csv"), nullptr);
  const double ms = NowMs() - start;
  return ok ? ms : -ms;
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
  return values[at];
}

struct CRunDatabase {
  std::function<CDatabaseName()> fresh;  // the prepared database, copied anew for each run
};

bool RunEngine(const char* engine, const CRunDatabase& database, int runs) {
  std::vector<double> alone, withOperators, latencies;
  int saves = 0, failed = 0;
  bool importsOk = true;
  for (int run = 0; run < runs; ++run) {
    {
      // The same pause as the operators' warm-up: a fresh copy of a server
      // database is still being written out for a while.
      const ScopedDatabase use(database.fresh());
      std::this_thread::sleep_for(kWarmUp);
      const double ms = ImportMs();
      importsOk = importsOk && ms > 0;
      alone.push_back(std::abs(ms));
    }
    const ScopedDatabase use(database.fresh());
    COperators ops = StartOperators();
    std::this_thread::sleep_for(kWarmUp);
    const double start = NowMs();
    const double ms = ImportMs();
    const double end = NowMs();
    std::this_thread::sleep_for(kEvery);
    importsOk = importsOk && ms > 0;
    withOperators.push_back(std::abs(ms));
    for (const CSave& save : StopOperators(ops)) {
      if (save.startMs + save.ms < start || save.startMs > end) continue;  // not during the import
      ++saves;
      failed += save.ok ? 0 : 1;
      latencies.push_back(save.ms);
    }
  }
  const double aloneMs = Percentile(alone, 0.5), withMs = Percentile(withOperators, 0.5);
  const double p50 = Percentile(latencies, 0.5), p99 = Percentile(latencies, 0.99);
  std::printf("%s: %d runs; imports %s\n", engine, runs, importsOk ? "all succeeded" : "FAILED");
  std::printf("%s: %d saves during the imports, %d failed (goal 0) %s\n", engine, saves, failed,
              failed == 0 ? "OK" : "MISSED");
  std::printf("%s: save latency median %.1f ms, p99 %.1f ms (goal <= 1000) %s\n", engine, p50, p99,
              p99 <= 1000 ? "OK" : "MISSED");
  Report((std::string(engine) + ": import with 8 operators").c_str(), withMs, aloneMs, 1.3);
  return importsOk && failed == 0;
}

// The operators' station, and its one period in each of the first kOperators
// cities, written by the program's own store.
void AddOperatorsPeriods(const CDatabaseName& database, const std::function<void(const std::string&)>& exec) {
  exec("INSERT INTO Stations (Libelle) VALUES ('Bureau')");
  const ScopedDatabase use(database);
  CTarifList periods;
  for (int i = 1; i <= kOperators; ++i) {
    CTarif tarif;
    tarif.NrStation = kOperatorsStation;
    tarif.NrVille = i;
    tarif.DateDebut = COleDateTime(2002, 1, 1, 0, 0, 0);
    if (!periods.Add(tarif)) std::abort();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const BenchEngines engines = ChooseEngines(argc, argv);
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  const std::vector<Commune> communes = MostPopulous(ReadCommunes(KESTRANE_DATA_DIR "/communes.csv"), kCommunes);
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  WriteGridCsv("grille.csv", communes);
  std::printf("%d operators saving every %lld ms during the import of %d communes x 3 stations x %d periods\n",
              kOperators, static_cast<long long>(kEvery.count()), kCommunes, kGridPeriods);
  bool ok = true;

  if (engines.file) {
    const std::string prepared = dir.filePath("prepared.mdb").toStdString();
    CreateDatabaseFile(prepared);
    FillReferences(prepared, communes);
    AddOperatorsPeriods(CDatabaseName::File(prepared), [&](const std::string& sql) { RawDatabase(prepared).Exec(sql); });
    int copies = 0;
    const CRunDatabase database{[&] {
      const QString copy = dir.filePath(QString("run-%1.mdb").arg(++copies));
      QFile::copy(QString::fromStdString(prepared), copy);
      return CDatabaseName::File(copy.toStdString());
    }};
    ok = RunEngine("file", database, runs) && ok;
  }
  if (engines.server) {
    try {
      const BenchServer server;
      const CDatabaseName prepared = server.NewDatabase("bench_prepared");
      FillReferencesOnServer(prepared.Text(), communes);
      AddOperatorsPeriods(prepared, [&](const std::string& sql) { RawServer(prepared.Text()).Exec(sql); });
      CDbConnection::CloseIdleSessions();  // a template database must have no session
      int copies = 0;
      const CRunDatabase database{[&] {
        const std::string name = "bench_run_" + std::to_string(++copies);
        CDbConnection::CloseIdleSessions();
        return server.CopyOf("bench_prepared", name);
      }};
      ok = RunEngine("server", database, runs) && ok;
      CDbConnection::CloseIdleSessions();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "server: %s\n", e.what());
      return 1;
    }
  }
  return ok ? 0 : 1;
}
