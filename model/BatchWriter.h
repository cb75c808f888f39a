#pragma once
// The one way the imports and the demo filler write rows: replace-or-add by a
// key filter, many rows to a commit, and whatever stops the writing, the rows
// before that point stay written and nothing after them.
//
// - One connection keeps every other writer out from the first row to Finish
//   (or to the first failure), but for a writer waiting for the database: it
//   gets its turn between two groups, so that two imports run side by side
//   and an editor's write waits one group at most. A group therefore also
//   ends after LongestGroup(), well within the time another writer waits
//   before it gives up, and when another writer did get its turn, what the
//   writer knew of the table is read again.
// - Each row replaces the first row its key filter finds, or is added.
// - Rows are committed in groups of rowsPerCommit, in input order: a commit
//   costs several syncs of the disk, and a group of a few thousand rows keeps
//   that cost small beside the rows themselves. A process killed at any
//   moment leaves the groups committed before it: a prefix of the input.
// - Rows come in units (the files of an import: BeginUnit). A row that cannot
//   be written fails its unit: the unit's rows after it are not written, and
//   every other unit's rows are, as if each unit had been written alone.
// - A failure may undo the whole open group, not only the failing row: a full
//   disk rolls back the transaction, and so does any error on the server. On
//   the server the error may also come some rows after the row that caused
//   it, for writes are sent on without waiting for each outcome. The writer
//   then writes the group again, one row per transaction, up to the row that
//   fails: every row before it stays written, as if each row had been
//   committed alone. The rows of the other units after it are written again
//   as a group of their own, and so on. Only then is the error shown: by the
//   time the user reads it, all that was written is on disk and the file is
//   free again.
//
// TRows says how a record becomes a row and which row it replaces:
//   Record, Binding            the record and its table's binding
//   Fill(binding, record)      the binding's From… fill
//   Filter(record)             the key filter of the row the record replaces
// and, for dated lists (the periods of one station and city, …):
//   ListFilter(record), SameList(a, b)   the rows of the record's list
//   Start(record), Start(binding)        the start date telling them apart
//   ListKey(record), if it can           a number for the list (two lists may
//                                        share one), spared writing out its filter
// With the list part, the writer reads the start dates of a list once, when
// the input reaches it (a list it has not written to in a table that was
// empty when it took the file has none), and looks a row up by its key filter
// only when its start date is among them or was written since. Most rows of a
// large import are new, and each lookup costs a statement; nobody else can add
// a row while the writer keeps the others out, so a start date that is not
// there cannot be found.
//
// A unit given a name (an imported file) goes into the journal of changes
// (model/Journal.h): each transaction that commits rows of it adds a line
// saying how many periods it added and replaced, before its commit.
//
// A writer keeps a copy of each row of the open group for a replay, unless
// its caller can give the rows again (ReplayFrom): a large import reads its
// file anew instead, for keeping a copy of every row costs a good part of
// the writing.

#include <algorithm>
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

template <class TRows>
class CBatchWriter {
 public:
  using TRecord = typename TRows::Record;
  using TBinding = typename TRows::Binding;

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
  static std::chrono::milliseconds LongestGroup() {
    return std::min(kLongestGroup, std::chrono::milliseconds(CDaoDatabase::BusyTimeoutMs() / 6));
  }

  explicit CBatchWriter(CDatabaseName database = CurrentDatabase(), int rowsPerCommit = kRowsPerCommit)
      : m_database(std::move(database)),
        m_rowsPerCommit(rowsPerCommit > 0 ? static_cast<size_t>(rowsPerCommit) : 1) {}
  // Commits what is pending without a word: Finish is where errors are shown.
  ~CBatchWriter() {
    if (m_db) Commit();
    Close();
  }
  CBatchWriter(const CBatchWriter&) = delete;
  CBatchWriter& operator=(const CBatchWriter&) = delete;

