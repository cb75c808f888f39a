// kestrane-migrate's peak memory against the size of its source: a source
// of some 880 MB (by default) of each kind the tool reads — a Jet 4 file, a
// Kestrane file, a Kestrane database on a server — copied into a file and
// into a server database, each run a process of its own whose peak resident
// memory the kernel reports (getrusage of the child: the figure
// /usr/bin/time -v prints). The goal: under 100 MB whatever the source size.
// The server is a throwaway PostgreSQL cluster of the run (RawServer.h).
//
// Usage: bench_migrate [MEGABYTES] [--file | --server] [--tool PATH]
//   MEGABYTES  size of each source in MiB (default 880)
//   --tool     another kestrane-migrate to measure (default: the one built
//              beside this benchmark)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchServer.h"
#include "tests/support/BigSources.h"
#include "tests/support/RawServer.h"

extern char** environ;

namespace {

constexpr double kGoalMb = 100;

struct Run {
  int status = -1;
  double seconds = 0;
  double peakMb = 0;
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tool as a child process, its output in files of folder.
Run RunTool(const std::string& tool, const std::string& source, const std::string& dest, const std::string& folder) {
  const std::string outPath = folder + "/out.txt", errPath = folder + "/err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args = {tool, source, dest};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  Run run;
  if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    run.err = "cannot start " + tool;
    return run;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  return run;
}

double SizeMb(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / (1024.0 * 1024.0) : 0;
}

void Report(const std::string& what, double sourceMb, const Run& run) {
  const bool checked = run.status == 0 && run.out.find("Base créée et vérifiée") != std::string::npos;
  std::printf("%-32s source %8.1f MB   %7.1f s   peak %7.1f MB = %5.3f x source (goal < %.0f MB) %s\n", what.c_str(),
              sourceMb, run.seconds, run.peakMb, run.peakMb / sourceMb, kGoalMb,
              !checked ? "FAILED" : run.peakMb < kGoalMb ? "OK" : "MISSED");
  if (!checked) std::printf("  exit %d: %s%s\n", run.status, run.out.c_str(), run.err.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const BenchEngines engines = ChooseEngines(argc, argv);
  std::string tool = KESTRANE_MIGRATE_TOOL;
  double megabytes = 880;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tool") == 0 && i + 1 < argc) tool = argv[++i];
    else megabytes = std::atof(argv[i]);
  }
  const std::uint64_t bytes = static_cast<std::uint64_t>(megabytes * 1024 * 1024);

  char folderTemplate[] = "/tmp/bench-migrate-XXXXXX";
  const std::string folder = ::mkdtemp(folderTemplate);
  const std::string jet = folder + "/ancienne.mdb", file = folder + "/kestrane.mdb";
  std::printf("tool: %s\n", tool.c_str());
  const auto [tarifsRows, grpRows] = GrowJetFixture(KESTRANE_DATA_DIR "/legacy/ondavera-jet4.mdb", jet, bytes);
  std::printf("Jet 4 file: %.1f MB, %lld tariff and %lld GRP rows added to the fixture's\n", SizeMb(jet),
              static_cast<long long>(tarifsRows), static_cast<long long>(grpRows));
  const std::int64_t periods = MakeKestraneFile(file, bytes);
  std::printf("Kestrane file: %.1f MB, %lld tariff and %lld GRP periods\n", SizeMb(file),
              static_cast<long long>(periods), static_cast<long long>(periods));
  std::fflush(stdout);

  int n = 0;
  auto newFile = [&] { return folder + "/copie" + std::to_string(++n) + ".mdb"; };
  if (engines.file) {
    for (const auto& [what, source] : {std::pair<std::string, std::string>{"Jet file -> file", jet},
                                       {"Kestrane file -> file", file}}) {
      const std::string dest = newFile();
      Report(what, SizeMb(source), RunTool(tool, source, dest, folder));
      std::filesystem::remove(dest);
    }
  }
  if (engines.server) {
    const std::unique_ptr<ThrowawayCluster> cluster = ThrowawayCluster::Start();
    auto newDatabase = [&](const std::string& name) {
      RawServer(cluster->Conninfo("postgres")).Exec("CREATE DATABASE " + name);
      return cluster->Conninfo(name);
    };
    const std::string fromJet = newDatabase("from_jet"), fromFile = newDatabase("from_file");
    Report("Jet file -> server", SizeMb(jet), RunTool(tool, jet, fromJet, folder));
    RawServer(fromJet).Exec("DROP TABLE villes, stations, cibles, tarifs, grp, formats, remisespot, "
                            "remisefinanciere, stationvilleinfo");
    Report("Kestrane file -> server", SizeMb(file), RunTool(tool, file, fromFile, folder));
    const double serverMb =
        static_cast<double>(RawServer(fromFile).QueryInt("SELECT pg_database_size(current_database())")) / (1024.0 * 1024.0);
    const std::string dest = newFile();
    Report("server -> file", serverMb, RunTool(tool, fromFile, dest, folder));
    std::filesystem::remove(dest);
    cluster->Stop();
  }
  std::filesystem::remove_all(folder);
  return 0;
}
