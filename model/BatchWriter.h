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
// TRows says how a record becomes a row and which row it replaces, by its
// key filter (TableRows, model/TableRows.h). For dated lists (DatedListRows:
// the periods of one station and city, …) the writer reads the start dates
// of a list once, when the input reaches it (a list it has not written to in
// a table that was empty when it took the file has none), and looks a row up
// by its key filter only when its start date is among them or was written
// since. Most rows of a large import are new, and each lookup costs a
// statement; nobody else can add a row while the writer keeps the others
// out, so a start date that is not there cannot be found. Lists are told
// apart by their number (NumberedListRows) or a hash of their filter.
//
// What does not depend on the rows (the groups, the units, the replay, the
// journal's lines) is CBatchWriterBase's (model/BatchWriterBase.h).
//
// A unit given a name (an imported file) goes into the journal of changes
// (model/Journal.h): each transaction that commits rows of it adds a line
// saying how many periods it added and replaced, before its commit.
//
// A writer keeps a copy of each row of the open group for a replay, unless
// its caller can give the rows again (ReplayFrom): a large import reads its
// file anew instead, for keeping a copy of every row costs a good part of
// the writing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/BatchWriterBase.h"
#include "model/TableRows.h"

template <TableRows TRows>
class CBatchWriter final : public CBatchWriterBase {
 public:
  using TRecord = typename TRows::Record;
  using TBinding = typename TRows::Binding;

  explicit CBatchWriter(CDatabaseName database = CurrentDatabase(), int rowsPerCommit = kRowsPerCommit)
      : CBatchWriterBase(std::move(database), rowsPerCommit) {}
  ~CBatchWriter() { Settle(); }

  // Replace-or-add of one row. False when this row's unit failed: after a
  // database error, which it has shown once every row the failure spared was
  // committed and the file released. A failure that only earlier units'
  // rows met is shown the same way, and Write is then true. The next Write
  // after an error starts a new connection.
  bool Write(const TRecord& record) { return WriteRecord(record, nullptr); }
  // The same, and the record then holds the stored row (with the number the
  // database gave an added row).
  bool WriteTakingBack(TRecord& record) { return WriteRecord(record, &record); }

  // Where the rows of a failed group can be had again, set while no group is
  // open: rowsAgain(first) returns a function that gives the rows written
  // since ReplayFrom, from the first'th on (counting from 0), one per call
  // and in order, and returns false when it cannot. An empty function: the
  // writer keeps copies again.
  using TRowsAgain = std::function<std::function<bool(TRecord&)>(std::uint64_t first)>;
  void ReplayFrom(TRowsAgain rowsAgain) {
    m_rowsAgain = std::move(rowsAgain);
    ResetRowsGiven();
  }

 private:
  bool WriteRecord(const TRecord& record, TRecord* takeBack) {
    if (!StartRow()) return false;
    if (!m_rowsAgain) {
      if (m_group.capacity() == 0) m_group.reserve(RowsPerCommit());  // records are large: never copied twice
      m_group.push_back(record);  // kept for a replay until the group is committed
    }
    const auto write = [&] {
      WriteRow(record, Unit());
      TakeBack(takeBack);
    };
    try {
      write();
    } catch (const CDaoException& e) {
      return RowFailed(e, write);
    }
    return RowWritten();
  }

  TBinding& Rows() { return static_cast<TBinding&>(Binding()); }

  void TakeBack(TRecord* takeBack) {
    if (!takeBack) return;
    Rows().SetBookmark(Rows().GetLastModifiedBookmark());
    takeBack->FromRecordset(Rows());
  }

  void WriteRow(const TRecord& record, std::uint64_t unit) {
    TBinding& rs = Rows();
    const bool replaces = MayExist(record) && rs.FindFirst(TRows::Filter(record));
    if (replaces)
      rs.Edit();
    else
      rs.AddNew();
    TRows::Fill(rs, record);
    rs.Update();
    if constexpr (DatedListRows<TRows>) NoteStart(TRows::Start(record));
    Count(unit, replaces);
  }

  // Whether a row with the record's key can be in the table.
  bool MayExist(const TRecord& record) {
    if constexpr (DatedListRows<TRows>) {
      if (!TRows::Start(record).IsValid()) return true;
      if (!ListStartsKnown() || !TRows::SameList(*m_list, record)) ReadListStarts(record);
      return HasStart(TRows::Start(record));
    } else {
      return true;
    }
  }

  // Reads the start dates of the record's list, unless it is known to have none.
  void ReadListStarts(const TRecord& record) {
    if (!NewListStarts(ListNumber(record))) {
      const CString filter = TRows::ListFilter(record);
      for (bool found = Rows().FindFirst(filter); found; found = Rows().FindNext(filter)) NoteStart(TRows::Start(Rows()));
    }
    m_list = record;
    ListStartsComplete();
  }
  static std::size_t ListNumber(const TRecord& record) {
    if constexpr (NumberedListRows<TRows>)
      return TRows::ListKey(record);
    else
      return std::hash<std::string>()(TRows::ListFilter(record).Ansi());
  }

  std::unique_ptr<CDaoRecordset> MakeBinding(CDaoDatabase& db) const override { return std::make_unique<TBinding>(&db); }
  void DropCopies() noexcept override { m_group.clear(); }

  // The rows of the open group again: their copies, or what the caller gives again.
  class CRowsOfTheGroup final : public CGroupRows {
   public:
    CRowsOfTheGroup(CBatchWriter& writer, std::size_t first) : m_writer(writer), m_first(first) {}
    bool Next(std::size_t index) noexcept override {
      m_current = Fetch(index);
      return m_current != nullptr;
    }
    void Write(std::uint64_t unit) override { m_writer.WriteRow(*m_current, unit); }

   private:
    const TRecord* Fetch(std::size_t index) noexcept {
      if (!m_writer.m_rowsAgain) return index < m_writer.m_group.size() ? &m_writer.m_group[index] : nullptr;
      try {
        if (!m_rowAgain) {
          m_rowAgain = m_writer.m_rowsAgain(m_writer.RowsGiven() - m_writer.GroupRows() + m_first);
          m_row.emplace();
        }
        return m_rowAgain(*m_row) ? &*m_row : nullptr;
      } catch (...) {
        return nullptr;
      }
    }

    CBatchWriter& m_writer;
    std::size_t m_first;
    std::function<bool(TRecord&)> m_rowAgain;
    std::optional<TRecord> m_row;
    const TRecord* m_current = nullptr;
  };
  std::unique_ptr<CGroupRows> RowsOfTheGroup(std::size_t first) override {
    return std::make_unique<CRowsOfTheGroup>(*this, first);
  }

  std::vector<TRecord> m_group;  // copies of the open group's rows, in input order, unless m_rowsAgain gives them
  TRowsAgain m_rowsAgain;
  std::optional<TRecord> m_list;  // a record of the list whose start dates the writer holds (ListStartsKnown)
};
