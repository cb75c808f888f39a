#pragma once
// What a tariff transfer file and a GRP file share in each period: empty
// lines (skipped), the start date, then seven day lines of 48 tab-separated
// values, Monday first. A tariff period goes on with its fee line; a GRP
// period ends there.

#include <string>

#include "import/TextLines.h"
#include "model/GrilleJour.h"
#include "platform/COleDateTime.h"

enum class PeriodRead { Ok, EndOfFile, LineTooLong, BadDate, BadNumber };

// Reads the start date (its date part; a time of day in the text is
// ignored) and the week. Empty lines are skipped only before the date,
// never among the day lines. A tariff's prices have no sign; a 16-bit GRP
// grid keeps the low 16 bits of each value read. A cell that holds no such
// number is BadNumber, and badCell holds it.
//
// A day line that the end of the file cuts before its 48 values is the end
// of a file cut short, not a day: a truncated copy must not load silently
// with zeros for the prices it lost. A whole day line needs no line end.
template <class TValue>
PeriodRead ReadPeriodWeek(CLineReader& in, COleDateTime& start, CSemaine<TValue>& week, std::string& badCell);

// The message of a failed read: "Invalid fin du fichier!", the too long
// line's, "Date invalide, import abandonné!", or the bad cell's with its line.
CString PeriodReadMessage(PeriodRead result, const CLineReader& in, const std::string& badCell);

// The message when a line the file must have could not be read: its end came
// first ("Invalid fin du fichier!"), or the line was too long to read.
const char* MissingLineMessage(const CLineReader& in);

// The message for a cell of the line last read that holds no number it may:
// the line's number and the cell as the file writes it.
CString NotANumberMessage(const CLineReader& in, std::string_view cell);
