#include "import/ImportGrps.h"

#include <algorithm>

#include "import/GrpFileReader.h"
#include "import/ImportMessages.h"
#include "import/ReadAhead.h"

CImportGrps::CImportGrps() : m_step(std::make_unique<CGrpRead>()) {}

CImportGrps::~CImportGrps() = default;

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

void CImportGrps::ReadAhead(std::vector<CFilePath> paths) {
  m_ahead.reset();
  m_aheadReader.reset();
  m_aheadPaths = std::move(paths);
  m_aheadNext = 0;
  if (m_aheadPaths.empty()) return;
  m_aheadReader = std::make_unique<CGrpFileReader>(m_aheadPaths);
  m_ahead = std::make_unique<CReadAhead<CGrpRead>>([reader = m_aheadReader.get()](CGrpRead& read) { return reader->Next(read); });
}

bool CImportGrps::ImportGrpFile(const CFilePath& path) {
  const bool readAhead = m_ahead && m_aheadNext < m_aheadPaths.size() && m_aheadPaths[m_aheadNext] == path;
  if (!readAhead) {
    m_ahead.reset();
    m_aheadReader.reset();
  }
  bool loaded = false;
  std::uint64_t unit = 0;
  {
    CImportWriter<CGrpRows>::CImportRun run(m_writer, path);
    unit = m_writer.Unit();
    if (readAhead) {
      loaded = LoadReadAhead();
    } else {
      CGrpFileReader reader({path});
      loaded = LoadFile([&]() -> const CGrpRead& { reader.Next(*m_step); return *m_step; }, [] {});
    }
  }
  // Every way a file fails ends with the writer closed: its own rows before
  // the failure are committed, and so is whatever earlier files left pending.
  if (loaded) m_pending.push_back({path, unit});
  SettleFiles(loaded ? std::nullopt : std::optional<std::uint64_t>(unit));
  return loaded;
}

// The next file of the run, from the steps read ahead. A step stays valid
// until the next is taken.
bool CImportGrps::LoadReadAhead() {
  const size_t file = m_aheadNext++;
  const CGrpRead* last = nullptr;
  const auto next = [&]() -> const CGrpRead& {
    last = &m_ahead->Next();
    return *last;
  };
  const auto skipRest = [&] {
    while (last->file == file && !CGrpFileReader::EndsFile(*last)) next();
  };
  return LoadFile(next, skipRest);
}

// The checks come in the order of the file's lines: a station that does not
// exist is reported before a city line that holds no number.
template <class TNext, class TSkip>
bool CImportGrps::LoadFile(const TNext& next, const TSkip& skipRest) {
  const CGrpRead& header = next();
  if (header.step == GrpStep::Failed) return m_writer.Fail(header.message);
  const int numbers = header.numbers;
  const CString shortOfNumbers = header.message;
  const std::int32_t nrStation = header.grp.NrStation, nrVille = header.grp.NrVille, nrCible = header.grp.NrCible;
  // Stops the file at one of its header's checks.
  const auto stop = [&](bool result) {
    if (numbers == 4) skipRest();
    return result;
  };
  if (numbers < 1) return m_writer.Fail(shortOfNumbers);
  switch (m_known.FindStation(nrStation)) {
    case Lookup::LoadFailed: return stop(m_writer.StopAfterShownError());
    case Lookup::Missing: return stop(m_writer.Fail(import_msg::kBadStation));
    case Lookup::Found: break;
  }
  if (numbers < 2) return m_writer.Fail(shortOfNumbers);
  switch (m_known.FindVille(nrVille)) {
    case Lookup::LoadFailed: return stop(m_writer.StopAfterShownError());
    case Lookup::Missing: return stop(m_writer.Fail(import_msg::kBadVille));  // without the number, unlike the tariffs
    case Lookup::Found: break;
  }
  if (numbers < 3) return m_writer.Fail(shortOfNumbers);
  // A target list that cannot be loaded has shown its error and holds no
  // target: the file then fails here, with the target's message.
  if (m_known.FindCible(nrCible) != Lookup::Found) return stop(m_writer.Fail(import_msg::kBadCible));
  if (numbers < 4) return m_writer.Fail(shortOfNumbers);
  for (;;) {
    const CGrpRead& step = next();
    switch (step.step) {
      case GrpStep::Period:
        if (WriteGrp(step.grp)) break;
        skipRest();
        return false;  // the writer has shown the error and released the file
      case GrpStep::End: return true;
      case GrpStep::Failed: return m_writer.Fail(step.message);
      case GrpStep::Header: return false;  // a header comes only first
    }
  }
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
