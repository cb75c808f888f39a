// The global Euro grid import ("Import Tarif": CSV conversion, then loading)
// of a year of tariffs for real communes, against a baseline in the same run:
// the same number of Tarifs rows inserted by one prepared statement in one
// transaction over one connection. On a database file, then on a throwaway
// PostgreSQL server.
//
// Usage: bench_import [--full] [--file | --server] [RUNS]
//   default: the 2,000 most populous communes, 3 stations, 365 dates in 6
//            tariff periods = 36,000 periods; goal: within 1.25x of the
//            baseline on the file, 3x on the server. On the file the import
//            and the baseline run RUNS times (default 5) alternately, each
//            run on a new database and with no converted file beside the
//            CSV, as the first import of a grid finds it; printed: every
//            run, then the median and the spread (lowest and highest) of
//            each side and the ratio of the medians.
//   --full:  all 34,969 communes (629,442 periods); prints time and peak memory

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchGrid.h"
#include "bench/BenchServer.h"
#include "bench/BenchReferences.h"
#include "bench/BenchUtil.h"
#include "tools/common/Communes.h"
#include "model/Connection.h"
#include "import/GlobalTariffCsv.h"
#include "import/ImportTarifs.h"
#include "platform/COleDateTime.h"
#include "platform/Message.h"
#include "db/Schema.h"
#include "model/Tarif.h"
#include "tests/support/RawDatabase.h"

