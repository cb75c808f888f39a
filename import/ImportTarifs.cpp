#include "import/ImportTarifs.h"

#include <ctime>

#include "import/ImportMessages.h"
#include "import/PeriodLines.h"
#include "import/TextLines.h"
#include "platform/Message.h"

namespace {

// Today's date, read from the clock at most once a second: a global grid
// starts thousands of blocks a second, asking the date costs a look at the
// time zone each time, and the date cannot change within one second.
class CTodayClock {
 public:
  COleDateTime Today() {
    const std::time_t now = std::time(nullptr);
    if (now != m_second) {
      m_today = COleDateTime::Today();
      m_second = now;
    }
    return m_today;
  }

 private:
  std::time_t m_second = -1;
  COleDateTime m_today;
};

}  // namespace

bool CImportTarifs::FailMissingLine(const CLineReader& in) { return m_writer.Fail(MissingLineMessage(in)); }

bool CImportTarifs::WriteTarif(const CTarif& tarif) { return m_writer.Write(tarif); }

bool CImportTarifs::ReadBlockHeader(CLineReader& in, std::int32_t& nrStation, std::int32_t& nrVille,
                                    std::int32_t& count, bool skipEmptyLines) {
  std::string_view line;
  do {
    if (!in.ReadLine(line)) return FailMissingLine(in);
  } while (skipEmptyLines && line.empty());
  nrStation = AtoiText(line);
  switch (m_known.FindStation(nrStation)) {
    case Lookup::LoadFailed: return m_writer.StopAfterShownError();
    case Lookup::Missing: return m_writer.Fail(import_msg::kBadStation);
    case Lookup::Found: break;
  }
  if (!in.ReadLine(line)) return FailMissingLine(in);
  nrVille = AtoiText(line);
  switch (m_known.FindVille(nrVille)) {
    case Lookup::LoadFailed: return m_writer.StopAfterShownError();
    case Lookup::Missing:
      return m_writer.Fail(CString(import_msg::kBadVille) + CString::Formatted(" / NrVille = %d", nrVille));
    case Lookup::Found: break;
  }
  if (!in.ReadLine(line)) return FailMissingLine(in);
  count = AtoiText(line);
  return true;
}

// One record serves every period of the block: its grid is refilled and its
// start date and fee overwritten; station, city and DateFin stay.
bool CImportTarifs::ReadPeriods(CLineReader& in, CTarif& tarif, std::int32_t count) {
  std::string_view line;
  for (std::int32_t period = 0; period < count; ++period) {
    const PeriodRead read = ReadPeriodWeek(in, tarif.DateDebut, tarif.Grille);
    if (read != PeriodRead::Ok) return m_writer.Fail(PeriodReadMessage(read));
    tarif.FraisAntenne = kFraisAntenneParDefaut;
    const bool lastPeriod = period == count - 1;
    if (in.ReadLine(line)) {
      if (!line.empty()) tarif.FraisAntenne = AtoiText(line);
    } else if (!lastPeriod || in.TooLong()) {
      return FailMissingLine(in);
    }
    if (!WriteTarif(tarif)) return false;  // the writer has shown the error
  }
  return true;
}

bool CImportTarifs::ImportTransferFile(const CFilePath& path) {
  CImportWriter<CTarifRows>::CImportRun run(m_writer);
  m_known = CKnownNumbers();  // the lists as they are now, read once for this file
  CLineReader in;
  if (!in.Open(path)) return m_writer.Fail(import_msg::kCannotOpen);
  std::int32_t nrStation = 0, nrVille = 0, count = 0;
  if (!ReadBlockHeader(in, nrStation, nrVille, count, /*skipEmptyLines=*/false)) return false;
  CTarif tarif;  // both dates today: DateFin records the day of the import
  tarif.NrStation = nrStation;
  tarif.NrVille = nrVille;
  if (count <= 0) return m_writer.Commit();
  return ReadPeriods(in, tarif, count) && m_writer.Commit();
}

bool CImportTarifs::ImportGlobalTransferFile(const CFilePath& path, IImportProgress* progress) {
  CImportWriter<CTarifRows>::CImportRun run(m_writer);
  m_known = CKnownNumbers();
  CLineReader in;
  if (!in.Open(path)) return m_writer.Fail(import_msg::kCannotOpen);
  std::string_view line;
  if (!in.ReadLine(line)) return FailMissingLine(in);
  const std::int32_t blocks = AtoiText(line);
  if (blocks == 0) return true;
  int shown = -1;
  CTarif tarif;  // each block's new period, refilled as a new record would be
  CTodayClock today;
  for (std::int32_t block = 0; block < blocks; ++block) {
    std::int32_t nrStation = 0, nrVille = 0, count = 0;
    // A block without periods is followed by the empty line that the
    // canonical form puts after every count (a grid with no dates is written
    // so): it is skipped here, where an empty line could only read as the
    // unknown station 0.
    if (!ReadBlockHeader(in, nrStation, nrVille, count, /*skipEmptyLines=*/true)) return false;
    // Every period sets its start date, grid and fee; what a block's new
    // record brings of its own is the day the block is read, as DateFin.
    tarif.NrStation = nrStation;
    tarif.NrVille = nrVille;
    tarif.DateFin = today.Today();
    if (count > 0 && !ReadPeriods(in, tarif, count)) return false;
    // The second half of the bar: 50 + b / (B × 2 %), in single precision as
    // the positions 50, 58, 66, 75, 83, 91 for six blocks show.
    const float step = static_cast<float>(blocks) * 0.02f;
    const float advance = static_cast<float>(block) / step;
    const int pos = advance >= 50.0f ? 100 : 50 + static_cast<int>(advance);
    if (pos != shown) SetProgress(progress, shown = pos);
  }
  if (!m_writer.Commit()) return false;
  SetProgress(progress, 100);
  ShowMessage("FIN TRANSFERT FICHIER GLOBAL TARIF EN EUROS");
  return true;
}
