// The group roles on the server: what kestrane-createdb grants them (and
// grants again with --roles), what a login's rights make of each table, and
// the roles made once on a cluster that lacks them, also when two creators
// make them at the same moment.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include "db/Schema.h"
#include "model/Rights.h"
#include "model/Ville.h"
#include "tests/rights/Operator.h"
#include "tests/support/RawServer.h"

namespace {

const char* const kTables = "villes, stations, cibles, tarifs, grp, formats, remisespot, remisefinanciere, stationvilleinfo";
const char* const kTableNames =
    "'villes', 'stations', 'cibles', 'tarifs', 'grp', 'formats', 'remisespot', 'remisefinanciere', 'stationvilleinfo'";

// What each group role may do with the nine tables (the privileges every
// table grants it: S, I, U, D), with the journal, and how many of the
// fourteen sequences behind their identity columns it may use.
std::string RoleRights(const std::string& conninfo) {
  RawServer server(conninfo);
  std::string rights;
  for (const char* role : {CDbConnection::kReaderRole, CDbConnection::kWriterRole}) {
    const std::string r = std::string("'") + role + "'";
    const std::string tables = server.QueryText(
        "SELECT string_agg(DISTINCT concat(CASE WHEN has_table_privilege(" + r + ", c.oid, 'SELECT') THEN 'S' END, "
        "CASE WHEN has_table_privilege(" + r + ", c.oid, 'INSERT') THEN 'I' END, "
        "CASE WHEN has_table_privilege(" + r + ", c.oid, 'UPDATE') THEN 'U' END, "
        "CASE WHEN has_table_privilege(" + r + ", c.oid, 'DELETE') THEN 'D' END), '/') || ' on ' || count(*) "
        "FROM pg_class c WHERE c.relkind = 'r' AND c.relname IN (" + kTableNames + ")");
    const std::string journal = server.QueryText(
        "SELECT concat(CASE WHEN has_table_privilege(" + r + ", 'journal', 'SELECT') THEN 'S' END, "
        "CASE WHEN has_table_privilege(" + r + ", 'journal', 'INSERT') THEN 'I' END, "
        "CASE WHEN has_table_privilege(" + r + ", 'journal', 'UPDATE') THEN 'U' END, "
        "CASE WHEN has_table_privilege(" + r + ", 'journal', 'DELETE') THEN 'D' END)");
    const std::string sequences = server.QueryText(
        "SELECT count(*) FILTER (WHERE has_sequence_privilege(" + r + ", pg_get_serial_sequence(a.attrelid::regclass::text, "
        "a.attname), 'USAGE')) || ' of ' || count(*) FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
        "WHERE c.relkind = 'r' AND a.attidentity <> ''");
    rights += std::string(rights.empty() ? "" : "; ") + role + ": " + tables + ", " + journal + " on the journal, sequences " +
              sequences;
  }
  return rights;
}

// Lines are only ever added to the journal: the writers may not change or remove one.
const std::string kGranted =
    "kestrane_lecture: S on 9, S on the journal, sequences 0 of 14; "
    "kestrane_saisie: SIUD on 9, SI on the journal, sequences 14 of 14";

ProgramRun Createdb(const std::string& conninfo, const QStringList& arguments = {}, QString* out = nullptr) {
  QProcess p;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kDatabaseEnvironmentVariable, QString::fromStdString(conninfo));
  p.setProcessEnvironment(environment);
  p.start(KESTRANE_CREATEDB, arguments);
  if (!p.waitForFinished(60000)) throw std::runtime_error("kestrane-createdb never ended");
  if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

// The tables come with their rights; a second creation touches nothing; and
// --roles, as often as it is run, gives back rights taken away.
TEST(CreatedbOnServer, GrantsBothRolesOnTheTablesItCreatesAndAgainOnRequest) {
  TestDatabase empty(/*createFile=*/false);
  const std::string conninfo = empty.Name().Text();
  ProgramRun run = Createdb(conninfo);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(RoleRights(conninfo), kGranted);

  run = Createdb(conninfo);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("La base contient déjà des tables")) << run.err.toStdString();
  EXPECT_EQ(RoleRights(conninfo), kGranted);

