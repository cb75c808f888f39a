#pragma once
// Putting a change back (« Rétablir »): the row a journal line kept returns
// as it was — a modified row takes its former values again, a deleted one
// comes back, with its number for a city, a station or a target — as a new
// change through the row's store, journaled and checked for conflicts like
// any save: its line says which line it puts back.

#include <QString>

#include "model/Journal.h"
#include "model/TableRows.h"

enum class CRestoreOutcome {
  Restored,          // the row holds the line's values again
  ChangedMeanwhile,  // the row changed while the restore read it: nothing written
  Gone,              // a modification's row is no longer there to take the values back
  KeyTaken,          // a deleted row cannot come back: another row holds its key
  NothingKept,       // the line kept no row (an addition, an import)
  Failed,            // a database error, already shown
};

// line must hold the row it kept (ReadJournalLine).
CRestoreOutcome RestoreJournalLine(const CJournalLine& line);

// The row line kept, as its record (TRows names the line's table). Throws
// CDaoException when the image does not fit the table's binding.
template <TableRows TRows>
typename TRows::Record RowKeptBy(const CJournalLine& line) {
  typename TRows::Binding rs(nullptr);
  rs.FromRowImage(line.Avant);
  typename TRows::Record record;
  record.FromRecordset(rs);
  return record;
}

// What the user is told when a restore did not happen, in French; empty for
// Restored and Failed (the engine's message was shown).
QString RestoreRefusal(CRestoreOutcome outcome, const CJournalLine& line);
