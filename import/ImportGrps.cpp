#include "import/ImportGrps.h"

#include <algorithm>

#include "import/CellNumbers.h"
#include "import/ImportMessages.h"
#include "import/PeriodLines.h"
#include "import/TextLines.h"

bool CImportGrps::WriteGrp(const CGrp& grp) { return m_writer.Write(grp); }

bool CImportGrps::Finish() {
  const bool ok = m_writer.Commit();
  SettleFiles(std::nullopt);
  return ok;
}

std::vector<CFilePath> CImportGrps::TakeUnwrittenFiles() {
  std::vector<CFilePath> files;
  files.swap(m_unwritten);
  return files;
}

bool CImportGrps::ImportGrpFile(const CFilePath& path) {
  bool loaded = false;
  std::uint64_t unit = 0;
  {
    CImportWriter<CGrpRows>::CImportRun run(m_writer);
    unit = m_writer.Unit();
    loaded = ReadGrpFile(path);
  }
  // Every way a file fails ends with the writer closed: its own rows before
  // the failure are committed, and so is whatever earlier files left pending.
  if (loaded) m_pending.push_back({path, unit});
  SettleFiles(loaded ? std::nullopt : std::optional<std::uint64_t>(unit));
  return loaded;
}

void CImportGrps::SettleFiles(std::optional<std::uint64_t> failedNow) {
  for (const std::uint64_t failed : m_writer.TakeFailedUnits()) {
    if (failed == failedNow) continue;
    const auto file = std::find_if(m_pending.begin(), m_pending.end(),
                                   [failed](const CPendingFile& pending) { return pending.unit == failed; });
    if (file == m_pending.end()) continue;
    m_unwritten.push_back(file->path);
    m_pending.erase(file);
  }
  const std::uint64_t settled = m_writer.FirstUnsettledUnit();
  while (!m_pending.empty() && m_pending.front().unit < settled) m_pending.pop_front();
}

namespace {

// The number a header line holds (station, city, target, count).
bool ReadHeaderNumber(const CLineReader& in, std::string_view line, std::int32_t& value, CString& failure) {
  const std::optional<std::int32_t> read = ReadWholeCell(line, in.EncodingFor(line), NumberKind::Whole);
  if (!read) {
    failure = NotANumberMessage(in, line);
    return false;
  }
  value = *read;
  return true;
}

}  // namespace

bool CImportGrps::ReadGrpFile(const CFilePath& path) {
  CLineReader in;
  if (!in.Open(path)) return m_writer.Fail(import_msg::kCannotOpen);
  std::string_view line;
  CString failure;
  CGrp& grp = m_record;
  if (!in.ReadLine(line)) return m_writer.Fail(MissingLineMessage(in));
  if (!ReadHeaderNumber(in, line, grp.NrStation, failure)) return m_writer.Fail(failure);
  switch (m_known.FindStation(grp.NrStation)) {
    case Lookup::LoadFailed: return m_writer.StopAfterShownError();
    case Lookup::Missing: return m_writer.Fail(import_msg::kBadStation);
    case Lookup::Found: break;
  }
  if (!in.ReadLine(line)) return m_writer.Fail(MissingLineMessage(in));
  if (!ReadHeaderNumber(in, line, grp.NrVille, failure)) return m_writer.Fail(failure);
  switch (m_known.FindVille(grp.NrVille)) {
    case Lookup::LoadFailed: return m_writer.StopAfterShownError();
    case Lookup::Missing: return m_writer.Fail(import_msg::kBadVille);  // without the number, unlike the tariffs
    case Lookup::Found: break;
  }
  if (!in.ReadLine(line)) return m_writer.Fail(MissingLineMessage(in));
  if (!ReadHeaderNumber(in, line, grp.NrCible, failure)) return m_writer.Fail(failure);
  // A target list that cannot be loaded has shown its error and holds no
  // target: the file then fails here, with the target's message.
  if (m_known.FindCible(grp.NrCible) != Lookup::Found) return m_writer.Fail(import_msg::kBadCible);
  if (!in.ReadLine(line)) return m_writer.Fail(MissingLineMessage(in));
  std::int32_t count = 0;
  if (!ReadHeaderNumber(in, line, count, failure)) return m_writer.Fail(failure);
  return ReadPeriods(in, grp, count);
}

// One record serves every period of the file: its start date and all its
// 7 × 48 values are overwritten; station, city and target stay.
bool CImportGrps::ReadPeriods(CLineReader& in, CGrp& grp, std::int32_t count) {
  for (std::int32_t period = 0; period < count; ++period) {
    std::string badCell;
    const PeriodRead read = ReadPeriodWeek(in, grp.DateDebut, grp.Grille, badCell);
    if (read != PeriodRead::Ok) return m_writer.Fail(PeriodReadMessage(read, in, badCell));
    if (!WriteGrp(grp)) return false;  // the writer has shown the error and released the file
  }
  return true;
}
