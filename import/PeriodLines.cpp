/*
 * Turns the next lines of a reader into one period's start date and week, the grid's value type
 * choosing the number rule for its cells. The first failure ends the read and comes back as a
 * PeriodRead value, with nothing shown. PeriodReadMessage makes its text from that value and the
 * same reader, so call it before reading another line.
 */
#include "import/PeriodLines.h"

#include <cstdint>

#include "import/ImportMessages.h"

namespace {

// A price is never negative.
bool ReadDay(std::string_view line, const CLineReader& in, CGrilleJour& day, std::string_view& badCell) {
  return ReadDayLine(line, in, NumberKind::Unsigned, day, badCell);
}

// The integer read, cut to its low 16 bits: 65536 is 0, 65836 is 300.
bool ReadDay(std::string_view line, const CLineReader& in, CGrilleJourT<std::uint16_t>& day, std::string_view& badCell) {
  // Read at full width first, so a bad cell leaves the caller's day untouched.
  CGrilleJour wide;
  if (!ReadDayLine(line, in, NumberKind::Whole, wide, badCell)) return false;
  for (int s = 0; s < kSlots; ++s) day[s] = static_cast<std::uint16_t>(wide[s] & 0xFFFFu);
  return true;
}

// Meaningful only just after ReadLine has returned false.
PeriodRead NoLine(const CLineReader& in) { return in.TooLong() ? PeriodRead::LineTooLong : PeriodRead::EndOfFile; }

}  // namespace

template <class TValue>
PeriodRead ReadPeriodWeek(CLineReader& in, COleDateTime& start, CSemaine<TValue>& week, std::string& badCell) {
  std::string_view line;
  do {
    if (!in.ReadLine(line)) return NoLine(in);
  } while (line.empty());
  COleDateTime date;
  if (!date.ParseDateTime(line, /*dateOnly=*/true)) return PeriodRead::BadDate;
  // The caller's start changes only once the date is valid; the week is filled in place, so a
  // failure on the third day line leaves two new days in it.
  start = date.DatePart();
  for (auto& day : week) {
    if (!in.ReadLine(line)) return NoLine(in);
    if (!in.LineEnded() && !HoldsWholeDay(line)) return PeriodRead::EndOfFile;
    std::string_view cell;
    if (!ReadDay(line, in, day, cell)) {
      // Copied, because the cell is only a view and the caller needs its text after this function
      // returns.
      badCell.assign(cell);
      return PeriodRead::BadNumber;
    }
  }
  return PeriodRead::Ok;
}

// The template's body is visible only here, so a grid of another value type needs its own line to
// link.
template PeriodRead ReadPeriodWeek(CLineReader&, COleDateTime&, CSemaine<std::uint32_t>&, std::string&);
template PeriodRead ReadPeriodWeek(CLineReader&, COleDateTime&, CSemaine<std::uint16_t>&, std::string&);

CString PeriodReadMessage(PeriodRead result, const CLineReader& in, const std::string& badCell) {
  switch (result) {
    case PeriodRead::BadNumber: return NotANumberMessage(in, badCell);
    case PeriodRead::BadDate: return import_msg::kBadDate;
    case PeriodRead::LineTooLong: return import_msg::kLineTooLong;
    // Ok would also get the end-of-file text: call this for failures only.
    case PeriodRead::Ok:
    case PeriodRead::EndOfFile: break;
  }
  return import_msg::kEndOfFile;
}

const char* MissingLineMessage(const CLineReader& in) {
  return in.TooLong() ? import_msg::kLineTooLong : import_msg::kEndOfFile;
}

CString NotANumberMessage(const CLineReader& in, std::string_view cell) {
  return import_msg::NotANumber(in.LineNumber(), in.Text(cell));
}
