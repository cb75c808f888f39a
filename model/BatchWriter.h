#pragma once
// The one way the imports and the demo filler write rows: replace-or-add by a
// key filter, many rows to a commit, and whatever stops the writing, the rows
// before that point stay written and nothing after them.
//
// - One connection keeps every other writer out from the first row to Finish
//   (or to the first failure): a file is held for the whole time. On a server
//   a writer waiting for the database gets its turn between two groups, so
//   that two imports run side by side and an editor's write waits one group
//   at most: there a group also ends after kLongestGroup, well within the
//   time another writer waits before it gives up, and when another writer
//   did get its turn, what the writer knew of the table is read again.
// - Each row replaces the first row its key filter finds, or is added.
// - Rows are committed in groups of rowsPerCommit, in input order: a commit
//   costs several syncs of the disk, and a group of a few thousand rows keeps
//   that cost small beside the rows themselves. A process killed at any
//   moment leaves the groups committed before it: a prefix of the input.
// - A failure may undo the whole open group, not only the failing row: a full
//   disk rolls back the transaction. The writer then writes the group again,
//   one row per transaction, up to the failing row, so that every row before
//   it stays written, as if each row had been committed alone. Only then is
//   the error shown: by the time the user reads it, all that was written is
//   on disk and the file is free again.
//
// TRows says how a record becomes a row and which row it replaces:
//   Record, Binding            the record and its table's binding
//   Fill(binding, record)      the binding's From… fill
//   Filter(record)             the key filter of the row the record replaces
// and, for dated lists (the periods of one station and city, …):
//   ListFilter(record), SameList(a, b)   the rows of the record's list
//   Start(record), Start(binding)        the start date telling them apart
// With the list part, the writer reads the start dates of a list once, when
// the input reaches it (a list it has not written to in a table that was
// empty when it took the file has none), and looks a row up by its key filter
// only when its start date is among them or was written since. Most rows of a
// large import are new, and each lookup costs a statement; nobody else can add
// a row while the writer keeps the others out, so a start date that is not
// there cannot be found.
//
// A writer keeps a copy of each row of the open group for a replay, unless
// its caller can give the rows again (ReplayFrom): a large import reads its
// file anew instead, for keeping a copy of every row costs a good part of
// the writing.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/Connection.h"

template <class TRows>
class CBatchWriter {
 public:
  using TRecord = typename TRows::Record;
  using TBinding = typename TRows::Binding;

  // Large enough that the syncs of a commit cost little beside the rows
  // (a commit is a few milliseconds, a tariff row some 10 microseconds);
  // a killed import loses at most this many rows, never their order.
  static constexpr int kRowsPerCommit = 4000;

  // The longest a group keeps other writers waiting where they get their
  // turn between groups: a small part of the time they wait before failing.
  static constexpr std::chrono::milliseconds kLongestGroup{CDaoDatabase::kBusyTimeoutMs / 6};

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

  // Replace-or-add of one row. False after a database error, which it has
  // shown once every row before the failing one was committed and the file
  // released; the next Write starts a new connection.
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

