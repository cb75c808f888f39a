#pragma once
// What the batch writer (model/BatchWriter.h) does whatever the rows it
// writes: its connection and the groups it commits, the units of the input
// and those a failure kept off the disk, the replay of a failed group, the
// journal's lines of the named units, and the start dates of the list the
// input has reached. How a row is written, kept for a replay and given again
// is the template's (the hooks below).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/Connection.h"
#include "model/Journal.h"

class CBatchWriterBase {
 public:
  // Large enough that the syncs of a commit cost little beside the rows
  // (a commit is a few milliseconds, a tariff row some 10 microseconds);
  // a killed import loses at most this many rows, never their order.
  static constexpr int kRowsPerCommit = 4000;

  // The longest a group keeps other writers waiting, who get their turn
  // between groups: short enough that an editor's save during an import
  // feels immediate, and a small part of the time a writer waits before
  // failing (CDaoDatabase::BusyTimeoutMs), so that a group that takes several
  // times longer to commit on a loaded server still ends well within it.
  static constexpr std::chrono::milliseconds kLongestGroup{250};
  static std::chrono::milliseconds LongestGroup();

  CBatchWriterBase(const CBatchWriterBase&) = delete;
  CBatchWriterBase& operator=(const CBatchWriterBase&) = delete;

  // Commits and releases the file; nothing to do when nothing was written.
  // False after a database error, which it has shown.
  bool Finish();

  // The rows written from now on form a new unit; one with a name (the file
  // an import reads, as users read its name) is journaled.
  void BeginUnit(CString journalName = {});
  std::uint64_t Unit() const { return m_unit; }
  // The units a failure kept some rows of off the disk, in input order, each
  // once; an import spanning several files says which were not written in
  // full. Taken: a second call gives only later ones.
  std::vector<std::uint64_t> TakeFailedUnits();
  // Every unit before this one has its rows on disk, or is among the failed.
  std::uint64_t FirstUnsettledUnit() const { return m_groupUnits.empty() ? m_unit + 1 : m_groupUnits.front(); }

 protected:
  CBatchWriterBase(CDatabaseName database, int rowsPerCommit);
  ~CBatchWriterBase() = default;

  // --- What the template gives --------------------------------------------
  // The table's binding on the writer's connection.
  virtual std::unique_ptr<CDaoRecordset> MakeBinding(CDaoDatabase& db) const = 0;
  // The rows of the open group again, in order from its first'th: their
  // copies, or what the caller gives again.
  class CGroupRows {
   public:
    virtual ~CGroupRows() = default;
    // Moves on to the group's index'th row; false when it cannot be had.
    virtual bool Next(std::size_t index) noexcept = 0;
    // Writes the row moved to as a row of unit (WriteRow).
    virtual void Write(std::uint64_t unit) = 0;
  };
  virtual std::unique_ptr<CGroupRows> RowsOfTheGroup(std::size_t first) = 0;
  // Drops the copies of the group's rows, if the writer keeps any.
  virtual void DropCopies() noexcept = 0;

  // --- The steps of a row's write, for the template -----------------------
  // Opens the connection if none is open and counts the row in the open
  // group; false after a failure to open, which it has shown.
  bool StartRow();
  // After the row failed with error: settles the rows of the group (the
  // row itself written again alone by writeAgain, unless its unit failed),
  // releases the file and shows the error. True when the unit being written
  // came through it.
  bool RowFailed(const CDaoException& error, const std::function<void()>& writeAgain);
  // After the row was written: commits the group when it is full or has
  // lasted long enough. False after a failure, which it has shown.
  bool RowWritten();
  // Commits what is pending without a word and releases the file: for the
  // template's destructor (Finish is where errors are shown).
  void Settle() noexcept;

  // A row written (as an addition or a replacement) in the open transaction,
  // for the journal's line of its unit.
  void Count(std::uint64_t unit, bool replaced);

  // --- The start dates of the list the input has reached ------------------
  // A row's key filter matches the start date's day only (the date literal
  // has no time), so days are what the writer keeps.
  void NoteStart(const COleDateTime& start);
  bool HasStart(const COleDateTime& start) const { return m_listStarts.count(DayOf(start)) != 0; }
  // Whether the start dates held are all those of the template's current
  // list (ListStartsComplete since the last NewListStarts), or none are.
  bool ListStartsKnown() const { return m_listStartsKnown; }
  // Forgets the start dates held, to read those of another list. True when
  // that list, told by its number, is known to have none: the table was
  // empty when the writer took the file, and the writer reaches the list for
  // the first time.
  bool NewListStarts(std::size_t listNumber);
  void ListStartsComplete() { m_listStartsKnown = true; }

  CDaoRecordset& Binding() { return *m_rs; }
  // Rows given to Write since the caller last set how rows are had again
  // (ResetRowsGiven), and the rows written since the last commit.
  std::uint64_t RowsGiven() const { return m_rowsGiven; }
  void ResetRowsGiven() { m_rowsGiven = 0; }
  std::size_t GroupRows() const { return m_groupRows; }
  std::size_t RowsPerCommit() const { return m_rowsPerCommit; }

 private:
  // The rows of each named unit the open transaction wrote, in input order.
  struct CUnitCount {
    std::uint64_t unit;
    int added = 0;
    int replaced = 0;
  };

  static std::int64_t DayOf(const COleDateTime& date);
  static std::string Periods(int count, const char* done);

  bool Stop(const CDaoException& error);
  void MarkFailed(std::uint64_t unit);
  bool UnitFailed(std::uint64_t unit) const;
  void Open();
  void BeginGroup();
  bool GroupTooLong() const;
  void ForgetTheTable();
  void Close() noexcept;
  std::optional<CDaoException> Commit() noexcept;
  bool KeepRows(std::size_t count, bool transactionHoldsThem) noexcept;
  std::size_t WriteOneByOne(std::size_t from, std::size_t count) noexcept;
  bool WriteAsOneGroup(std::size_t from, std::size_t count) noexcept;
  bool WriteAlone(const std::function<void()>& write) noexcept;
  void ClearGroup() noexcept;
  void Rollback() noexcept;
  void CommitTransaction();

  CDatabaseName m_database;
  std::size_t m_rowsPerCommit;
  std::chrono::milliseconds m_longestGroup = kLongestGroup;
  std::chrono::steady_clock::time_point m_groupStart;
  std::unique_ptr<CDaoDatabase> m_db;
  std::unique_ptr<CDaoRecordset> m_rs;
  std::unique_ptr<CJournal> m_journal;
  std::unordered_map<std::uint64_t, CString> m_unitNames;  // of the units journaled
  std::vector<CUnitCount> m_counts;                        // what the open transaction wrote of each
  std::size_t m_groupRows = 0;                             // the rows written since the last commit
  std::vector<std::uint64_t> m_groupUnits;   // the unit of each row of the open group
  std::vector<std::uint64_t> m_groupFailed;  // the units the failure being settled failed (until Close)
  std::uint64_t m_rowsGiven = 0;  // rows given to Write since the caller set how rows are had again
  std::uint64_t m_unit = 0;
  std::vector<std::uint64_t> m_failedUnits;  // not yet taken
  std::unordered_set<std::int64_t> m_listStarts;
  bool m_listStartsKnown = false;  // m_listStarts holds every start date of the current list
  bool m_tableWasEmpty = false;
  std::unordered_set<std::size_t> m_listsSeen;
};