  empty.Exec(std::string("REVOKE ALL ON ") + kTables + ", journal FROM kestrane_lecture, kestrane_saisie; "
             "REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM kestrane_saisie");
  EXPECT_EQ(RoleRights(conninfo),
            "kestrane_lecture:  on 9,  on the journal, sequences 0 of 14; "
            "kestrane_saisie:  on 9,  on the journal, sequences 0 of 14");
  for (int time = 0; time < 2; ++time) {
    QString out;
    run = Createdb(conninfo, {"--roles"}, &out);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(out, QString::fromStdString("Rôles kestrane_lecture et kestrane_saisie accordés sur les tables de : " +
                                          empty.Name().Display() + "\n"));
    EXPECT_EQ(RoleRights(conninfo), kGranted);
  }
}

TEST(CreatedbOnServer, RolesAreTheServersAFileIsRefused) {
  TestDatabase file(/*createFile=*/true, TestEngine::File);
  QProcess p;
  p.setWorkingDirectory(QString::fromStdString(file.Folder()));
  p.start(KESTRANE_CREATEDB, {"--roles", "ondavera.mdb"});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
            "kestrane-createdb : --roles vaut pour une base sur un serveur PostgreSQL ; les droits d'un fichier sont "
            "ceux du système de fichiers.\n");
}

// What a login may write, table by table, as the program asks it: the two
// roles, and grants written by hand, which count only when complete (every
// row privilege, and the table's sequences).
struct LoginCase {
  const char* name;
  std::optional<Right> role;
  const char* grants;
  const char* writable;
};

void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class LoginRightsOnServer : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginRightsOnServer, TheProgramSeesWhatTheLoginMayWrite) {
  TestDatabase db;
  const std::unique_ptr<Operator> who = GetParam().role ? std::make_unique<Operator>(db, *GetParam().role)
                                                        : std::make_unique<Operator>(db, GetParam().grants);
  std::string writable;
  for (const CDbTable& table : SchemaTables())
    if (MayWrite(table.name)) writable += std::string(writable.empty() ? "" : ",") + table.name;
  EXPECT_EQ(writable, GetParam().writable);
}

const LoginCase kLogins[] = {
    {"Lecture", Right::Read, "", ""},
    {"Saisie", Right::Write, "", "Villes,Stations,Cibles,Tarifs,Grp,Formats,RemiseSpot,RemiseFinanciere,StationVilleInfo"},
    {"TarifsByHand", std::nullopt,
     "GRANT SELECT ON villes, stations TO %1; GRANT SELECT, INSERT, UPDATE, DELETE ON tarifs TO %1; "
     "GRANT USAGE ON SEQUENCE tarifs_rowid_seq TO %1; GRANT SELECT, INSERT ON journal TO %1; "
     "GRANT USAGE ON SEQUENCE journal_rowid_seq, journal_nrunique_seq TO %1",
     "Tarifs"},
    // Every change adds its line to the journal: without that right, none can be saved.
    {"TarifsWithoutTheJournal", std::nullopt,
     "GRANT SELECT ON villes, stations TO %1; GRANT SELECT, INSERT, UPDATE, DELETE ON tarifs TO %1; "
     "GRANT USAGE ON SEQUENCE tarifs_rowid_seq TO %1",
     ""},
    {"TarifsWithoutItsSequence", std::nullopt, "GRANT SELECT, INSERT, UPDATE, DELETE ON tarifs TO %1", ""},
    {"VillesWithoutDelete", std::nullopt,
     "GRANT SELECT, INSERT, UPDATE ON villes TO %1; GRANT USAGE ON SEQUENCE villes_rowid_seq, villes_nrunique_seq TO %1",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Logins, LoginRightsOnServer, ::testing::ValuesIn(kLogins),
                         [](const auto& param) { return std::string(param.param.name); });

// A cluster of the test's own, which has no group roles yet (those of the
// run's cluster were made with its template).
class FreshClusterOnServer : public ::testing::Test {
 protected:
  void SetUp() override { cluster = ThrowawayCluster::Start(); }
  std::string Roles() {
    return RawServer(cluster->Conninfo("postgres"))
        .QueryText("SELECT string_agg(rolname, ',' ORDER BY rolname) FROM pg_roles WHERE rolname LIKE 'kestrane_%'");
  }
  std::unique_ptr<ThrowawayCluster> cluster;
};

// The roles cannot be made by a login without CREATEROLE: it says which one
// is missing and creates nothing, tables included; once allowed, it makes them.
TEST_F(FreshClusterOnServer, ALoginThatMayNotMakeTheRolesCreatesNothing) {
  RawServer(cluster->Conninfo("postgres")).Exec("CREATE ROLE proprietaire LOGIN");
  RawServer(cluster->Conninfo("postgres")).Exec("CREATE DATABASE ondavera OWNER proprietaire");
  const std::string owner = "host=" + cluster->Folder() + " user=proprietaire dbname=ondavera";
  ProgramRun run = Createdb(owner);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "kestrane-createdb: PostgreSQL,le rôle kestrane_lecture n'existe pas et cette connexion ne peut pas le créer "
            "(il y faut l'attribut CREATEROLE)\n");
  EXPECT_EQ(RawServer(owner).QueryInt("SELECT count(*) FROM pg_class WHERE relname = 'villes'"), 0);
  EXPECT_EQ(Roles(), "");

  RawServer(cluster->Conninfo("postgres")).Exec("ALTER ROLE proprietaire CREATEROLE");
  run = Createdb(owner);
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(Roles(), "kestrane_lecture,kestrane_saisie");
  EXPECT_EQ(RoleRights(owner), kGranted);
}