namespace {

// The baseline on the file: as many rows, one statement, one transaction,
// nothing else.
double FileBaselineMs(const std::string& path, long long rows) {
  CreateDatabaseFile(path);
  RawDatabase raw(path);
  sqlite3* db = raw.Handle();
  CTarif tarif;
  const CByteArray grid = PackWeek(tarif.Grille);
  return MedianMs(1, [&] {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Tarifs VALUES (?1, ?2, '2024-01-01 00:00:00', 335, ?3, ?4)", -1, &ins, nullptr);
    for (long long i = 0; i < rows; ++i) {
      const std::string start = COleDateTime(2002, 1 + static_cast<int>(i % kGridPeriods), 1).ToIso();
      sqlite3_bind_blob(ins, 1, grid.data(), static_cast<int>(grid.size()), SQLITE_STATIC);
      sqlite3_bind_text(ins, 2, start.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 3, 1 + static_cast<int>(i % 3));
      sqlite3_bind_int(ins, 4, 1 + static_cast<int>(i / (3 * kGridPeriods)));
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  });
}

// The baseline on the server: as many rows, one prepared statement, one
// transaction, over one connection; each row waits for its answer (the plain
// way), or, for comparison, rows are sent on in a pipeline as the program's
// writer does.
double ServerBaselineMs(const std::string& conninfo, long long rows, bool pipelined) {
  RawServer raw(conninfo);
  PGconn* c = raw.Handle();
  CTarif tarif;
  const CByteArray grid = PackWeek(tarif.Grille);
  raw.Exec("TRUNCATE Tarifs");
  PQclear(PQprepare(c, "insert",
                    "INSERT INTO tarifs VALUES ($1, $2, '2024-01-01 00:00:00', 335, $3, $4)", 4, nullptr));
  bool ok = true;
  const double ms = MedianMs(1, [&] {
    raw.Exec("BEGIN");
    if (pipelined) PQenterPipelineMode(c);
    int unanswered = 0;
    auto readAnswers = [&] {
      PQpipelineSync(c);
      for (;;) {
        PGresult* r = PQgetResult(c);
        if (!r) continue;
        const ExecStatusType status = PQresultStatus(r);
        PQclear(r);
        if (status == PGRES_PIPELINE_SYNC) break;
        ok = ok && status == PGRES_COMMAND_OK;
      }
      unanswered = 0;
    };
    for (long long i = 0; i < rows; ++i) {
      const std::string start = COleDateTime(2002, 1 + static_cast<int>(i % kGridPeriods), 1).ToIso();
      const std::string station = std::to_string(1 + i % 3), ville = std::to_string(1 + i / (3 * kGridPeriods));
      const char* values[] = {reinterpret_cast<const char*>(grid.data()), start.c_str(), station.c_str(),
                              ville.c_str()};
      const int lengths[] = {static_cast<int>(grid.size()), 0, 0, 0};
      const int formats[] = {1, 0, 0, 0};
      if (pipelined) {
        PQsendQueryPrepared(c, "insert", 4, values, lengths, formats, 0);
        if (++unanswered == 256) readAnswers();
      } else {
        PGresult* r = PQexecPrepared(c, "insert", 4, values, lengths, formats, 0);
        ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
      }
    }
    if (pipelined) {
      readAnswers();
      PQexitPipelineMode(c);
    }
    raw.Exec("COMMIT");
  });
  if (!ok || raw.QueryInt("SELECT count(*) FROM Tarifs") != rows) std::printf("server baseline FAILED\n");
  return ms;
}

// The two stages of ImportGlobalTariffGrid, timed apart, on the program's
// database. Returns their sum; ok tells whether the import succeeded.
double ImportMs(const char* engine, bool& ok) {
  int messages = 0;
  ScopedMessageSink quiet([&](const QString&) { ++messages; });
  CFilePath transferPath;
  const double convertMs =
      MedianMs(1, [&] { ok = static_cast<bool>(ConvertGlobalTariffCsv(CFilePath::FromNative("grille.csv"), transferPath, nullptr)); });
  const double loadMs = MedianMs(1, [&] { ok = ok && CImportTarifs().ImportGlobalTransferFile(transferPath, nullptr); });
  std::printf("%s: conversion %.0f ms, loading %.0f ms, import %s, %d message(s)\n", engine, convertMs, loadMs,
              ok ? "succeeded" : "FAILED", messages);
  return convertMs + loadMs;
}

// The import and the baseline on the file, runs times each, alternately.
bool FileRuns(const std::vector<Commune>& communes, long long periods, int runs) {
  std::vector<double> ours, baseline;
  bool ok = true;
  for (int r = 0; r < runs; ++r) {
    std::remove(kDatabaseFile);
    std::remove("grille.txt");
    CreateDatabaseFile(kDatabaseFile);
    FillReferences(kDatabaseFile, communes);
    bool imported = false;
    ours.push_back(ImportMs("file", imported));
    const long long rows = RawDatabase(kDatabaseFile).QueryInt("SELECT count(*) FROM Tarifs");
    std::remove("baseline.mdb");
    baseline.push_back(FileBaselineMs("baseline.mdb", periods));
    const bool right = imported && rows == periods;
    ok = ok && right;
    std::printf("run %d: import %8.1f ms (%lld rows)   baseline %8.1f ms   ratio %.2f%s\n", r + 1, ours.back(), rows,
                baseline.back(), ours.back() / baseline.back(), right ? "" : "  WRONG RESULT");
  }
  const double ratio = ReportSpreads(ours, baseline);
  std::printf("global grid import (convert + load), file: ratio of medians %.2f (goal <= 1.25) %s\n", ratio,
              ratio <= 1.25 ? "OK" : "MISSED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const BenchEngines engines = ChooseEngines(argc, argv);
  const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
  const int runs = argc > (full ? 2 : 1) ? std::max(1, std::atoi(argv[full ? 2 : 1])) : 5;
  std::vector<Commune> communes = ReadCommunes(KESTRANE_DATA_DIR "/communes.csv");
  if (!full) communes = MostPopulous(std::move(communes), 2000);
  const long long periods = 3LL * static_cast<long long>(communes.size()) * kGridPeriods;

  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  WriteGridCsv("grille.csv", communes);
  std::printf("%zu communes x 3 stations x %d periods = %lld periods\n", communes.size(), kGridPeriods, periods);
  bool ok = true;

  if (engines.file && !full) ok = FileRuns(communes, periods, runs);
  if (engines.file && full) {
    CreateDatabaseFile(kDatabaseFile);
    FillReferences(kDatabaseFile, communes);
    bool imported = false;
    const double ours = ImportMs("file", imported);
    ok = ok && imported;
    const long long rows = RawDatabase(kDatabaseFile).QueryInt("SELECT count(*) FROM Tarifs");
    std::printf("file: %lld rows written\n", rows);
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("full grid on the file: %.1f s, peak memory %.1f MB (whole process, communes list included)\n",
                ours / 1000.0, static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
  if (engines.server) {
    try {
      const BenchServer server;
      const CDatabaseName database = server.NewDatabase("bench_import");
      FillReferencesOnServer(database.Text(), communes);
      const ScopedDatabase use(database);
      bool imported = false;
      const double ours = ImportMs("server", imported);
      ok = ok && imported;
      CDbConnection::CloseIdleSessions();
      std::printf("server: %lld rows written\n", RawServer(database.Text()).QueryInt("SELECT count(*) FROM Tarifs"));
      if (full) {
        std::printf("full grid on the server: %.1f s\n", ours / 1000.0);
      } else {
        const std::string baseline = server.NewDatabase("bench_baseline").Text();
        Report("global grid import (convert + load), server", ours, ServerBaselineMs(baseline, periods, false), 3.0);
        Report("  the same against a pipelined baseline", ours, ServerBaselineMs(baseline, periods, true), 3.0);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "server: %s\n", e.what());
      return 1;
    }
  }
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return ok ? 0 : 1;
}
