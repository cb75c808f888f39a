// kestrane-createdb [--database BASE] [--demo] [FILE]
// kestrane-createdb --roles [--database BASE]
// kestrane-createdb --journal [--database BASE] [FILE]
// Creates a new, empty Ondavera database (default: ondavera.mdb in the current
// directory, or the database KESTRANE_DATABASE names): a new file, or the nine
// tables and the journal of changes in an existing, empty database on a
// PostgreSQL server, with the server's two group roles (kestrane_lecture,
// kestrane_saisie) made if missing and granted on them; --demo also fills it
// with data for trying the program. --roles only makes the roles and grants
// them on the tables of an existing server database (one whose tables the
// roles have no rights on); --journal only adds the journal of changes to an
// existing database that lacks it, file or server.

#include <QFile>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "db/Schema.h"
#include "platform/CDao.h"
#include "platform/DatabaseName.h"
#include "platform/Message.h"
#include "platform/Program.h"
#include "tools/common/Communes.h"
#include "tools/createdb/Demo.h"

namespace {

constexpr CProgram kProgram{
    "kestrane-createdb", KESTRANE_VERSION,
    "Usage : kestrane-createdb [--database BASE] [--demo] [FICHIER]\n"
    "        kestrane-createdb --roles [--database BASE]\n"
    "        kestrane-createdb --journal [--database BASE] [FICHIER]\n"
    "        kestrane-createdb --help | --version\n"
    "Crée une base Ondavera vide (par défaut ondavera.mdb dans le dossier courant, ou\n"
    "la base que nomme KESTRANE_DATABASE) ; --demo y ajoute des stations, des cibles et\n"
    "les 300 communes les plus peuplées. BASE est un fichier, ou une base PostgreSQL\n"
    "existante et vide (URI postgresql://hôte/base ou « host=… dbname=… ») où les neuf\n"
    "tables sont créées. Un fichier existant n'est jamais écrasé, une base qui contient\n"
    "déjà l'une des tables n'est pas touchée. Sur un serveur, les rôles de groupe\n"
    "kestrane_lecture (lecture des tables) et kestrane_saisie (lecture et écriture)\n"
    "sont créés s'ils manquent et reçoivent leurs droits sur les tables ; --roles fait\n"
    "seulement cela, sur les tables d'une base existante. Une base neuve tient le\n"
    "journal des modifications (qui a changé quoi, et quand) ; --journal l'ajoute à une\n"
    "base existante qui n'en a pas, sans rien toucher d'autre.\n\n"
    "Usage: kestrane-createdb [--database DATABASE] [--demo] [FILE]\n"
    "       kestrane-createdb --roles [--database DATABASE]\n"
    "       kestrane-createdb --journal [--database DATABASE] [FILE]\n"
    "       kestrane-createdb --help | --version\n"
    "Creates an empty Ondavera database (default: ondavera.mdb in the current directory,\n"
    "or the database KESTRANE_DATABASE names); --demo adds stations, audience targets\n"
    "and the 300 most populous communes. DATABASE is a file, or an existing, empty\n"
    "PostgreSQL database (URI postgresql://host/db or \"host=... dbname=...\") in which\n"
    "the nine tables are created. An existing file is never overwritten, a database\n"
    "that already holds one of the tables is left alone. On a server, the group roles\n"
    "kestrane_lecture (reads the tables) and kestrane_saisie (reads and writes them)\n"
    "are made if missing and granted their rights on the tables; --roles does only\n"
    "that, on the tables of an existing database. A new database keeps the journal of\n"
    "changes (who changed what, and when); --journal adds it to an existing database\n"
    "that lacks it, touching nothing else.\n",
    CProgram::Database::Taken};

constexpr COption kOptions[] = {{"--demo"}, {"--roles"}, {"--journal"}};

std::vector<Commune> EmbeddedCommunes() {
  QFile file(":/data/communes.csv");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ParseCommunes(file.readAll().toStdString());
}

// The engine's error on stderr under the tool's name; returns the exit
// status of a failure.
int EngineFailure(const CDaoException& e) {
  std::fprintf(stderr, "kestrane-createdb: %s\n", e.GetErrorText().ToUtf8().c_str());
  return 1;
}

// --roles: nothing but the roles and their rights, on tables that exist.
int GrantRolesOn(const CDatabaseName& database, bool demo) {
  if (demo) return kProgram.UsageError();
  if (!database.IsServer()) {
    std::fputs("kestrane-createdb : --roles vaut pour une base sur un serveur PostgreSQL ; les droits d'un fichier sont "
               "ceux du système de fichiers.\n",
               stderr);
    return kUsageErrorStatus;
  }
  try {
    GrantRoles(database);
  } catch (const CDaoException& e) {
    return EngineFailure(e);
  }
  std::printf("Rôles kestrane_lecture et kestrane_saisie accordés sur les tables de : %s\n", database.Display().c_str());
  return 0;
}

// --journal: the journal of changes added to a database that lacks it.
int AddJournalTo(const CDatabaseName& database, bool otherOption) {
  if (otherOption) return kProgram.UsageError();
  try {
    AddJournal(database);
  } catch (const CDaoException& e) {
    return EngineFailure(e);
  }
  std::printf("Journal des modifications ajouté à : %s\n", database.Display().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --database or FILE (not both), else KESTRANE_DATABASE, else ondavera.mdb.
  const CDatabaseSelection selection = SelectDatabase(argc, argv, nullptr);
  const CCommandLine line = kProgram.Read(argc, argv, kOptions);
  if (const std::optional<int> answered = kProgram.Answer(line)) return *answered;
  const std::vector<const char*>& files = line.Arguments();
  if (selection.usageError || line.IsMalformed() || files.size() > 1 || (!files.empty() && selection.fromCommandLine))
    return kProgram.UsageError();
  const char* path = files.empty() ? nullptr : files.front();
  const bool demo = line.Has("--demo");
  const bool roles = line.Has("--roles");
  const bool journal = line.Has("--journal");
  // An empty name names no file: the engine would make a temporary database
  // that vanishes at once, and the user would be told it was created.
  if (path && *path == '\0') {
    std::fputs("kestrane-createdb : le nom du fichier est vide.\n", stderr);
    return kUsageErrorStatus;
  }
  if (!selection.error.empty() && !path) return kProgram.Refuse(selection.error);
  const CDatabaseName database =
      path ? CDatabaseName::File(path) : selection.name ? *selection.name : CDatabaseName(kDefaultDatabaseFile);
  if (journal) return AddJournalTo(database, demo || roles);
  if (roles) return GrantRolesOn(database, demo);
  try {
    CreateDatabase(database);
  } catch (const CDaoException& e) {
    return EngineFailure(e);
  }
  // The demo is written like an import: a database error is shown, here on
  // stderr under the tool's name.
  ScopedMessageSink toStderr(
      [](const QString& text) { std::fprintf(stderr, "kestrane-createdb: %s\n", text.toUtf8().constData()); });
  if (demo && !FillDemoDatabase(database, EmbeddedCommunes())) {
    try {
      RemoveDatabase(database);  // we created it: leave no half-filled demo behind
    } catch (const CDaoException& e) {
      return EngineFailure(e);
    }
    return 1;
  }
  std::printf(demo ? "Base de démonstration créée : %s\n" : "Base créée : %s\n", database.Display().c_str());
  return 0;
}