  // How many of the rows given to Write since the writer was made are on
  // disk. After a failure it tells which of them stayed (the first ones, in
  // input order), so that an import spanning several files can say which
  // files were not written in full.
  std::uint64_t RowsCommitted() const { return m_rowsCommitted; }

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
    if (!m_rowsAgain) {
      if (m_group.capacity() == 0) m_group.reserve(m_rowsPerCommit);  // records are large: never copied twice
      m_group.push_back(record);  // kept for a replay until the group is committed
    }
    try {
      WriteRow(record);
      if (takeBack) {
        m_rs->SetBookmark(m_rs->GetLastModifiedBookmark());
        takeBack->FromRecordset(*m_rs);
      }
    } catch (const CDaoException& e) {
      KeepFirst(m_groupRows - 1, /*transactionHoldsThem=*/true);
      Close();
      ReportDaoError(e);
      return false;
    }
    if (m_groupRows < m_rowsPerCommit && !GroupTooLong()) return true;
    const std::optional<CDaoException> error = Commit();
    if (error) {
      Close();
      ReportDaoError(*error);
      return false;
    }
    try {
      BeginGroup();
      return true;
    } catch (const CDaoException& e) {
      Close();
      ReportDaoError(e);
      return false;
    }
  }

  void Open() {
    m_db = std::make_unique<CDaoDatabase>();
    OpenDatabase(*m_db, Access::Write, m_database);
    m_rs = std::make_unique<TBinding>(m_db.get());
    m_rs->Open(dbOpenDynaset);  // rows are found by their key filter
    m_tableWasEmpty = m_rs->IsEOF();
    m_heldThroughout = m_db->HoldsWritersOutBetweenGroups();
    BeginGroup();
  }

  // Another writer may have written since the last group: what the writer
  // knew of the table's lists is read again.
  void BeginGroup() {
    m_db->BeginTrans();
    m_groupStart = std::chrono::steady_clock::now();
    if (m_db->OthersMayHaveWrittenSinceLastGroup()) ForgetTheTable();
  }

  bool GroupTooLong() const {
    return !m_heldThroughout && std::chrono::steady_clock::now() - m_groupStart >= kLongestGroup;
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
    m_rs.reset();
    m_db.reset();
    ClearGroup();
    m_list.reset();
    m_listStarts.clear();
    m_listsSeen.clear();
  }

  // Commits the open group. When the commit fails, the group is written again
  // one row per transaction; the error is returned only if that stopped short
  // of the group's end (a row of it could not be written on its own either).
  std::optional<CDaoException> Commit() noexcept {
    try {
      m_db->CommitTrans();
      m_rowsCommitted += m_groupRows;
      ClearGroup();
      return std::nullopt;
    } catch (const CDaoException& e) {
      const size_t count = m_groupRows;
      if (KeepFirst(count, /*transactionHoldsThem=*/false) == count) {
        ClearGroup();
        return std::nullopt;
      }
      return e;
    }
  }

  // Puts the first count rows of the group on disk after a failure: by
  // committing the open transaction when it still holds them (a failed
  // statement undoes only itself), otherwise by writing them again one row
  // per transaction, in order, until one fails. Returns how many are written.
  size_t KeepFirst(size_t count, bool transactionHoldsThem) noexcept {
    if (transactionHoldsThem && m_db->InTransaction()) {
      try {
        m_db->CommitTrans();
        m_rowsCommitted += count;
        return count;
      } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): the rows are written again below
      }
    }
    Rollback();
    size_t written = 0;
    CRowsOfTheGroup rows(*this);
    try {
      for (; written < count; ++written) {
        const TRecord* row = rows.Next(written);
        if (!row) break;  // the rows cannot be had again: the first error is still the one the user sees
        BeginGroup();
        WriteRow(*row);
        m_db->CommitTrans();
        ++m_rowsCommitted;
      }
    } catch (const CDaoException&) {  // the first error is the one the user sees
      Rollback();
    }
    return written;
  }

  // The rows of the open group again, in order: their copies, or what the
  // caller gives again. Null when they cannot be had.
  class CRowsOfTheGroup {
   public:
    explicit CRowsOfTheGroup(const CBatchWriter& writer) : m_writer(writer) {}
    const TRecord* Next(size_t index) noexcept {
      if (!m_writer.m_rowsAgain) return index < m_writer.m_group.size() ? &m_writer.m_group[index] : nullptr;
      try {
        if (!m_rowAgain) {
          m_rowAgain = m_writer.m_rowsAgain(m_writer.m_rowsGiven - m_writer.m_groupRows);
          m_row.emplace();
        }
        return m_rowAgain(*m_row) ? &*m_row : nullptr;
      } catch (...) {
        return nullptr;
      }
    }

   private:
    const CBatchWriter& m_writer;
    std::function<bool(TRecord&)> m_rowAgain;
    std::optional<TRecord> m_row;
  };

  void ClearGroup() noexcept {
    m_group.clear();
    m_groupRows = 0;
  }

  // Undoes the open transaction, unless the engine already has.
  void Rollback() noexcept {
    try {
      if (m_db->InTransaction()) m_db->Rollback();
    } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): closing rolls back anyway
    }
  }

  void WriteRow(const TRecord& record) {
    if (MayExist(record) && m_rs->FindFirst(TRows::Filter(record)))
      m_rs->Edit();
    else
      m_rs->AddNew();
    TRows::Fill(*m_rs, record);
    m_rs->Update();
    if constexpr (kListed) NoteStart(TRows::Start(record));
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
    const CString filter = TRows::ListFilter(record);
    // Lists are told apart by a hash of their filter: two lists that share
    // one only cost a look at the table that was not needed.
    const bool firstVisit = m_tableWasEmpty && m_listsSeen.insert(std::hash<std::string>()(filter.Ansi())).second;
    if (!firstVisit)
      for (bool found = m_rs->FindFirst(filter); found; found = m_rs->FindNext(filter)) NoteStart(TRows::Start(*m_rs));
    m_list = record;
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
  bool m_heldThroughout = true;  // other writers stay out between groups (no time limit on a group)
  std::chrono::steady_clock::time_point m_groupStart;
  std::unique_ptr<CDaoDatabase> m_db;
  std::unique_ptr<TBinding> m_rs;
  size_t m_groupRows = 0;        // the rows written since the last commit
  std::vector<TRecord> m_group;  // and their copies, in input order, unless m_rowsAgain gives them
  TRowsAgain m_rowsAgain;
  std::uint64_t m_rowsGiven = 0;  // rows given to Write since ReplayFrom
  std::uint64_t m_rowsCommitted = 0;
  std::optional<TRecord> m_list;  // a record of the list whose start dates m_listStarts holds
  std::unordered_set<std::int64_t> m_listStarts;
  bool m_tableWasEmpty = false;
  std::unordered_set<size_t> m_listsSeen;
};
