/*
 * Talks to PostgreSQL through libpq and runs the server's own command-line programs to manage a
 * temporary cluster. Each query goes through Run, which checks the status and returns a result
 * that frees itself. The cluster methods go through RunProgram, a fork and exec that captures
 * output for error messages. Start makes the folder, runs initdb and calls Resume; Halt and Resume
 * can then alternate on the same data until Stop removes the folder.
 */
#include "tests/support/RawServer.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

struct ResultFree {
  void operator()(PGresult* result) const noexcept { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

Result Run(PGconn* conn, const std::string& sql, bool binary = false) {
  const auto send = [&] {
    // PQexecParams is used for its last argument, which asks for binary results, but it accepts a
    // single statement. PQexec accepts several and returns text.
    return Result(binary ? PQexecParams(conn, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1)
                         : PQexec(conn, sql.c_str()));
  };
  Result result = send();
  // The server was restarted under the check (tests of a server going down):
  // the check connects again and asks once more. (libpq may still call the
  // connection good after such a failure: a failure with no SQLSTATE was not
  // the server's answer but the connection's end.)
  if (PQresultStatus(result.get()) == PGRES_FATAL_ERROR && !PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) {
    PQreset(conn);
    // The second send is the last: if it fails too, or the reconnection did, the status check
    // below throws. Settings made on the old session are gone after the reset.
    if (PQstatus(conn) == CONNECTION_OK) result = send();
  }
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error(sql + ": " + PQerrorMessage(conn));
  return result;
}

// The server's programs: KESTRANE_PG_BINDIR, else Debian 12's PostgreSQL 15.
std::string Program(const char* name) {
  // A variable set to an empty string counts as unset.
  const char* dir = std::getenv("KESTRANE_PG_BINDIR");
  return std::string(dir && *dir ? dir : "/usr/lib/postgresql/15/bin") + "/" + name;
}

// initdb and the server refuse to run as root: root runs them as postgres.
bool AsRoot() { return geteuid() == 0; }

// Runs a program, waits for it and returns its exit status; its output and
// errors go to output.
int RunProgram(std::vector<std::string> arguments, std::string& output) {
  if (AsRoot()) arguments.insert(arguments.begin(), {"runuser", "-u", "postgres", "--"});
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // Standard output and errors share one pipe, so messages stay in the order they were written.
    dup2(pipeFds[1], 1);
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only if execvp failed. 127 is the shell's status for a command not found, and _exit
    // skips the exit handlers and buffered output copied from the parent.
    _exit(127);
  }
  // The parent must drop its write end, or the read loop would never see the end of the output.
  close(pipeFds[1]);
  char buffer[4096];
  // Read to the end before waiting: a child that filled the pipe would block, and waitpid with it.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status and gives -1, which callers take as a failure
  // like any other nonzero value.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunOrThrow(const std::vector<std::string>& arguments, const std::string& what, const std::string& log = "") {
  std::string output;
  // The log is read only after a failure; the server writes its reason there, not in the output of
  // pg_ctl.
  if (RunProgram(arguments, output) == 0) return;
  std::string logText;
  if (!log.empty()) {
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    logText = "\n" + s.str();
  }
  throw std::runtime_error("the throwaway PostgreSQL cluster: " + what + " failed:\n" + output + logText);
}

}  // namespace

// ---------------------------------------------------------------- raw access

RawServer::RawServer(const std::string& conninfo) : m_conn(PQconnectdb(conninfo.c_str())) {
  if (PQstatus(m_conn) != CONNECTION_OK) {
    // The message lives in the connection, so it is copied before PQfinish. The destructor does
    // not run for a constructor that throws, hence the explicit call.
    const std::string message = PQerrorMessage(m_conn);
    PQfinish(m_conn);
    throw std::runtime_error("connecting to " + conninfo + ": " + message);
  }
  // Notices would otherwise be printed to stderr amid the test output.
  PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
}

RawServer::~RawServer() { PQfinish(m_conn); }

void RawServer::Exec(const std::string& sql) { Run(m_conn, sql); }

std::vector<std::vector<std::optional<std::string>>> RawServer::Rows(const std::string& sql) {
  const Result result = Run(m_conn, sql);
  std::vector<std::vector<std::optional<std::string>>> rows;
  for (int r = 0; r < PQntuples(result.get()); ++r) {
    auto& row = rows.emplace_back();
    for (int c = 0; c < PQnfields(result.get()); ++c)
      row.push_back(PQgetisnull(result.get(), r, c) ? std::nullopt
                                                     : std::optional<std::string>(PQgetvalue(result.get(), r, c)));
  }
  return rows;
}

