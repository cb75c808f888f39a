#pragma once
// Reading the journal of changes (model/Journal.h): its lines newest first
// (for a window) or oldest first (for a script), a page at a time, chosen by
// table, by a row's key, by dates and by a text; and whether a database keeps
// a journal at all.
//
// Lines come without the row they kept (Avant), which may be large: a
// line's row is read when it is wanted (ReadJournalLine). The table, the key
// and the dates are chosen by the database (indexed); the text is looked for
// here, without regard to case, in who, the table, the key's name, the
// operation and the detail — a rare text in a large journal costs one pass over it.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Journal.h"

struct CJournalFilter {
  CString table;  // "Tarifs"…; empty: every table
  CString key;    // one row's lines (with table): its Cle; empty: every row
  // Lines written from this moment on, and before that one (UTC).
  std::optional<QDateTime> from, until;
  QString text;  // empty: any line
  // Lines written after the line numbered after (0: from the oldest): what
  // came since a list was read.
  std::int32_t after = 0;
};

// A line as a list shows it: everything but the row it kept.
struct CJournalEntry {
  CJournalLine line;  // Avant left empty
  bool hasRowBefore = false;
};

// Whether the program's database keeps a journal. False, its message
// shown, when the database cannot be read.
bool DatabaseKeepsJournal(bool& kept);
// What a user is told of a database made before the journal, in French: that
// it keeps none, and the command that adds one.
QString JournalMissingText();

// The tables whose changes the journal holds, as it names them ("Villes"…).
const std::vector<const char*>& JournaledTables();

// Up to count lines matching filter, newest first, written before the line
// numbered before (0: from the newest). False after a database error, which
// it has shown; entries then holds what was read.
bool ReadJournal(const CJournalFilter& filter, std::int32_t before, int count, std::vector<CJournalEntry>& entries);

// The same oldest first: up to count lines matching filter (filter.after
// says where to go on from). For a script reading the whole journal a page at
// a time, in the order the changes were made.
bool ReadJournalOldestFirst(const CJournalFilter& filter, int count, std::vector<CJournalEntry>& entries);

// The line numbered nrUnique, with the row it kept. Nothing when there is
// no such line; false after a database error (shown).
bool ReadJournalLine(std::int32_t nrUnique, std::optional<CJournalLine>& line);

// A line's time (UTC) as users read it: in local time, "01/09/2025 10:30:00".
QString LocalTimeText(const COleDateTime& utc);
// The local day's first moment, in UTC: where a filter by days starts.
QDateTime LocalDayStart(const QDate& day);

// How many lines of the same row came after line: the changes a restore of
// line would undo.
bool CountLaterLines(const CJournalLine& line, std::int64_t& later);
