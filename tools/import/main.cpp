// kestrane-import: the imports of the window program, for batch use.
//
//   kestrane-import tarifs FILE...        tariff transfer files
//   kestrane-import grps FILE...          GRP files
//   kestrane-import grille-euro FILE.csv  global Euro tariff grid
//
// The database is "ondavera.mdb" in the current directory, or the one that
// --database or KESTRANE_DATABASE names (a file or a PostgreSQL database; see
// platform/DatabaseName.h). A file whose name begins with '-' is given after
// "--" (platform/CommandLine.h). Every message the window program would show
// goes to stderr, one per line, in the same words.
// A login (or a user of the file) that may only read the database is refused
// before any file is read. Exit status: 0 when every file loaded, 1 when one
// failed or nothing could be imported, 2 on a usage error.

#include <string_view>
#include <vector>

#include "platform/CFilePath.h"
#include "platform/DatabaseName.h"
#include "platform/Program.h"
#include "import/ImportCommands.h"
#include "model/Connection.h"
#include "tools/import/StderrProgress.h"

namespace {

constexpr int kLoaded = 0;
constexpr int kFailed = 1;

constexpr CProgram kProgram{
    "kestrane-import", KESTRANE_VERSION,
    "Usage : kestrane-import tarifs FICHIER...\n"
    "        kestrane-import grps FICHIER...\n"
    "        kestrane-import grille-euro FICHIER.csv\n"
    "        kestrane-import --help | --version\n"
    "Importe dans ondavera.mdb (dossier courant) des fichiers de transfert de tarifs,\n"
    "des fichiers de GRP, ou une grille tarifaire globale en euros (CSV), convertie\n"
    "d'abord en un fichier de transfert .txt à côté du CSV. Les messages et l'avancement\n"
    "s'affichent sur la sortie d'erreur. Une connexion qui ne peut que lire la base est\n"
    "refusée avant la lecture du moindre fichier. Code de retour : 0 si tout est chargé,\n"
    "1 si un fichier a échoué ou si rien n'a pu être importé, 2 si la commande est mal\n"
    "formée.\n\n"
    "Usage: kestrane-import tarifs FILE...\n"
    "       kestrane-import grps FILE...\n"
    "       kestrane-import grille-euro FILE.csv\n"
    "       kestrane-import --help | --version\n"
    "Imports tariff transfer files, GRP files, or a global Euro tariff grid (CSV, first\n"
    "converted into a .txt transfer file beside it) into ondavera.mdb in the current\n"
    "directory. Messages and progress go to stderr. A login that may only read the\n"
    "database is refused before any file is read. Exit status: 0 when every file\n"
    "loaded, 1 when a file failed or nothing could be imported, 2 on a usage error.\n",
    CProgram::Database::Taken};

// A file name is opened with the very bytes it was given as: whatever the
// characters of its name, a file that exists opens.
CFilePath PathArgument(const char* arg) { return CFilePath::FromNative(arg); }

}  // namespace

int main(int argc, char** argv) {
  const CDatabaseSelection database = SelectDatabase(argc, argv);
  const CCommandLine line = kProgram.Read(argc, argv);
  if (const std::optional<int> answered = kProgram.Answer(line)) return *answered;
  if (database.usageError || line.IsMalformed()) return kProgram.UsageError();
  if (!database.name) return kProgram.Refuse(database.error);
  UseDatabase(*database.name);
  const std::vector<const char*>& arguments = line.Arguments();
  if (arguments.size() < 2) return kProgram.UsageError();
  const std::string_view command = arguments.front();
  const bool tarifs = command == "tarifs";
  if (tarifs || command == "grps") {
    std::vector<CFilePath> paths;
    for (size_t i = 1; i < arguments.size(); ++i) paths.push_back(PathArgument(arguments[i]));
    CStderrProgress output;  // no progress here, but the same message lines
    return (tarifs ? ImportTariffFiles(paths) : ImportGrpFiles(paths)) ? kLoaded : kFailed;
  }
  if (command == "grille-euro" && arguments.size() == 2) {
    CStderrProgress progress;
    return ImportGlobalTariffGrid(PathArgument(arguments[1]), &progress) ? kLoaded : kFailed;
  }
  return kProgram.UsageError();
}
