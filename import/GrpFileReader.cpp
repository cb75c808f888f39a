/*
 * Turns a list of GRP files into a flat sequence of steps, one for each call of Next. Whether m_in
 * is set decides what a call does: without it the next file is opened and its header read, with it
 * one more period is read or the file is closed. Station, city and target are kept between calls
 * because each period step carries them too.
 */
#include "import/GrpFileReader.h"

#include "import/CellNumbers.h"
#include "import/ImportMessages.h"
#include "import/PeriodLines.h"
#include "import/TextLines.h"

CGrpFileReader::CGrpFileReader(std::vector<CFilePath> paths) : m_paths(std::move(paths)) {}

CGrpFileReader::~CGrpFileReader() = default;

// Dropping m_in is what makes the following Next open another file, the one m_file then points at.
// The result says whether a file follows, not whether this one was read well.
bool CGrpFileReader::EndFile(CGrpRead& read, GrpStep step, const CString& message) {
  read.step = step;
  read.message = message;
  m_in.reset();
  return ++m_file < m_paths.size();
}

bool CGrpFileReader::Next(CGrpRead& read) {
  read.file = m_file;
  if (m_file >= m_paths.size()) {
    read.step = GrpStep::End;
    return false;
  }
  if (!m_in) {
    m_in = std::make_unique<CLineReader>();
    if (!m_in->Open(m_paths[m_file])) return EndFile(read, GrpStep::Failed, import_msg::kCannotOpen);
    return ReadHeader(read);
  }
  // With a count of 2, two calls read periods 0 and 1 and the third ends the file; a count of zero
  // or less ends it at once.
  if (m_period < m_periods) return ReadPeriod(read);
  return EndFile(read, GrpStep::End, CString());
}

// Station, city, target and period count, one line each, up to the first
// line that holds no number.
bool CGrpFileReader::ReadHeader(CGrpRead& read) {
  read.step = GrpStep::Header;
  CGrp& header = read.grp;
  std::int32_t* const numbers[] = {&header.NrStation, &header.NrVille, &header.NrCible, &m_periods};
  read.numbers = 0;
  for (std::int32_t* number : numbers) {
    std::string_view line;
    if (!m_in->ReadLine(line)) return EndFile(read, GrpStep::Header, MissingLineMessage(*m_in));
    const std::optional<std::int32_t> value = ReadWholeCell(line, m_in->EncodingFor(line), NumberKind::Whole);
    if (!value) return EndFile(read, GrpStep::Header, NotANumberMessage(*m_in, line));
    *number = *value;
    ++read.numbers;
  }
  m_nrStation = header.NrStation;
  m_nrVille = header.NrVille;
  m_nrCible = header.NrCible;
  read.message = CString();
  m_period = 0;
  return true;
}

// A period sets its start date and every one of its 7 × 48 values: nothing
// of an earlier step reaches it.
bool CGrpFileReader::ReadPeriod(CGrpRead& read) {
  CGrp& grp = read.grp;
  std::string badCell;
  const PeriodRead result = ReadPeriodWeek(*m_in, grp.DateDebut, grp.Grille, badCell);
  if (result != PeriodRead::Ok) return EndFile(read, GrpStep::Failed, PeriodReadMessage(result, *m_in, badCell));
  grp.NrStation = m_nrStation;
  grp.NrVille = m_nrVille;
  grp.NrCible = m_nrCible;
  read.step = GrpStep::Period;
  ++m_period;
  return true;
}
