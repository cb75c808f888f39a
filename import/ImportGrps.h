#pragma once
// Loading GRP files into table Grp.
//
// A GRP file holds the periods of one station, city and audience target:
//   station number / city number / target number / N, the number of periods
//   then per period: empty lines (skipped), the start date, and seven day
//   lines of 48 tab-separated values (Monday first, slot 0 = 05:00).
// There is no fee line: the next period's date may follow the seventh day
// line directly. Each value is stored as its low 16 bits. Numbers are read
// as in a tariff transfer file (ImportTarifs.h).
//
// A GRP import usually comes as many files, one per station, city and
// target — thousands at a time. One importer serves a whole run of files:
// - the station, city and target lists are read once, at the first file that
//   needs them (before anything is written: the writer holds the file
//   exclusively from its first row on, so nothing could read them after);
// - the periods of every file go through one connection, committed in groups
//   in file order, so a process killed at any moment leaves a prefix of the
//   periods in the order the files were given;
// - a file that fails commits what was written before its failure, shows its
//   message and releases the database; the next file goes on;
// - told the run beforehand (ReadAhead), it reads the next files on another
//   core while it writes: reading and parsing thousands of small files costs
//   about as much as writing their rows. What it does with each file and
//   what it says stay as when the files are read one by one.
// A file that ImportGrpFile reported loaded is therefore only on disk once
// a later commit took it. Should a row of it fail then (a full disk, or on the
// server a row refused by the database, whose error comes some rows later),
// the writer keeps the file's rows before that one and every other file's
// rows, and loses the file's rows after it: UnwrittenFiles then names that
// file, so that nobody is told it loaded.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "import/ImportWriter.h"
#include "platform/CFilePath.h"
#include "import/KnownNumbers.h"
#include "model/Grp.h"

class CGrpFileReader;
struct CGrpRead;
template <class TItem>
class CReadAhead;

class CImportGrps {
 public:
  CImportGrps();
  ~CImportGrps();
  CImportGrps(const CImportGrps&) = delete;
  CImportGrps& operator=(const CImportGrps&) = delete;

  // The files the next calls of ImportGrpFile will name, in that order: they
  // are read ahead from now on. A call that names another file ends the
  // reading ahead; that file and the next are read when they come.
  void ReadAhead(std::vector<CFilePath> paths);
  // One GRP file. True when all its periods are written (or it has none);
  // false after a failure whose message has been shown, once everything
  // written before it was committed.
  bool ImportGrpFile(const CFilePath& path);
  // Replaces the row with the same station, city, target and start date, or
  // adds one. Inside an import it writes through the import's connection;
  // called on its own it commits at once. False after a database error,
  // which it has shown.
  bool WriteGrp(const CGrp& grp);
  // Commits what the files imported so far wrote and releases the database.
  // False after a database error, which it has shown.
  bool Finish();
  // The files ImportGrpFile reported loaded whose periods did not all reach
  // the disk, in file order, each given once.
  std::vector<CFilePath> TakeUnwrittenFiles();

 private:
  // Checks and writes a file's steps, up to its last; next() gives them, and
  // skipRest() takes those left after a check stopped the file.
  template <class TNext, class TSkip>
  bool LoadFile(const TNext& next, const TSkip& skipRest);
  bool LoadReadAhead();
  // Sorts the files waiting for a commit into written and unwritten, but
  // the file of unit failedNow, which reports its own failure.
  void SettleFiles(std::optional<std::uint64_t> failedNow);

  struct CPendingFile {
    CFilePath path;
    std::uint64_t unit;  // the writer's unit its rows were written in
  };

  CKnownNumbers m_known;
  CImportWriter<CGrpRows> m_writer;
  // The run being read ahead, and which of its files comes next.
  std::vector<CFilePath> m_aheadPaths;
  size_t m_aheadNext = 0;
  std::unique_ptr<CGrpFileReader> m_aheadReader;
  std::unique_ptr<CReadAhead<CGrpRead>> m_ahead;  // after the reader it reads through: it stops first
  // A file read when it comes is read into this step. Each file sets its
  // station, city and target, and each period its start date and every one
  // of its 7 × 48 values, so nothing of an earlier file can reach a row; it
  // is made once because a new record asks the clock for today's date, which
  // costs more than reading a small file.
  std::unique_ptr<CGrpRead> m_step;
  std::deque<CPendingFile> m_pending;
  std::vector<CFilePath> m_unwritten;
};
