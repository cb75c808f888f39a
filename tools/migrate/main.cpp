// kestrane-migrate SOURCE DEST: copies a rate database (a Jet 4 file, or a
// Kestrane database: a file or a database on a PostgreSQL server) into a new
// Kestrane database (a file, or an empty database on a server), every row of
// the nine tables and the journal of changes, checked by reading it back. Exit status: 0 when everything
// was copied and matched, 1 on a failure (no DEST left behind), 2 on a usage
// error.

#include <iostream>
#include <memory>
#include <optional>

#include "platform/DatabaseName.h"
#include "platform/Program.h"
#include "tools/migrate/Migration.h"
#include "tools/migrate/ServerDestination.h"
#include "tools/migrate/Source.h"
#include "tools/migrate/SqliteDestination.h"

namespace {

constexpr CProgram kProgram{
    "kestrane-migrate", KESTRANE_VERSION,
    "Usage : kestrane-migrate SOURCE DEST\n"
    "Copie une base de tarifs SOURCE dans une nouvelle base Kestrane DEST : toutes les\n"
    "lignes des neuf tables, avec leurs numéros (NrUnique), les dates, les grilles et les\n"
    "listes octet pour octet, et le journal des modifications (vide pour une base qui n'en\n"
    "a pas) ; les numéros suivants continuent après le plus grand jamais donné par la source. SOURCE est une base Jet 4 (l'ancien fichier ondavera.mdb) ou une\n"
    "base Kestrane : un fichier, ou une base PostgreSQL (URI postgresql://hôte/base ou\n"
    "« host=… dbname=… »), lue en une seule transaction. Affiche une ligne par table, relit\n"
    "DEST et le compare à la source. DEST ne doit pas exister : rien n'est écrasé, et un\n"
    "échec ne laisse aucun DEST à moitié écrit. DEST peut aussi être une base PostgreSQL\n"
    "existante et vide : les tables y sont créées.\n"
    "Code de retour : 0 si tout est copié et vérifié, 1 en cas d'échec, 2 si la\n"
    "commande est mal formée.\n\n"
    "Usage: kestrane-migrate SOURCE DEST\n"
    "Copies a rate database SOURCE into a new Kestrane database DEST: every row of the\n"
    "nine tables, with their numbers (NrUnique), dates, grids and lists byte for byte,\n"
    "and the journal of changes (empty for a database without one); new numbers\n"
    "continue after the highest the source ever gave. SOURCE is a Jet 4\n"
    "database (the former ondavera.mdb) or a Kestrane database: a file, or a PostgreSQL\n"
    "database (URI postgresql://host/db or \"host=... dbname=...\"), read in a single\n"
    "transaction. Prints a line per table, reads DEST back and compares it with the\n"
    "source. DEST must not exist: nothing is overwritten, and a failure leaves no\n"
    "half-written DEST. DEST may also be an existing, empty PostgreSQL database: the\n"
    "tables are created in it.\n"
    "Exit status: 0 when everything was copied and checked, 1 on a failure, 2 on a\n"
    "usage error.\n",
    CProgram::Database::NotTaken};

}  // namespace

int main(int argc, char** argv) {
  const CCommandLine line = kProgram.Read(argc, argv);
  if (const std::optional<int> answered = kProgram.Answer(line)) return *answered;
  if (line.IsMalformed() || line.Arguments().size() != 2) return kProgram.UsageError();
  const CDatabaseName source(line.Arguments()[0]);
  const CDatabaseName dest(line.Arguments()[1]);
  if (!source.IsValid() || !dest.IsValid()) return kProgram.Refuse(kUnknownDatabaseMessage);
  WarnIfPasswordInName(source, kProgram.Name());
  WarnIfPasswordInName(dest, kProgram.Name());
  try {
    migrate::RefuseSameDatabase(source, dest);
    // Refuses an existing DEST before anything is read.
    std::unique_ptr<migrate::Destination> destination =
        dest.IsServer() ? migrate::NewServerDestination(dest.Text()) : migrate::NewFileDestination(dest.Text());
    const migrate::RowSource rows = migrate::SourceOf(source);
    return migrate::Migrate(rows, *destination, dest.Display(), std::cout, std::cerr);
  } catch (const migrate::MigrationError& e) {
    std::cerr << "kestrane-migrate: " << e.what() << '\n';
    return migrate::kFailed;
  }
}
