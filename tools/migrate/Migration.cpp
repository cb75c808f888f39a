/*
 * Copies a source's rows into a destination, reads the destination back, and publishes it only if
 * both passes agree. The source drives the copy by pushing rows into a Copy sink, which hands each
 * one to the destination and then to a Tally; the read-back fills a second Tally. Both tallies
 * share one DigestLedger, one side each, and pair their tables by position, so the two passes must
 * give the tables in the same order.
 */
#include "tools/migrate/Migration.h"

#include <memory>
#include <ostream>

#include "tools/migrate/DigestLedger.h"

namespace migrate {

namespace {

// French keeps the singular for zero as well as one: 0 gives "0 ligne copiée", 2 gives "2 lignes
// copiées".
std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n > 1 ? many : one);
}

// Every origin but storedCounter gets the second wording, none included: an optional numbered
// table given empty ends with none and is shown this way.
const char* OriginText(CounterOrigin origin) {
  return origin == CounterOrigin::storedCounter ? "compteur de la base source" : "plus grand numéro présent";
}

// A failure of the destination or of the comparison. It crosses the
// source's reading under another type than the source's own failures, so
// that Migrate tells it itself on err, while a source's MigrationError goes
// out to the caller, which tells it as every failure before the copy.
struct CopyFailure {
  std::string message;
};

// Only MigrationError is translated; any other exception passes through unchanged. The decltype
// return lets the same wrapper serve work that returns a value and work that returns nothing.
template <typename Work>
auto Guarded(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const MigrationError& e) {
    throw CopyFailure{e.what()};
  }
}

// One side of the comparison, table by table: rows counted, their digests
// given to the ledger, what the table ended with.
class Tally : public RowSink {
 public:
  struct Table {
    // Borrowed, not copied: the layout must outlive the tally, as the static ones of
    // MigratedTables() do.
    const TableLayout* layout = nullptr;
    std::size_t rows = 0;
    TableEnd end;
  };

  Tally(DigestLedger& ledger, DigestLedger::Side side) : m_ledger(ledger), m_side(side) {}
  void BeginTable(const TableLayout& layout) override { m_tables.push_back({&layout, 0, {}}); }
  void AddRow(const Row& row) override {
    ++m_tables.back().rows;
    m_ledger.Add(m_tables.size() - 1, m_side, RowDigest(row));
  }
  void EndTable(const TableEnd& end) override { m_tables.back().end = end; }
  const std::vector<Table>& Tables() const { return m_tables; }

 private:
  DigestLedger& m_ledger;
  DigestLedger::Side m_side;
  std::vector<Table> m_tables;
};

// The source's rows on their way into the destination, tallied as they pass.
class Copy : public RowSink {
 public:
  Copy(Destination& destination, Tally& tally) : m_destination(destination), m_tally(tally) {}
  void BeginTable(const TableLayout& layout) override {
    Guarded([&] {
      m_destination.BeginTable(layout);
      m_tally.BeginTable(layout);
    });
  }
  void AddRow(const Row& row) override {
    Guarded([&] {
      // The destination goes first: a row it refuses by throwing is never tallied.
      m_destination.AddRow(row);
      m_tally.AddRow(row);
    });
  }
  void EndTable(const TableEnd& end) override {
    Guarded([&] {
      m_destination.EndTable(end);
      m_tally.EndTable(end);
    });
  }

 private:
  Destination& m_destination;
  Tally& m_tally;
};

}  // namespace

std::string TableLine(const TableLayout& layout, const TableEnd& source, const TableEnd& readBack,
                      const TableCheck& check) {
  std::string line = std::string(layout.name) + " : " + Count(check.sourceRows, "ligne copiée", "lignes copiées");
  if (check.destinationRows != check.sourceRows)
    line += ", mais " + Count(check.destinationRows, "ligne relue", "lignes relues");
  if (check.missingRows > 0)
    line += ", " + Count(check.missingRows, "ligne absente ou différente à la relecture",
                         "lignes absentes ou différentes à la relecture");
  if (layout.numbered) {
    // Widened before adding one, so that a last number of 2147483647 shows 2147483648 instead of
    // overflowing.
    line += " ; numéro suivant " + std::to_string(static_cast<long long>(source.lastNumberGiven) + 1) + " (" +
            OriginText(source.counterOrigin) + ")";
    if (!check.counterMatches)
      line += ", mais " + std::to_string(static_cast<long long>(readBack.lastNumberGiven) + 1) + " à la relecture";
  }
  if (source.nullNumbers > 0)
    line += " ; " + Count(source.nullNumbers, "nombre vide (NULL) écrit comme 0", "nombres vides (NULL) écrits comme 0");
  return line;
}

int Migrate(const RowSource& source, Destination& destination, const std::string& destinationName,
            std::ostream& out, std::ostream& err) {
  try {
    // Comes before Create, so a failure here ends the run before the destination is asked for
    // anything.
    const auto ledger = Guarded([] { return std::make_unique<DigestLedger>(); });
    Tally written(*ledger, DigestLedger::Side::written), readBack(*ledger, DigestLedger::Side::readBack);
    Guarded([&] { destination.Create(); });
    Copy copy(destination, written);
    source(copy);  // the source's own failures go out as they are
    Guarded([&] {
      destination.Complete();
      destination.ReadBack(readBack);
    });
    const std::vector<Tally::Table>& sourceTables = written.Tables();
    const std::vector<Tally::Table>& backTables = readBack.Tables();
    // Asked only once both passes have given all their digests; entry i answers for table i.
    const std::vector<std::size_t> missing = Guarded([&] { return ledger->MissingRows(sourceTables.size()); });
    // The loop stops at the shorter list, so a difference in the number of tables must be caught
    // here.
    bool allMatch = backTables.size() == sourceTables.size();
    for (std::size_t i = 0; i < sourceTables.size() && i < backTables.size(); ++i) {
      const Tally::Table& from = sourceTables[i];
      const Tally::Table& back = backTables[i];
      TableCheck check;
      check.sourceRows = from.rows;
      check.destinationRows = back.rows;
      check.missingRows = missing[i];
      // Only the number is compared, not its origin: a highest number present may come back as a
      // stored counter. Unnumbered tables keep the default true.
      if (from.layout->numbered) check.counterMatches = from.end.lastNumberGiven == back.end.lastNumberGiven;
      out << TableLine(*from.layout, from.end, back.end, check) << '\n';
      allMatch = allMatch && check.Matches();
    }
    if (!allMatch) {
      err << "La relecture ne correspond pas à la source : « " << destinationName << " » n'est pas créé.\n";
      return kFailed;
    }
    Guarded([&] { destination.Publish(); });
  } catch (const CopyFailure& failure) {
    err << failure.message << '\n';
    return kFailed;
  }
  out << "Base créée et vérifiée : " << destinationName << '\n';
  return kMigrated;
}

}  // namespace migrate
