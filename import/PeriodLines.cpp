#include "import/PeriodLines.h"

#include <cstdint>

#include "import/ImportMessages.h"

namespace {

void ReadDay(std::string_view line, CGrilleJour& day) { ReadDayLine(line, day); }

// The integer read, cut to its low 16 bits: 65536 is 0, 65836 is 300.
void ReadDay(std::string_view line, CGrilleJourT<std::uint16_t>& day) {
  CGrilleJour wide;
  ReadDayLine(line, wide);
  for (int s = 0; s < kSlots; ++s) day[s] = static_cast<std::uint16_t>(wide[s] & 0xFFFFu);
}

PeriodRead NoLine(const CLineReader& in) { return in.TooLong() ? PeriodRead::LineTooLong : PeriodRead::EndOfFile; }

}  // namespace

template <class TValue>
PeriodRead ReadPeriodWeek(CLineReader& in, COleDateTime& start, CSemaine<TValue>& week) {
  std::string_view line;
  do {
    if (!in.ReadLine(line)) return NoLine(in);
  } while (line.empty());
  COleDateTime date;
  if (!date.ParseDateTime(line, /*dateOnly=*/true)) return PeriodRead::BadDate;
  start = date.DatePart();
  for (auto& day : week) {
    if (!in.ReadLine(line)) return NoLine(in);
    if (!in.LineEnded() && !HoldsWholeDay(line)) return PeriodRead::EndOfFile;
    ReadDay(line, day);
  }
  return PeriodRead::Ok;
}

template PeriodRead ReadPeriodWeek(CLineReader&, COleDateTime&, CSemaine<std::uint32_t>&);
template PeriodRead ReadPeriodWeek(CLineReader&, COleDateTime&, CSemaine<std::uint16_t>&);

const char* PeriodReadMessage(PeriodRead result) {
  switch (result) {
    case PeriodRead::BadDate: return import_msg::kBadDate;
    case PeriodRead::LineTooLong: return import_msg::kLineTooLong;
    case PeriodRead::Ok:
    case PeriodRead::EndOfFile: break;
  }
  return import_msg::kEndOfFile;
}

const char* MissingLineMessage(const CLineReader& in) {
  return in.TooLong() ? import_msg::kLineTooLong : import_msg::kEndOfFile;
}
