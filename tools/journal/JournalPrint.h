#pragma once
// The journal of changes (model/Journal.h) printed for scripts, oldest first:
// the order the changes were made in, so that what a script reads since a
// day comes as it happened, and the last line printed is the newest. Read a
// page at a time: the memory stays the same whatever the journal's length.
//
// As text, one line per change, for people and for line-by-line tools:
//   12 01/09/2025 10:30:00 alice suppression Stations « Onde Bleue » (version d'avant gardée)
//   13 01/09/2025 10:31:02 alice ajout Stations « Onde Bleue » : rétablit la ligne 12
// the line's number, its local date and time, who, the operation, the table,
// the row's name, what changed, and whether the line kept the row as it was
// (which « Rétablir » puts back).
//
// As CSV (tools/common/CsvWriter.h): a header, then one line per change with
// its number, its time in UTC ("2025-09-01 08:30:00"), who, the table, the
// row's key and name, the operation, the detail and "oui" or "non" for the
// row kept.

#include "model/JournalQuery.h"

class QIODevice;

// Prints the lines filter chooses (its after: where to start, 0 from the
// first). False after a database error, shown; what was read before it is
// printed.
bool PrintJournal(CJournalFilter filter, bool csv, QIODevice& out);

// A line as the text output prints it.
QString JournalTextLine(const CJournalEntry& entry);