  // Replace-or-add of one row. False when this row's unit failed: after a
  // database error, which it has shown once every row the failure spared was
  // committed and the file released. A failure that only earlier units'
  // rows met is shown the same way, and Write is then true. The next Write
  // after an error starts a new connection.
  bool Write(const TRecord& record) { return WriteRecord(record, nullptr); }
  // The same, and the record then holds the stored row (with the number the
  // database gave an added row).
  bool WriteTakingBack(TRecord& record) { return WriteRecord(record, &record); }
  // Commits and releases the file; nothing to do when nothing was written.
  // False after a database error, which it has shown.
  bool Finish() {
    if (!m_db) return true;
    const std::optional<CDaoException> error = Commit();
    Close();
    if (!error) return true;
    ReportDaoError(*error);
    return false;
  }

  // The rows written from now on form a new unit; one with a name (the file
  // an import reads, as users read its name) is journaled.
  void BeginUnit(CString journalName = {}) {
    ++m_unit;
    if (!journalName.IsEmpty()) m_unitNames[m_unit] = std::move(journalName);
  }
  std::uint64_t Unit() const { return m_unit; }
  // The units a failure kept some rows of off the disk, in input order, each
  // once; an import spanning several files says which were not written in
  // full. Taken: a second call gives only later ones.
  std::vector<std::uint64_t> TakeFailedUnits() {
    std::vector<std::uint64_t> failed;
    failed.swap(m_failedUnits);
    return failed;
  }
  // Every unit before this one has its rows on disk, or is among the failed.
  std::uint64_t FirstUnsettledUnit() const { return m_groupUnits.empty() ? m_unit + 1 : m_groupUnits.front(); }

  // Where the rows of a failed group can be had again, set while no group is
  // open: rowsAgain(first) returns a function that gives the rows written
  // since ReplayFrom, from the first'th on (counting from 0), one per call
  // and in order, and returns false when it cannot. An empty function: the
  // writer keeps copies again.
  using TRowsAgain = std::function<std::function<bool(TRecord&)>(std::uint64_t first)>;
  void ReplayFrom(TRowsAgain rowsAgain) {
    m_rowsAgain = std::move(rowsAgain);
    m_rowsGiven = 0;
  }

 private:
  static constexpr bool kListed = requires(const TRecord& r, const TBinding& rs) {
    TRows::ListFilter(r);
    TRows::SameList(r, r);
    TRows::Start(r);
    TRows::Start(rs);
  };

  bool WriteRecord(const TRecord& record, TRecord* takeBack) {
    try {
      if (!m_db) Open();
    } catch (const CDaoException& e) {
      Close();
      ReportDaoError(e);
      return false;
    }
    ++m_groupRows;
    ++m_rowsGiven;
    m_groupUnits.push_back(m_unit);
    if (!m_rowsAgain) {
      if (m_group.capacity() == 0) m_group.reserve(m_rowsPerCommit);  // records are large: never copied twice
      m_group.push_back(record);  // kept for a replay until the group is committed
    }
    try {
      WriteRow(record, m_unit);
      TakeBack(takeBack);
    } catch (const CDaoException& e) {
      // Where errors come at once (the file) this row is the failing one. Where
      // they may come late (the server) the failing row may be an earlier one:
      // the rows before this one, written again, tell. This row is then
      // written alone, unless it belongs to the failed unit.
      const bool earlierFailed = !KeepRows(m_groupRows - 1, /*transactionHoldsThem=*/true);
      if (!earlierFailed || (!UnitFailed(m_unit) && !WriteAlone(record, takeBack))) MarkFailed(m_unit);
      return Stop(e);
    }
    if (m_groupRows < m_rowsPerCommit && !GroupTooLong()) return true;
    const std::optional<CDaoException> error = Commit();
    if (error) return Stop(*error);
    try {
      BeginGroup();
      return true;
    } catch (const CDaoException& e) {
      Close();
      ReportDaoError(e);
      return false;
    }
  }

  void TakeBack(TRecord* takeBack) {
    if (!takeBack) return;
    m_rs->SetBookmark(m_rs->GetLastModifiedBookmark());
    takeBack->FromRecordset(*m_rs);
  }

