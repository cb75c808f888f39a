#pragma once
// What a tariff transfer file and a GRP file share in each period: empty
// lines (skipped), the start date, then seven day lines of 48 tab-separated
// values, Monday first. A tariff period goes on with its fee line; a GRP
// period ends there.

#include "import/TextLines.h"
#include "model/GrilleJour.h"
#include "platform/COleDateTime.h"

enum class PeriodRead { Ok, EndOfFile, BadDate };

// Reads the start date (its date part; a time of day in the text is
// ignored) and the week. Empty lines are skipped only before the date,
// never among the day lines. A 16-bit grid keeps the low 16 bits of each
// value read.
template <class TValue>
PeriodRead ReadPeriodWeek(CLineReader& in, COleDateTime& start, CSemaine<TValue>& week);

// The message of a failed read: "Invalid fin du fichier!" or "Date invalide, import abandonné!".
const char* PeriodReadMessage(PeriodRead result);
