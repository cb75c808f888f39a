#include "model/BatchWriterBase.h"

#include <algorithm>

std::chrono::milliseconds CBatchWriterBase::LongestGroup() {
  return std::min(kLongestGroup, std::chrono::milliseconds(CDaoDatabase::BusyTimeoutMs() / 6));
}

CBatchWriterBase::CBatchWriterBase(CDatabaseName database, int rowsPerCommit)
    : m_database(std::move(database)), m_rowsPerCommit(rowsPerCommit > 0 ? static_cast<std::size_t>(rowsPerCommit) : 1) {}

bool CBatchWriterBase::Finish() {
  if (!m_db) return true;
  const std::optional<CDaoException> error = Commit();
  Close();
  if (!error) return true;
  ReportDaoError(*error);
  return false;
}

void CBatchWriterBase::BeginUnit(CString journalName) {
  ++m_unit;
  if (!journalName.IsEmpty()) m_unitNames[m_unit] = std::move(journalName);
}

std::vector<std::uint64_t> CBatchWriterBase::TakeFailedUnits() {
  std::vector<std::uint64_t> failed;
  failed.swap(m_failedUnits);
  return failed;
}

bool CBatchWriterBase::StartRow() {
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
  return true;
}

// Where errors come at once (the file) the row is the failing one. Where
// they may come late (the server) the failing row may be an earlier one: the
// rows before this one, written again, tell. This row is then written alone,
// unless it belongs to the failed unit.
bool CBatchWriterBase::RowFailed(const CDaoException& error, const std::function<void()>& writeAgain) {
  const bool earlierFailed = !KeepRows(m_groupRows - 1, /*transactionHoldsThem=*/true);
  if (!earlierFailed || (!UnitFailed(m_unit) && !WriteAlone(writeAgain))) MarkFailed(m_unit);
  return Stop(error);
}

