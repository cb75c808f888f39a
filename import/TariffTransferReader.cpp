#include "import/TariffTransferReader.h"

#include <ctime>

#include "import/ImportMessages.h"
#include "import/PeriodLines.h"
#include "import/TextLines.h"

namespace {

// Today's date, read from the clock at most once a second: a global grid
// starts thousands of blocks a second, asking the date costs a look at the
// time zone each time, and the date cannot change within one second.
COleDateTime Today() {
  thread_local std::time_t second = -1;
  thread_local COleDateTime today;
  const std::time_t now = std::time(nullptr);
  if (now != second) {
    today = COleDateTime::Today();
    second = now;
  }
  return today;
}

}  // namespace

TransferStep CTariffTransferReader::Fail(const CString& message) {
  m_state = State::Done;
  m_message = message;
  return TransferStep::Failed;
}

TransferStep CTariffTransferReader::StopAfterShownError() {
  m_state = State::Done;
  return TransferStep::ErrorShown;
}

TransferStep CTariffTransferReader::FailMissingLine() { return Fail(MissingLineMessage(m_in)); }

bool CTariffTransferReader::ReadNumber(std::string_view line, NumberKind kind, std::int32_t& value) {
  const std::optional<std::int32_t> read = ReadWholeCell(line, m_in.EncodingFor(line), kind);
  if (!read) {
    Fail(NotANumberMessage(m_in, line));
    return false;
  }
  value = *read;
  return true;
}

TransferStep CTariffTransferReader::Next(CTarif& period) {
  switch (m_state) {
    case State::Start: {
      m_state = State::Header;
      if (m_layout == Layout::OneBlock) return ReadBlockHeader(period);
      std::string_view line;
      if (!m_in.ReadLine(line)) return FailMissingLine();
      if (!ReadNumber(line, NumberKind::Whole, m_blocks)) return TransferStep::Failed;
      return Next(period);
    }
    case State::Header:
      if (m_block >= m_blocks) {
        m_state = State::Done;
        return TransferStep::End;
      }
      return ReadBlockHeader(period);
    case State::Periods:
      if (m_period < m_periods) return ReadPeriod(period);
      ++m_block;
      m_state = State::Header;
      return TransferStep::BlockEnd;
    case State::Done: break;
  }
  return TransferStep::End;
}

// Station, city and the period count of a block, both numbers checked. In a
// global file a block without periods is followed by the empty line that the
// canonical form puts after every count (a grid with no dates is written
// so): it is skipped, where an empty line could only read as the unknown
// station 0.
TransferStep CTariffTransferReader::ReadBlockHeader(CTarif& period) {
  const bool skipEmptyLines = m_layout == Layout::Global;
  std::string_view line;
  do {
    if (!m_in.ReadLine(line)) return FailMissingLine();
  } while (skipEmptyLines && line.empty());
  if (!ReadNumber(line, NumberKind::Whole, m_nrStation)) return TransferStep::Failed;
  switch (m_known.FindStation(m_nrStation)) {
    case Lookup::LoadFailed: return StopAfterShownError();
    case Lookup::Missing: return Fail(import_msg::kBadStation);
    case Lookup::Found: break;
  }
  if (!m_in.ReadLine(line)) return FailMissingLine();
  if (!ReadNumber(line, NumberKind::Whole, m_nrVille)) return TransferStep::Failed;
  switch (m_known.FindVille(m_nrVille)) {
    case Lookup::LoadFailed: return StopAfterShownError();
    case Lookup::Missing:
      return Fail(CString(import_msg::kBadVille) + CString::Formatted(" / NrVille = %d", m_nrVille));
    case Lookup::Found: break;
  }
  if (!m_in.ReadLine(line)) return FailMissingLine();
  if (!ReadNumber(line, NumberKind::Whole, m_periods)) return TransferStep::Failed;
  m_period = 0;
  // What a block's periods bring of their own is the day the block is read.
  m_readOn = Today();
  // A tariff file without periods is read in full; a global file goes on
  // with its next block.
  if (m_periods <= 0 && m_layout == Layout::OneBlock) {
    m_state = State::Done;
    return TransferStep::End;
  }
  m_state = State::Periods;
  return Next(period);
}

TransferStep CTariffTransferReader::ReadPeriod(CTarif& period) {
  std::string badCell;
  const PeriodRead read = ReadPeriodWeek(m_in, period.DateDebut, period.Grille, badCell);
  if (read != PeriodRead::Ok) return Fail(PeriodReadMessage(read, m_in, badCell));
  period.NrStation = m_nrStation;
  period.NrVille = m_nrVille;
  period.DateFin = m_readOn;
  period.FraisAntenne = kFraisAntenneParDefaut;
  const bool lastPeriod = ++m_period == m_periods;
  std::string_view line;
  if (m_in.ReadLine(line)) {
    // A fee is a price: never negative. It is kept by the 16-bit rule.
    std::int32_t fee = 0;
    if (!line.empty()) {
      if (!ReadNumber(line, NumberKind::Unsigned, fee)) return TransferStep::Failed;
      period.FraisAntenne = fee;
    }
  } else if (!lastPeriod || m_in.TooLong()) {
    return FailMissingLine();
  }
  return TransferStep::Period;
}
