#include "import/ImportTarifs.h"

#include <functional>
#include <memory>
#include <optional>

#include "import/ImportMessages.h"
#include "import/ReadAhead.h"
#include "import/TariffTransferReader.h"
#include "import/TextLines.h"
#include "platform/Message.h"

namespace {

// One step of the reading and what it brings, on its way from the reader to
// the writer.
struct CReadStep {
  TransferStep step = TransferStep::End;
  std::int32_t block = 0;  // BlockEnd: the block ended
  CTarif period;           // Period
  CString message;         // Failed
};

// Reads the next step into item; false when it ends the reading.
bool ReadStep(CTariffTransferReader& reader, CReadStep& item) {
  item.step = reader.Next(item.period);
  switch (item.step) {
    case TransferStep::Period: return true;
    case TransferStep::BlockEnd: item.block = reader.Block(); return true;
    case TransferStep::Failed: item.message = reader.Message(); return false;
    case TransferStep::End:
    case TransferStep::ErrorShown: break;
  }
  return false;
}

// The second half of the bar, moved once each block is written: 50 + b / (B
// × 2 %), in single precision as the positions 50, 58, 66, 75, 83, 91 for six
// blocks show.
class CBlockProgress {
 public:
  explicit CBlockProgress(IImportProgress* progress) : m_progress(progress) {}
  void BlockWritten(std::int32_t block, std::int32_t blocks) {
    const float step = static_cast<float>(blocks) * 0.02f;
    const float advance = static_cast<float>(block) / step;
    const int pos = advance >= 50.0f ? 100 : 50 + static_cast<int>(advance);
    if (pos != m_shown) SetProgress(m_progress, m_shown = pos);
  }

 private:
  IImportProgress* m_progress;
  int m_shown = -1;
};

}  // namespace

bool CImportTarifs::WriteTarif(const CTarif& tarif) { return m_writer.Write(tarif); }

bool CImportTarifs::ImportTransferFile(const CFilePath& path) {
  CImportWriter<CTarifRows>::CImportRun run(m_writer, path);
  m_known = CKnownNumbers();  // the lists as they are now, read once for this file
  CLineReader in;
  if (!in.Open(path)) return m_writer.Fail(import_msg::kCannotOpen);
  CTariffTransferReader reader(in, m_known, CTariffTransferReader::Layout::OneBlock);
  CTarif period;  // one record serves every period: the reader sets all of it
  for (;;) {
    switch (reader.Next(period)) {
      case TransferStep::Period:
        if (!WriteTarif(period)) return false;  // the writer has shown the error
        break;
      case TransferStep::BlockEnd: break;
      case TransferStep::End: return m_writer.Commit();
      case TransferStep::Failed: return m_writer.Fail(reader.Message());
      case TransferStep::ErrorShown: return m_writer.StopAfterShownError();
    }
  }
}

// The periods of a transfer file again, from the first'th on (counting from
// 0): the file the import has open read anew from its start. Only a failed
// group is written again so, once: a failure late in a large file costs one
// more reading of the file up to it. It is the open file, not its name: a
// conversion of the same grid meanwhile puts another file under that name.
// The known numbers are those the import loaded, and are only read.
CTarifWriter::TRowsAgain CImportTarifs::PeriodsAgain(const CLineReader& file, CTariffTransferReader::Layout layout) {
  return [this, &file, layout](std::uint64_t first) -> std::function<bool(CTarif&)> {
    struct CAgain {
      CLineReader in;
      std::unique_ptr<CTariffTransferReader> reader;
      std::uint64_t skip = 0;
    };
    auto again = std::make_shared<CAgain>();
    if (!again->in.OpenAgain(file)) return {};
    again->reader = std::make_unique<CTariffTransferReader>(again->in, m_known, layout);
    again->skip = first;
    return [again](CTarif& period) {
      for (;;) {
        switch (again->reader->Next(period)) {
          case TransferStep::Period:
            if (again->skip == 0) return true;
            --again->skip;
            break;
          case TransferStep::BlockEnd: break;
          case TransferStep::End:
          case TransferStep::Failed:
          case TransferStep::ErrorShown: return false;
        }
      }
    };
  };
}

bool CImportTarifs::ImportGlobalTransferFile(const CFilePath& path, IImportProgress* progress) {
  CLineReader in;  // before the run, which may read it again until it ends
  CImportWriter<CTarifRows>::CImportRun run(m_writer, path, PeriodsAgain(in, CTariffTransferReader::Layout::Global));
  m_known = CKnownNumbers();
  if (!in.Open(path)) return m_writer.Fail(import_msg::kCannotOpen);
  CTariffTransferReader reader(in, m_known, CTariffTransferReader::Layout::Global);
  CBlockProgress bar(progress);
  // Takes one step of the reading; the import's result once the step ends it.
  // The block count is read by the first step and never changes after it.
  auto take = [&](const CReadStep& item) -> std::optional<bool> {
    switch (item.step) {
      case TransferStep::Period:
        if (!WriteTarif(item.period)) return false;  // the writer has shown the error
        return std::nullopt;
      case TransferStep::BlockEnd: bar.BlockWritten(item.block, reader.Blocks()); return std::nullopt;
      case TransferStep::End:
        if (reader.Blocks() == 0) return true;  // an empty grid: nothing written, nothing to say
        if (!m_writer.Commit()) return false;
        SetProgress(progress, 100);
        ShowMessage("FIN TRANSFERT FICHIER GLOBAL TARIF EN EUROS");
        return true;
      case TransferStep::Failed: return m_writer.Fail(item.message);
      case TransferStep::ErrorShown: return m_writer.StopAfterShownError();
    }
    return false;
  };

  // The first step is read here: the first block's header loads the known
  // stations and cities, which takes the database and may show an error.
  CReadStep step;
  ReadStep(reader, step);
  if (const std::optional<bool> result = take(step)) return *result;
  if (!reader.NeedsNoDatabase()) {
    for (;;) {
      ReadStep(reader, step);
      if (const std::optional<bool> result = take(step)) return *result;
    }
  }
  // The rest is read on a second thread while this one writes: parsing a
  // period costs a good part of what writing it does. The steps come in file
  // order, and a failure the reader finds comes after every period before it,
  // so it is shown once they are committed, as when reading and writing take
  // turns.
  CReadAhead<CReadStep> ahead([&reader](CReadStep& item) { return ReadStep(reader, item); });
  for (;;)
    if (const std::optional<bool> result = take(ahead.Next())) return *result;
}
