#pragma once
// Reading a tariff transfer file (the format and its reading rules are in
// ImportTarifs.h) period by period, apart from writing the periods: the
// import writes what the reader reads, and reads the next periods ahead on
// another core while it writes.
//
// The reader touches the database only through its CKnownNumbers, to load
// the stations and the cities at the first block's header; from then on it
// needs nothing but its file and may run on any thread.

#include <cstdint>

#include "import/CellNumbers.h"
#include "import/KnownNumbers.h"
#include "model/Tarif.h"
#include "platform/CString.h"

class CLineReader;

enum class TransferStep {
  Period,      // a period is read
  BlockEnd,    // the periods of a block are all read (Block() tells which block)
  End,         // the file is read in full
  Failed,      // the file is wrong here: Message() says how
  ErrorShown,  // reading the known numbers failed, and the error has been shown
};

class CTariffTransferReader {
 public:
  // A tariff file holds one block; a global file a block count, then that
  // many blocks.
  enum class Layout { OneBlock, Global };

  CTariffTransferReader(CLineReader& in, CKnownNumbers& known, Layout layout)
      : m_in(in), m_known(known), m_layout(layout) {}

  // Reads on to the next step. On Period, period holds the period whole:
  // station, city, the day its block was read (DateFin), start date, grid
  // and fee, each set whatever period held before.
  TransferStep Next(CTarif& period);

  // The block count (1 for a tariff file), once Next has read it.
  std::int32_t Blocks() const { return m_blocks; }
  // The block the last BlockEnd ended, from 0.
  std::int32_t Block() const { return m_block - 1; }
  // Why the reading failed, after Failed.
  const CString& Message() const { return m_message; }
  // Whether the known numbers the reading still needs are all loaded, so that
  // reading on needs no database.
  bool NeedsNoDatabase() const { return m_known.HoldsStationsAndVilles(); }

 private:
  enum class State { Start, Header, Periods, Done };

  TransferStep ReadBlockHeader(CTarif& period);
  TransferStep ReadPeriod(CTarif& period);
  TransferStep Fail(const CString& message);
  TransferStep FailMissingLine();
  // The number a whole line holds; false when it holds anything else, the
  // reading then failed with the line's message.
  bool ReadNumber(std::string_view line, NumberKind kind, std::int32_t& value);
  TransferStep StopAfterShownError();

  CLineReader& m_in;
  CKnownNumbers& m_known;
  Layout m_layout;
  State m_state = State::Start;
  std::int32_t m_blocks = 1;
  std::int32_t m_block = 0;  // the block being read
  // The block being read: what each of its periods brings of it.
  std::int32_t m_nrStation = 0;
  std::int32_t m_nrVille = 0;
  COleDateTime m_readOn;
  std::int32_t m_periods = 0;
  std::int32_t m_period = 0;  // the next period to read
  CString m_message;
};