// Another creator has made the roles and not committed yet: this one waits
// for it, finds them made when it goes on, and takes them.
TEST_F(FreshClusterOnServer, TwoCreatorsMakingTheRolesAtOnceBothSucceed) {
  RawServer admin(cluster->Conninfo("postgres"));
  admin.Exec("CREATE DATABASE premiere");
  admin.Exec("CREATE DATABASE seconde");
  RawServer first(cluster->Conninfo("premiere"));
  first.Exec("BEGIN; CREATE ROLE kestrane_lecture NOLOGIN; CREATE ROLE kestrane_saisie NOLOGIN");

  QProcess second;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kDatabaseEnvironmentVariable, QString::fromStdString(cluster->Conninfo("seconde")));
  second.setProcessEnvironment(environment);
  second.start(KESTRANE_CREATEDB, {});
  ASSERT_TRUE(second.waitForStarted());
  // Until the second creator waits for the first one's role.
  bool waiting = false;
  while (!waiting && second.state() != QProcess::NotRunning) {
    waiting = admin.QueryInt("SELECT count(*) FROM pg_stat_activity WHERE datname = 'seconde' AND "
                             "wait_event_type = 'Lock'") > 0;
    if (!waiting) QTest::qWait(10);
  }
  EXPECT_TRUE(waiting) << "the second creator never waited for the first";
  first.Exec("COMMIT");
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_EQ(Roles(), "kestrane_lecture,kestrane_saisie");
  EXPECT_EQ(RoleRights(cluster->Conninfo("seconde")), kGranted);
}

// A login of kestrane_saisie adds its changes' lines to the journal, in its
// own name, and can neither change nor remove a line.
TEST(JournalRightsOnServer, TheWritersRoleAddsLinesButNeverChangesOrRemovesOne) {
  TestDatabase db(/*createFile=*/true, TestEngine::Server);
  MessageRecorder messages;
  const Operator saisie(db, Right::Write);
  CVilleList villes;
  CVille agde;
  agde.Libelle = "Agde";
  ASSERT_TRUE(villes.Add(agde)) << messages.messages.join('\n').toStdString();
  EXPECT_EQ(db.Query("SELECT Qui FROM Journal"), saisie.Login());
  RawServer login(saisie.Name().Text());
  EXPECT_THROW(login.Exec("UPDATE journal SET detail = 'effacé'"), std::runtime_error);
  EXPECT_THROW(login.Exec("DELETE FROM journal"), std::runtime_error);
  EXPECT_EQ(db.Count("Journal"), 1);
  EXPECT_EQ(db.Query("SELECT Detail FROM Journal"), "");
}