std::string RawServer::QueryText(const std::string& sql, int column) {
  const Result result = Run(m_conn, sql);
  // The row count is tested first, as row 0 may be asked about only if it exists.
  if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, column)) return {};
  return PQgetvalue(result.get(), 0, column);
}

long long RawServer::QueryInt(const std::string& sql) {
  const std::string text = QueryText(sql);
  return text.empty() ? 0 : std::stoll(text);
}

std::vector<unsigned char> RawServer::QueryBytes(const std::string& sql) {
  const Result result = Run(m_conn, sql, /*binary=*/true);
  if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0)) return {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(PQgetvalue(result.get(), 0, 0));
  return {bytes, bytes + PQgetlength(result.get(), 0, 0)};
}

// ---------------------------------------------------------------- cluster

std::unique_ptr<ThrowawayCluster> ThrowawayCluster::Start() {
  std::string folder = (std::filesystem::temp_directory_path() / "kestrane-pg-XXXXXX").string();
  // mkdtemp replaces the X's in place, so folder holds the real name from here on.
  if (!mkdtemp(folder.data())) throw std::runtime_error("the throwaway PostgreSQL cluster: no temporary folder");
  // Owned from this point, so a failure in any later step runs Stop in the destructor and removes
  // the folder.
  std::unique_ptr<ThrowawayCluster> cluster(new ThrowawayCluster(folder, /*owned=*/true));
  if (AsRoot()) {
    const passwd* postgres = getpwnam("postgres");
    // mkdtemp gives access to its creator only; as root, the folder must change hands before
    // postgres can use it.
    if (!postgres || chown(folder.c_str(), postgres->pw_uid, postgres->pw_gid) != 0)
      throw std::runtime_error("the throwaway PostgreSQL cluster: no postgres user to run it "
                               "(scripts/install-deps.sh installs the server)");
  }
  RunOrThrow({Program("initdb"), "-D", folder, "-A", "trust", "-U", "kestrane", "-E", "UTF8", "--locale=C.UTF-8",
              "--no-sync", "--no-instructions"},
             "initdb");
  cluster->Resume();
  return cluster;
}

void ThrowawayCluster::Halt() {
  // Immediate mode skips the shutdown checkpoint, so the next start has to recover from the
  // write-ahead log.
  RunOrThrow({Program("pg_ctl"), "-D", m_folder, "-m", "immediate", "-w", "stop"}, "pg_ctl stop");
}

void ThrowawayCluster::Resume() {
  const std::string log = m_folder + "/server.log";
  // The option -l also matters to RunProgram: a server that inherited the pipe would hold it open
  // and the read loop would not end. Here -k puts the socket in the data folder, where Conninfo
  // looks for it, and -F turns fsync off.
  RunOrThrow({Program("pg_ctl"), "-D", m_folder, "-o", "-k " + m_folder + " -c listen_addresses='' -F", "-w", "-l", log,
              "start"},
             "pg_ctl start", log);
}

std::unique_ptr<ThrowawayCluster> ThrowawayCluster::Adopt(const std::string& folder) {
  return std::unique_ptr<ThrowawayCluster>(new ThrowawayCluster(folder, /*owned=*/false));
}

ThrowawayCluster::~ThrowawayCluster() {
  if (m_owned) {
    try {
      Stop();
    } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): nothing more to do at exit
    }
  }
}

void ThrowawayCluster::Stop() {
  // Stop clears the folder name at its end, so a second call, such as the destructor's after an
  // explicit Stop, does nothing.
  if (m_folder.empty()) return;
  std::string output;
  // The exit status is ignored because the server may already be down, after Halt or a failed
  // start; the folder is removed either way.
  RunProgram({Program("pg_ctl"), "-D", m_folder, "-m", "immediate", "-w", "stop"}, output);
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
  m_folder.clear();
}

std::string ThrowawayCluster::Conninfo(const std::string& dbname) const {
  // libpq takes a host that starts with a slash as the directory of a Unix socket, not as a
  // machine name.
  return "host=" + m_folder + " user=kestrane dbname=" + dbname;
}
