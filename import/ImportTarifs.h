#pragma once
// Loading tariff transfer files into table Tarifs.
//
// A tariff transfer file holds one station-city block:
//   station number / city number / N, the number of periods
//   then per period: empty lines (skipped), the start date, seven day lines of
//   48 tab-separated prices (Monday first, slot 0 = 05:00), and a fee line
//   (empty: the default fee 335; the last period's may be missing).
// A global tariff transfer file is a block count followed by that many
// blocks; the CSV converter writes one.
//
// Reading rules that go beyond a well-formed file:
// - every number is read as CellNumbers.h says (a spreadsheet's grouped
//   digits and quotes are read, anything else fails the file with its line
//   and value); a price or a fee has no sign, and an empty cell among the
//   day values is no price;
// - a day line with fewer than 48 values gives 0 for the missing slots, and
//   cells after the 48th are not read: nothing is ever read outside the line;
// - an impossible start date (31/02/2002) is refused like an unreadable one;
// - a day line that the end of the file cuts before its 48 values is an end
//   of file, and a line too long to be one of ours fails the file;
// - a byte-order mark is skipped, and a UTF-8 file is read as UTF-8.

#include "import/ImportProgress.h"
#include "import/ImportWriter.h"
#include "platform/CFilePath.h"
#include "import/KnownNumbers.h"
#include "import/TariffTransferReader.h"
#include "model/Tarif.h"

class CLineReader;

class CImportTarifs : public CTarifList {
 public:
  // One tariff transfer file. True when all its periods are written (or it
  // has none); false after a failure whose message has been shown.
  bool ImportTransferFile(const CFilePath& path);
  // A global tariff transfer file; reports 50 to 100 on progress. Shows
  // "FIN TRANSFERT FICHIER GLOBAL TARIF EN EUROS" at the end.
  bool ImportGlobalTransferFile(const CFilePath& path, IImportProgress* progress);
  // Replaces the row with the same station, city and start date, or adds one.
  // Inside an import it writes through the import's connection; called on its
  // own it commits at once. False after a database error, which it has shown.
  bool WriteTarif(const CTarif& tarif);

 private:
  CTarifWriter::TRowsAgain PeriodsAgain(const CLineReader& file, CTariffTransferReader::Layout layout);

  CKnownNumbers m_known;
  CImportWriter<CTarifRows> m_writer;
};