  // After a failure whose rows are settled: releases the file, then shows the
  // error. True when the unit being written came through it.
  bool Stop(const CDaoException& error) {
    const bool unitKept = !UnitFailed(m_unit);
    Close();
    ReportDaoError(error);
    return unitKept;
  }

  void MarkFailed(std::uint64_t unit) {
    if (UnitFailed(unit)) return;
    m_groupFailed.push_back(unit);
    m_failedUnits.push_back(unit);
  }
  bool UnitFailed(std::uint64_t unit) const {
    return std::find(m_groupFailed.begin(), m_groupFailed.end(), unit) != m_groupFailed.end();
  }

  void Open() {
    m_db = std::make_unique<CDaoDatabase>();
    OpenDatabase(*m_db, Access::Write, m_database);
    m_rs = std::make_unique<TBinding>(m_db.get());
    m_rs->Open(dbOpenDynaset);  // rows are found by their key filter
    m_journal = std::make_unique<CJournal>(*m_db);
    m_tableWasEmpty = m_rs->IsEOF();
    m_longestGroup = LongestGroup();
    BeginGroup();
  }

  // Another writer may have written since the last group: what the writer
  // knew of the table's lists is read again.
  void BeginGroup() {
    m_counts.clear();
    m_db->BeginTrans();
    m_groupStart = std::chrono::steady_clock::now();
    if (m_db->OthersMayHaveWrittenSinceLastGroup()) ForgetTheTable();
  }

  bool GroupTooLong() const {
    return std::chrono::steady_clock::now() - m_groupStart >= m_longestGroup;
  }

  void ForgetTheTable() {
    m_tableWasEmpty = false;
    m_list.reset();
    m_listStarts.clear();
    m_listsSeen.clear();
  }