bool CBatchWriterBase::RowWritten() {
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

void CBatchWriterBase::Settle() noexcept {
  if (m_db) Commit();
  Close();
}

// After a failure whose rows are settled: releases the file, then shows the
// error. True when the unit being written came through it.
bool CBatchWriterBase::Stop(const CDaoException& error) {
  const bool unitKept = !UnitFailed(m_unit);
  Close();
  ReportDaoError(error);
  return unitKept;
}

void CBatchWriterBase::MarkFailed(std::uint64_t unit) {
  if (UnitFailed(unit)) return;
  m_groupFailed.push_back(unit);
  m_failedUnits.push_back(unit);
}

bool CBatchWriterBase::UnitFailed(std::uint64_t unit) const {
  return std::find(m_groupFailed.begin(), m_groupFailed.end(), unit) != m_groupFailed.end();
}

void CBatchWriterBase::Open() {
  m_db = std::make_unique<CDaoDatabase>();
  OpenDatabase(*m_db, Access::Write, m_database);
  m_rs = MakeBinding(*m_db);
  m_rs->Open(dbOpenDynaset);  // rows are found by their key filter
  m_journal = std::make_unique<CJournal>(*m_db);
  m_tableWasEmpty = m_rs->IsEOF();
  m_longestGroup = LongestGroup();
  BeginGroup();
}

// Another writer may have written since the last group: what the writer
// knew of the table's lists is read again.
void CBatchWriterBase::BeginGroup() {
  m_counts.clear();
  m_db->BeginTrans();
  m_groupStart = std::chrono::steady_clock::now();
  if (m_db->OthersMayHaveWrittenSinceLastGroup()) ForgetTheTable();
}

bool CBatchWriterBase::GroupTooLong() const { return std::chrono::steady_clock::now() - m_groupStart >= m_longestGroup; }

void CBatchWriterBase::ForgetTheTable() {
  m_tableWasEmpty = false;
  m_listStartsKnown = false;
  m_listStarts.clear();
  m_listsSeen.clear();
}

// Releases the file; an open transaction is rolled back by the close. The
// error that led here, if any, is the one the user is shown: a close that
// fails as well (the server gone) adds nothing to it.
void CBatchWriterBase::Close() noexcept {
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
  m_listStartsKnown = false;
  m_listStarts.clear();
  m_listsSeen.clear();
}

// Commits the open group. When the commit fails, the group is written again
// (KeepRows); the error is returned only if a row of it could not be
// written on its own either.
std::optional<CDaoException> CBatchWriterBase::Commit() noexcept {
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
bool CBatchWriterBase::KeepRows(std::size_t count, bool transactionHoldsThem) noexcept {
  if (transactionHoldsThem && m_db->InTransaction()) {
    try {
      CommitTransaction();
      return true;
    } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): the rows are written again below
    }
  }
  Rollback();
  bool all = true;
  for (std::size_t from = 0; from < count;) {
    const std::size_t failed = WriteOneByOne(from, count);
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
std::size_t CBatchWriterBase::WriteOneByOne(std::size_t from, std::size_t count) noexcept {
  const std::unique_ptr<CGroupRows> rows = RowsOfTheGroup(from);
  for (std::size_t i = from; i < count; ++i) {
    const bool had = rows->Next(i);
    if (UnitFailed(m_groupUnits[i])) continue;
    if (!had) {
      for (; i < count; ++i) MarkFailed(m_groupUnits[i]);
      return count;
    }
    try {
      BeginGroup();
      rows->Write(m_groupUnits[i]);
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
bool CBatchWriterBase::WriteAsOneGroup(std::size_t from, std::size_t count) noexcept {
  std::size_t left = 0;
  for (std::size_t i = from; i < count; ++i) left += UnitFailed(m_groupUnits[i]) ? 0 : 1;
  if (left == 0) return true;  // nothing to read again
  try {
    BeginGroup();
    const std::unique_ptr<CGroupRows> rows = RowsOfTheGroup(from);
    for (std::size_t i = from; i < count; ++i) {
      const bool had = rows->Next(i);
      if (UnitFailed(m_groupUnits[i])) continue;
      if (!had) {
        Rollback();
        return false;
      }
      rows->Write(m_groupUnits[i]);
    }
    CommitTransaction();
    return true;
  } catch (const CDaoException&) {
    Rollback();
    return false;
  }
}

// The current row written alone, after the failure of an earlier unit.
bool CBatchWriterBase::WriteAlone(const std::function<void()>& write) noexcept {
  try {
    BeginGroup();
    write();
    CommitTransaction();
    return true;
  } catch (const CDaoException&) {
    Rollback();
    return false;
  }
}

void CBatchWriterBase::ClearGroup() noexcept {
  DropCopies();
  m_groupUnits.clear();
  m_groupRows = 0;
}

// Undoes the open transaction, unless the engine already has.
void CBatchWriterBase::Rollback() noexcept {
  m_counts.clear();
  try {
    if (m_db->InTransaction()) m_db->Rollback();
  } catch (const CDaoException&) {  // NOLINT(bugprone-empty-catch): closing rolls back anyway
  }
}

void CBatchWriterBase::Count(std::uint64_t unit, bool replaced) {
  if (!m_unitNames.count(unit)) return;
  if (m_counts.empty() || m_counts.back().unit != unit) m_counts.push_back({unit});
  ++(replaced ? m_counts.back().replaced : m_counts.back().added);
}

// Commits the open transaction with the journal's lines of what it wrote.
void CBatchWriterBase::CommitTransaction() {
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

// "1 période ajoutée", "3 périodes remplacées".
std::string CBatchWriterBase::Periods(int count, const char* done) {
  return std::to_string(count) + (count > 1 ? " périodes " : " période ") + done + (count > 1 ? "s" : "");
}

void CBatchWriterBase::NoteStart(const COleDateTime& start) {
  if (start.IsValid()) m_listStarts.insert(DayOf(start));
}

bool CBatchWriterBase::NewListStarts(std::size_t listNumber) {
  m_listStartsKnown = false;
  m_listStarts.clear();
  return m_tableWasEmpty && m_listsSeen.insert(listNumber).second;
}

std::int64_t CBatchWriterBase::DayOf(const COleDateTime& date) {
  return (std::int64_t{date.GetYear()} * 100 + date.GetMonth()) * 100 + date.GetDay();
}
