#include "tests/rights/Operator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <stdexcept>

#include "platform/DbConnection.h"
#include "tests/support/RawServer.h"

namespace {

// Unique within the cluster: the process and a count within it.
std::string NewLoginName() {
  static int serial = 0;
  return "rights_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
}

std::string Replaced(std::string text, const std::string& login) {
  for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + login.size()))
    text.replace(at, 2, login);
  return text;
}

}  // namespace

Operator::Operator(const TestDatabase& db, Right right) : m_db(db), m_name(db.Name()) {
  if (db.OnServer()) {
    MakeLogin(right == Right::Read ? CDbConnection::kReaderRole : CDbConnection::kWriterRole, "");
  } else if (right == Right::Read) {
    if (::chmod(db.Path().c_str(), 0444) != 0) throw std::runtime_error("cannot make " + db.Path() + " read-only");
    m_readOnlyFile = true;
    m_obey.emplace();
    // A check that could not fail proves nothing.
    if (CanWriteFile(db.Path().c_str())) throw std::runtime_error(db.Path() + " is still writable to the test");
  }
  m_current = std::make_unique<ScopedDatabase>(m_name);
}

Operator::Operator(const TestDatabase& db, const std::string& grants) : m_db(db) {
  if (!db.OnServer()) throw std::logic_error("grants are the server's");
  MakeLogin("", grants);
  m_current = std::make_unique<ScopedDatabase>(m_name);
}

void Operator::MakeLogin(const std::string& memberOf, const std::string& grants) {
  m_login = NewLoginName();
  RawServer(TestCluster().Conninfo("postgres"))
      .Exec("CREATE ROLE " + m_login + " LOGIN" + (memberOf.empty() ? "" : " IN ROLE " + memberOf));
  if (!grants.empty()) m_db.Exec(Replaced(grants, m_login));
  m_name = CDatabaseName("host=" + TestCluster().Folder() + " user=" + m_login +
                         " dbname=" + m_db.Query("SELECT current_database()"));
}

Operator::~Operator() {
  m_current.reset();
  if (m_readOnlyFile) {
    m_obey.reset();
    ::chmod(m_db.Path().c_str(), 0644);
  }
  if (m_login.empty()) return;
  CDbConnection::CloseIdleSessions();  // the program's session as this login
  try {
    m_db.Exec("DROP OWNED BY " + m_login);  // its grants on the test's database
    RawServer(TestCluster().Conninfo("postgres")).Exec("DROP ROLE " + m_login);
  } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the cluster goes away at the end of the run
  }
}

ProgramRun Operator::Run(const QString& program, const QStringList& arguments) const {
  QProcess process;
  process.setWorkingDirectory(QString::fromStdString(m_db.Folder()));
  process.setProcessEnvironment(m_db.ProgramEnvironment(m_name));
  // A user of the file meets its permissions; the server's socket lies in a
  // folder of the cluster's owner, which root reaches through them.
  if (!m_db.OnServer()) process.setChildProcessModifier(GiveUpFilePermissionOverrides);
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) throw std::runtime_error(program.toStdString() + " never ended");
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardError())};
}
