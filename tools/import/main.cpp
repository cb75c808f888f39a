// kestrane-import: the imports of the window program, for batch use.
//
//   kestrane-import tarifs FILE...        tariff transfer files
//   kestrane-import grps FILE...          GRP files
//   kestrane-import grille-euro FILE.csv  global Euro tariff grid
//
// The database is "ondavera.mdb" in the current directory, or the one that
// --database or KESTRANE_DATABASE names (a file or a PostgreSQL database; see
// platform/DatabaseName.h). Every message the
// window program would show goes to stderr, one per line, in the same words.
// A login (or a user of the file) that may only read the database is refused
// before any file is read. Exit status: 0 when every file loaded, 1 when one
// failed or nothing could be imported, 2 on a usage error.

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/CFilePath.h"
#include "platform/DatabaseName.h"
#include "import/ImportCommands.h"
#include "model/Connection.h"
#include "tools/import/StderrProgress.h"

namespace {

constexpr int kLoaded = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Usage(std::FILE* out) {
  std::fputs(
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
      out);
  std::fputs(kDatabaseOptionHelp, out);
  return out == stdout ? kLoaded : kUsage;
}

// A file name is opened with the very bytes it was given as: whatever the
// characters of its name, a file that exists opens.
CFilePath PathArgument(const char* arg) { return CFilePath::FromNative(arg); }

}  // namespace

int main(int argc, char** argv) {
  const CDatabaseSelection database = SelectDatabase(argc, argv);
  if (database.usageError) return Usage(stderr);
  if (!database.name) {
    std::fprintf(stderr, "kestrane-import: %s\n", database.error.c_str());
    return kUsage;
  }
  UseDatabase(*database.name);
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return Usage(stdout);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("kestrane-import %s\n", KESTRANE_VERSION);
    return kLoaded;
  }
  if (argc < 3) return Usage(stderr);
  const char* command = argv[1];
  const bool tarifs = std::strcmp(command, "tarifs") == 0;
  if (tarifs || std::strcmp(command, "grps") == 0) {
    std::vector<CFilePath> paths;
    for (int i = 2; i < argc; ++i) paths.push_back(PathArgument(argv[i]));
    CStderrProgress output;  // no progress here, but the same message lines
    return (tarifs ? ImportTariffFiles(paths) : ImportGrpFiles(paths)) ? kLoaded : kFailed;
  }
  if (std::strcmp(command, "grille-euro") == 0 && argc == 3) {
    CStderrProgress progress;
    return ImportGlobalTariffGrid(PathArgument(argv[2]), &progress) ? kLoaded : kFailed;
  }
  return Usage(stderr);
}
