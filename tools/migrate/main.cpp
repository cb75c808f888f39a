// kestrane-migrate SOURCE DEST: brings a rate database kept in a Jet 4 file
// over into a new Kestrane database (a file, or an empty database on a
// PostgreSQL server), every row of the nine tables, checked by reading it back. Exit status: 0 when everything was copied and matched, 1
// on a failure (no DEST left behind), 2 on a usage error.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "tools/migrate/JetSource.h"
#include "tools/migrate/Migration.h"
#include "platform/DatabaseName.h"
#include "tools/migrate/ServerDestination.h"
#include "tools/migrate/SqliteDestination.h"

namespace {

int Usage(std::FILE* out) {
  std::fputs(
      "Usage : kestrane-migrate SOURCE DEST\n"
      "Copie une base de tarifs Jet 4 (SOURCE, l'ancien fichier ondavera.mdb) dans une\n"
      "nouvelle base Kestrane DEST : toutes les lignes des neuf tables, avec leurs numéros\n"
      "(NrUnique), les dates, les grilles et les listes octet pour octet ; les numéros\n"
      "suivants continuent après le plus grand jamais donné par la source. Affiche une\n"
      "ligne par table, relit DEST et le compare à la source. DEST ne doit pas exister :\n"
      "rien n'est écrasé, et un échec ne laisse aucun DEST à moitié écrit. DEST peut\n"
      "aussi être une base PostgreSQL existante et vide (URI postgresql://hôte/base ou\n"
      "« host=… dbname=… ») : les neuf tables y sont créées.\n"
      "Code de retour : 0 si tout est copié et vérifié, 1 en cas d'échec, 2 si la\n"
      "commande est mal formée.\n\n"
      "Usage: kestrane-migrate SOURCE DEST\n"
      "Copies a Jet 4 rate database (SOURCE, the former ondavera.mdb) into a new Kestrane\n"
      "database DEST: every row of the nine tables, with their numbers (NrUnique), dates,\n"
      "grids and lists byte for byte; new numbers continue after the highest the source\n"
      "ever gave. Prints a line per table, reads DEST back and compares it with the\n"
      "source. DEST must not exist: nothing is overwritten, and a failure leaves no\n"
      "half-written DEST. DEST may also be an existing, empty PostgreSQL database (URI\n"
      "postgresql://host/db or \"host=... dbname=...\"): the nine tables are created in it.\n"
      "Exit status: 0 when everything was copied and checked, 1 on a failure, 2 on a\n"
      "usage error.\n",
      out);
  return out == stdout ? migrate::kMigrated : migrate::kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return Usage(stdout);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("kestrane-migrate %s\n", KESTRANE_VERSION);
    return migrate::kMigrated;
  }
  if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') return Usage(stderr);
  const std::string source = argv[1];
  const CDatabaseName dest(argv[2]);
  if (!dest.IsValid()) {
    std::cerr << "kestrane-migrate: " << kUnknownDatabaseMessage << '\n';
    return migrate::kUsage;
  }
  try {
    // Refuses an existing DEST before anything is read.
    std::unique_ptr<migrate::Destination> destination =
        dest.IsServer() ? migrate::NewServerDestination(dest.Text()) : migrate::NewFileDestination(dest.Text());
    const migrate::RateDatabase data = migrate::ReadJetDatabase(source);
    return migrate::Migrate(data, *destination, dest.Display(), std::cout, std::cerr);
  } catch (const migrate::MigrationError& e) {
    std::cerr << "kestrane-migrate: " << e.what() << '\n';
    return migrate::kFailed;
  }
}