  // Releases the file; an open transaction is rolled back by the close. The
  // error that led here, if any, is the one the user is shown: a close that
  // fails as well (the server gone) adds nothing to it.
  void Close() noexcept {
    try {
      if (m_rs) m_rs->Close();
      if (m_db) m_db->Close();
    } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): see above
    }
    m_journal.reset();
    m_rs.reset();
    m_db.reset();
    m_counts.clear();
    ClearGroup();
    m_groupFailed.clear();
    m_list.reset();
    m_listStarts.clear();
    m_listsSeen.clear();
  }

  // Commits the open group. When the commit fails, the group is written again
  // (KeepRows); the error is returned only if a row of it could not be
  // written on its own either.
  std::optional<CDaoException> Commit() noexcept {
    try {
      CommitTransaction();
      ClearGroup();
      return std::nullopt;
    } catch (const CDaoException& e) {
      const bool all = KeepRows(m_groupRows, /*transactionHoldsThem=*/false);
      ClearGroup();
      if (all) return std::nullopt;
      return e;
    }
  }

  // Puts the first count rows of the group on disk after a failure, but for
  // the units that fail: by committing the open transaction when it still
  // holds them (a failed statement undoes only itself), otherwise by writing
  // them again one row per transaction, in order, until one fails. That row
  // fails its unit, and the other units' rows after it are written again as
  // one group; should that fail too, one row per transaction from there.
  // True when all count rows are written.
  bool KeepRows(size_t count, bool transactionHoldsThem) noexcept {
    if (transactionHoldsThem && m_db->InTransaction()) {
      try {
        CommitTransaction();
        return true;
      } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): the rows are written again below
      }
    }
    Rollback();
    bool all = true;
    for (size_t from = 0; from < count;) {
      const size_t failed = WriteOneByOne(from, count);
      if (failed == count) break;
      all = false;
      MarkFailed(m_groupUnits[failed]);
      from = failed + 1;
      if (WriteAsOneGroup(from, count)) break;
    }
    return all;
  }

  // Rows from..count-1 of the units still whole, one per transaction, up to
  // the first that fails: its index, or count. Rows that cannot be had again
  // fail their units.
  size_t WriteOneByOne(size_t from, size_t count) noexcept {
    CRowsOfTheGroup rows(*this, from);
    for (size_t i = from; i < count; ++i) {
      const TRecord* row = rows.Next(i);
      if (UnitFailed(m_groupUnits[i])) continue;
      if (!row) {
        for (; i < count; ++i) MarkFailed(m_groupUnits[i]);
        return count;
      }
      try {
        BeginGroup();
        WriteRow(*row, m_groupUnits[i]);
        CommitTransaction();
      } catch (const CDaoException&) {
        Rollback();
        return i;
      }
    }
    return count;
  }

  // Rows from..count-1 of the units still whole in one transaction; false
  // when it did not commit, and nothing of it is then written.
  bool WriteAsOneGroup(size_t from, size_t count) noexcept {
    size_t left = 0;
    for (size_t i = from; i < count; ++i) left += UnitFailed(m_groupUnits[i]) ? 0 : 1;
    if (left == 0) return true;  // nothing to read again
    try {
      BeginGroup();
      CRowsOfTheGroup rows(*this, from);
      for (size_t i = from; i < count; ++i) {
        const TRecord* row = rows.Next(i);
        if (UnitFailed(m_groupUnits[i])) continue;
        if (!row) {
          Rollback();
          return false;
        }
        WriteRow(*row, m_groupUnits[i]);
      }
      CommitTransaction();
      return true;
    } catch (const CDaoException&) {
      Rollback();
      return false;
    }
  }

  // The current row written alone, after the failure of an earlier unit.
  bool WriteAlone(const TRecord& record, TRecord* takeBack) noexcept {
    try {
      BeginGroup();
      WriteRow(record, m_unit);
      TakeBack(takeBack);
      CommitTransaction();
      return true;
    } catch (const CDaoException&) {
      Rollback();
      return false;
    }
  }

  // The rows of the open group again, in order from its first'th: their
  // copies, or what the caller gives again. Null when they cannot be had.
  class CRowsOfTheGroup {
   public:
    CRowsOfTheGroup(const CBatchWriter& writer, size_t first) : m_writer(writer), m_first(first) {}
    const TRecord* Next(size_t index) noexcept {
      if (!m_writer.m_rowsAgain) return index < m_writer.m_group.size() ? &m_writer.m_group[index] : nullptr;
      try {
        if (!m_rowAgain) {
          m_rowAgain = m_writer.m_rowsAgain(m_writer.m_rowsGiven - m_writer.m_groupRows + m_first);
          m_row.emplace();
        }
        return m_rowAgain(*m_row) ? &*m_row : nullptr;
      } catch (...) {
        return nullptr;
      }
    }

   private:
    const CBatchWriter& m_writer;
    size_t m_first;
    std::function<bool(TRecord&)> m_rowAgain;
    std::optional<TRecord> m_row;
  };

  void ClearGroup() noexcept {
    m_group.clear();
    m_groupUnits.clear();
    m_groupRows = 0;
  }

  // Undoes the open transaction, unless the engine already has.
  void Rollback() noexcept {
    m_counts.clear();
    try {
      if (m_db->InTransaction()) m_db->Rollback();
    } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): closing rolls back anyway
    }
  }

  void WriteRow(const TRecord& record, std::uint64_t unit) {
    const bool replaces = MayExist(record) && m_rs->FindFirst(TRows::Filter(record));
    if (replaces)
      m_rs->Edit();
    else
      m_rs->AddNew();
    TRows::Fill(*m_rs, record);
    m_rs->Update();
    if constexpr (kListed) NoteStart(TRows::Start(record));
    Count(unit, replaces);
  }

  // The rows of each named unit the open transaction wrote, in input order.
  struct CUnitCount {
    std::uint64_t unit;
    int added = 0;
    int replaced = 0;
  };
  void Count(std::uint64_t unit, bool replaced) {
    if (!m_unitNames.count(unit)) return;
    if (m_counts.empty() || m_counts.back().unit != unit) m_counts.push_back({unit});
    ++(replaced ? m_counts.back().replaced : m_counts.back().added);
  }

  // Commits the open transaction with the journal's lines of what it wrote.
  void CommitTransaction() {
    if (m_journal && m_journal->Kept()) {
      for (const CUnitCount& count : m_counts) {
        CJournalLine line;
        line.NomTable = m_rs->GetTableName();
        line.Cle = line.Libelle = m_unitNames[count.unit];
        line.Operation = kJournalImport;
        line.Detail = CString::FromUtf8(Periods(count.added, "ajoutée") + ", " + Periods(count.replaced, "remplacée"));
        m_journal->Add(std::move(line));
      }
    }
    m_db->CommitTrans();
    m_counts.clear();
  }
  static std::string Periods(int count, const char* done) {
    return std::to_string(count) + (count > 1 ? " périodes " : " période ") + done + (count > 1 ? "s" : "");
  }

  // Whether a row with the record's key can be in the table.
  bool MayExist(const TRecord& record) {
    if constexpr (kListed) {
      if (!TRows::Start(record).IsValid()) return true;
      if (!m_list || !TRows::SameList(*m_list, record)) ReadListStarts(record);
      return m_listStarts.count(DayOf(TRows::Start(record))) != 0;
    } else {
      return true;
    }
  }

  // Reads the start dates of the record's list. A table that was empty when
  // the file was taken holds only the lists this writer has reached, so a
  // list reached for the first time is known to be empty without a look.
  void ReadListStarts(const TRecord& record) {
    m_list.reset();
    m_listStarts.clear();
    // Lists are told apart by a number, their key's or a hash of their
    // filter: two lists that share one only cost a look at the table that
    // was not needed.
    const bool firstVisit = m_tableWasEmpty && m_listsSeen.insert(ListNumber(record)).second;
    if (!firstVisit) {
      const CString filter = TRows::ListFilter(record);
      for (bool found = m_rs->FindFirst(filter); found; found = m_rs->FindNext(filter)) NoteStart(TRows::Start(*m_rs));
    }
    m_list = record;
  }
  static size_t ListNumber(const TRecord& record) {
    if constexpr (requires { TRows::ListKey(record); })
      return TRows::ListKey(record);
    else
      return std::hash<std::string>()(TRows::ListFilter(record).Ansi());
  }

  // A row's key filter matches the start date's day only (the date literal
  // has no time), so days are what the list keeps.
  void NoteStart(const COleDateTime& start) {
    if (start.IsValid()) m_listStarts.insert(DayOf(start));
  }
  static std::int64_t DayOf(const COleDateTime& date) {
    return (std::int64_t{date.GetYear()} * 100 + date.GetMonth()) * 100 + date.GetDay();
  }

  CDatabaseName m_database;
  size_t m_rowsPerCommit;
  std::chrono::milliseconds m_longestGroup = kLongestGroup;
  std::chrono::steady_clock::time_point m_groupStart;
  std::unique_ptr<CDaoDatabase> m_db;
  std::unique_ptr<TBinding> m_rs;
  std::unique_ptr<CJournal> m_journal;
  std::unordered_map<std::uint64_t, CString> m_unitNames;  // of the units journaled
  std::vector<CUnitCount> m_counts;                        // what the open transaction wrote of each
  size_t m_groupRows = 0;        // the rows written since the last commit
  std::vector<TRecord> m_group;  // and their copies, in input order, unless m_rowsAgain gives them
  std::vector<std::uint64_t> m_groupUnits;  // the unit of each row of the open group
  std::vector<std::uint64_t> m_groupFailed;  // the units the failure being settled failed (until Close)
  TRowsAgain m_rowsAgain;
  std::uint64_t m_rowsGiven = 0;  // rows given to Write since ReplayFrom
  std::uint64_t m_unit = 0;
  std::vector<std::uint64_t> m_failedUnits;  // not yet taken
  std::optional<TRecord> m_list;  // a record of the list whose start dates m_listStarts holds
  std::unordered_set<std::int64_t> m_listStarts;
  bool m_tableWasEmpty = false;
  std::unordered_set<size_t> m_listsSeen;
};
