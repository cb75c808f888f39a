#pragma once
// Reading a run of GRP files (their format is in ImportGrps.h) apart from
// writing their periods: the import checks and writes what the reader reads,
// and the files after the one being written are read on another core
// meanwhile. The reader needs no database: the station, city and target it
// reads are looked up by the import, in the order the file gives them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Grp.h"
#include "platform/CFilePath.h"
#include "platform/CString.h"

class CLineReader;

// The steps of one file: Failed (the file cannot be opened), or a Header,
// then, when the header was read in full, its periods one by one and End,
// or Failed where a period cannot be read.
enum class GrpStep { Header, Period, End, Failed };

struct CGrpRead {
  GrpStep step = GrpStep::End;
  size_t file = 0;  // the file the step belongs to, by its place in the run
  // Header: how many of the four header numbers (station, city, target,
  // period count) were read before the first line that held none, which
  // message says why; 4 when all were.
  int numbers = 0;
  // Header: station, city and target as read; Period: the whole period.
  CGrp grp;
  CString message;  // Failed, and a Header short of its numbers
};

class CGrpFileReader {
 public:
  explicit CGrpFileReader(std::vector<CFilePath> paths);
  ~CGrpFileReader();
  CGrpFileReader(const CGrpFileReader&) = delete;
  CGrpFileReader& operator=(const CGrpFileReader&) = delete;

  // Reads the next step into read, which it sets whole; false after the
  // last step of the last file.
  bool Next(CGrpRead& read);
  // Whether the step ends its file.
  static bool EndsFile(const CGrpRead& read) {
    return read.step != GrpStep::Period && (read.step != GrpStep::Header || read.numbers < 4);
  }

 private:
  bool ReadHeader(CGrpRead& read);
  bool ReadPeriod(CGrpRead& read);
  // The file's last step; false when it was the last file's.
  bool EndFile(CGrpRead& read, GrpStep step, const CString& message);

  std::vector<CFilePath> m_paths;
  size_t m_file = 0;  // the file being read
  std::unique_ptr<CLineReader> m_in;  // open while the file's periods are read
  // Station, city and target of the file being read.
  std::int32_t m_nrStation = 0;
  std::int32_t m_nrVille = 0;
  std::int32_t m_nrCible = 0;
  std::int32_t m_periods = 0;
  std::int32_t m_period = 0;  // the next period to read
};
