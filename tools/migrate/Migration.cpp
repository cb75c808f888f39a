/*
 * Drives a migration through the Destination interface: write, read back, compare table by table,
 * then publish if nothing differs. Each compared table gets its line on out, and a MigrationError
 * from any of these steps becomes a message on err and kFailed.
 */
#include "tools/migrate/Migration.h"

#include <ostream>

#include "tools/migrate/RowDigest.h"

namespace migrate {

namespace {

// The French plural starts at two: "0 ligne", "1 ligne", "2 lignes".
std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n > 1 ? many : one);
}

const char* OriginText(CounterOrigin origin) {
  return origin == CounterOrigin::storedCounter ? "compteur de la base source" : "plus grand numéro présent";
}

}  // namespace

std::string TableLine(const TableData& source, const TableData& readBack, const TableCheck& check) {
  std::string line = std::string(source.layout->name) + " : " + Count(check.sourceRows, "ligne copiée", "lignes copiées");
  if (check.destinationRows != check.sourceRows)
    line += ", mais " + Count(check.destinationRows, "ligne relue", "lignes relues");
  // Independent of the row counts: when one row was altered the counts agree, yet one row is
  // missing.
  if (check.missingRows > 0)
    line += ", " + Count(check.missingRows, "ligne absente ou différente à la relecture",
                         "lignes absentes ou différentes à la relecture");
  if (source.layout->numbered) {
    // Widened before adding, since 2147483647 + 1 does not fit in 32 bits.
    line += " ; numéro suivant " + std::to_string(static_cast<long long>(source.lastNumberGiven) + 1) + " (" +
            OriginText(source.counterOrigin) + ")";
    if (!check.counterMatches)
      line += ", mais " + std::to_string(static_cast<long long>(readBack.lastNumberGiven) + 1) + " à la relecture";
  }
  if (source.nullNumbers > 0)
    line += " ; " + Count(source.nullNumbers, "nombre vide (NULL) écrit comme 0", "nombres vides (NULL) écrits comme 0");
  return line;
}

int Migrate(const RateDatabase& source, Destination& destination, const std::string& destinationName,
            std::ostream& out, std::ostream& err) {
  try {
    destination.Write(source);
    const RateDatabase readBack = destination.ReadBack();
    // The loop stops at the shorter list, so a difference in the number of tables has to be caught
    // here.
    bool allMatch = readBack.tables.size() == source.tables.size();
    for (std::size_t i = 0; i < source.tables.size() && i < readBack.tables.size(); ++i) {
      const TableCheck check = CompareTables(source.tables[i], readBack.tables[i]);
      out << TableLine(source.tables[i], readBack.tables[i], check) << '\n';
      // No early exit on a mismatch: the remaining tables are still compared and printed.
      allMatch = allMatch && check.Matches();
    }
    if (!allMatch) {
      err << "La relecture ne correspond pas à la source : « " << destinationName << " » n'est pas créé.\n";
      return kFailed;
    }
    // Inside the try block, so a failure to publish returns kFailed before the success line is
    // printed.
    destination.Publish();
  } catch (const MigrationError& e) {
    err << e.what() << '\n';
    return kFailed;
  }
  out << "Base créée et vérifiée : " << destinationName << '\n';
  return kMigrated;
}

}  // namespace migrate
