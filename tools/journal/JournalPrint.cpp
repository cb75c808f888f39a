/*
 * Writes journal entries as text or CSV through one loop that reuses a single page vector. The
 * number of the last entry written becomes the filter's starting point for the next read.
 */
#include "tools/journal/JournalPrint.h"

#include <QIODevice>
#include <vector>

#include "tools/common/CsvWriter.h"

namespace {

constexpr int kPage = 500;

}  // namespace

QString JournalTextLine(const CJournalEntry& entry) {
  const CJournalLine& line = entry.line;
  // The number fills %1 first; the five texts then go in through one call, which replaces %2 to %6
  // in a single pass, so a "%3" inside a name is printed as it stands.
  QString text = QStringLiteral("%1 %2 %3 %4 %5 « %6 »")
                     .arg(line.NrUnique)
                     .arg(LocalTimeText(line.Quand), line.Qui.ToQString(), line.Operation.ToQString(),
                          line.NomTable.ToQString(), line.Libelle.ToQString());
  if (!line.Detail.IsEmpty()) text += QStringLiteral(" : ") + line.Detail.ToQString();
  if (entry.hasRowBefore) text += QStringLiteral(" (version d'avant gardée)");
  // One change, one line: a line end in a detail would start another.
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

// The filter is taken by value because the loop moves its after forward; the caller's copy stays
// unchanged.
bool PrintJournal(CJournalFilter filter, bool csv, QIODevice& out) {
  CCsvWriter table(out);
  if (csv)
    table.Cell("Ligne").Cell("Quand (UTC)").Cell("Qui").Cell("Table").Cell("Clé").Cell("Nom").Cell("Opération")
        .Cell("Détail").Cell("Version gardée").EndLine(false);
  std::vector<CJournalEntry> page;
  bool ok = true;
  // A page shorter than kPage ends the loop: 1000 matching lines take three reads, the last one
  // empty.
  do {
    ok = ReadJournalOldestFirst(filter, kPage, page);
    for (const CJournalEntry& entry : page) {
      const CJournalLine& line = entry.line;
      if (csv) {
        table.Number(line.NrUnique).Cell(QString::fromStdString(line.Quand.ToIso())).Cell(line.Qui).Cell(line.NomTable);
        table.Cell(line.Cle).Cell(line.Libelle).Cell(line.Operation).Cell(line.Detail);
        table.Cell(entry.hasRowBefore ? "oui" : "non").EndLine();
      } else {
        out.write((JournalTextLine(entry) + QLatin1Char('\n')).toUtf8());
      }
      filter.after = line.NrUnique;
    }
    if (csv) table.Flush();
  } while (ok && static_cast<int>(page.size()) == kPage);
  return ok;
}
