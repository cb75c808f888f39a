#pragma once
// The common life of a store: an in-memory list of records of one table that
// mirrors every change after the database accepted it.
//
// - Load empties the list, reads the rows (all, or those matching a filter),
//   and sorts when the store keeps an order. After a failure the rows read so
//   far stay, unsorted.
// - Add, Modify and Delete write first and change the list only on success;
//   the list entry is then the row as stored (read back after the write).
// - Several operators share one database, so an entry may no longer be what
//   its row holds: another operator or an import changed or deleted the row
//   since the list was loaded. Modify and Delete therefore find the row by
//   the key of the entry *at the position* (the key under which it is
//   stored) and change it only if it still holds exactly what the entry
//   holds, every column compared; the check and the write are one exclusive
//   operation, so nobody can write in between. Otherwise nothing is written
//   and LastOutcome() says why (CRowOutcome). Of several rows sharing a key,
//   the one holding the entry's values is the entry's row.
// - A dated list's start date tells its rows apart: its store refuses to add
//   a row, or to move one, onto a start date another row of the list has.
// - Every row written goes into the journal of changes with its line, in the
//   same transaction (model/Journal.h): a modification or a deletion with
//   the row as it was.
//
// TRows says how a record becomes a row of its table and how the journal
// names it (TableRows, model/TableRows.h); the same rules serve the batch
// writer of the imports (model/BatchWriter.h). The record's fields are
// listed in CRecordFields (model/RecordFields.h). A concrete store adds its
// filters and, if it keeps an order, SortList.

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "model/Connection.h"
#include "model/Journal.h"
#include "model/RecordChanges.h"
#include "model/RecordFields.h"
#include "model/TableRows.h"

// What the last Add, Modify or Delete of a store did, when it returned true
// (no database error).
enum class CRowOutcome {
  Written,           // the row was added, rewritten or deleted
  ChangedMeanwhile,  // Modify, Delete: the row holds other values than the entry; nothing written, and the
                     // entry is now the row as stored (the first row under the key, if several)
  Gone,              // Modify, Delete: no row under the entry's key any more; nothing written, and Delete
                     // dropped the entry (what it was asked to remove is gone)
  KeyTaken,          // Add, Modify: another row of the list already starts on that date; nothing written
};

template <TableRows TRows>
class CRecordStore {
 public:
  using TRecord = typename TRows::Record;
  using TBinding = typename TRows::Binding;

  virtual ~CRecordStore() = default;

  std::vector<TRecord> m_array;

  int GetSize() const { return static_cast<int>(m_array.size()); }
  CRowOutcome LastOutcome() const { return m_outcome; }
  // A word the journal's line of the next change adds to its detail (a
  // restore says which line it puts back).
  void NoteInJournal(QString note) { m_journalNote = std::move(note); }
  const TRecord& GetAt(int index) const { return m_array[static_cast<size_t>(index)]; }
  const TRecord& operator[](int index) const { return GetAt(index); }

 protected:
  // Stores that keep an order sort here; the default keeps the database's order.
  virtual void SortList() {}
  void SortByRecordOrder() { std::sort(m_array.begin(), m_array.end()); }

  // Reads every row, or with a filter only the matching ones.
  bool LoadRows(const CString* filter = nullptr) {
    m_array.clear();
    const bool ok = RunOnTable<TBinding>(Access::Read, [&](TBinding& rs) {
      if (rs.IsEOF()) return;
      if (!filter) {
        m_array.reserve(static_cast<size_t>(rs.CountRows()));  // one allocation for the whole table
        for (; !rs.IsEOF(); rs.MoveNext()) Append(rs);
        return;
      }
      for (bool found = rs.FindFirst(*filter); found; found = rs.FindNext(*filter)) Append(rs);
    });
    if (ok) SortList();
    return ok;
  }

  // Inserts a row; the record receives the stored row's values, among them
  // the number the database gave it. With takenKey, the filter of the rows
  // that must not exist yet (another period of the same start date), the
  // row is added only when none matches.
  // With keepNumber (a deleted row put back), the row keeps the number the
  // record holds, which must be free.
  bool AddRow(TRecord& record, bool sortAfter, const CString* takenKey = nullptr, bool keepNumber = false) {
    m_outcome = CRowOutcome::KeyTaken;
    const bool ok = WriteJournaled([&](TBinding& rs, CJournal& journal) {
      if (takenKey && !rs.IsEOF() && rs.FindFirst(*takenKey)) return;
      if (keepNumber) {
        rs.AddNewKeepingNumber();
        TRows::Fill(rs, record);
        if constexpr (NumberKeepingRows<TRows>) TRows::KeepNumber(rs, record);
      } else {
        rs.AddNew();
        TRows::Fill(rs, record);
      }
      rs.Update();
      TakeBack(rs, record);
      Journal(journal, kJournalAjout, record, {}, {});
      m_outcome = CRowOutcome::Written;
    });
    if (!ok || m_outcome != CRowOutcome::Written) return ok;
    m_array.push_back(record);
    if (sortAfter) SortList();
    return true;
  }

  // Rewrites the row of the entry at index, found by filter (the entry's
  // key), with record; movedKey, when the record's key differs from the
  // entry's, is the filter of the rows that must not exist under the new key.
  bool ModifyRow(const TRecord& record, int index, const CString& filter, bool sortAfter,
                 const CString* movedKey = nullptr) {
    m_outcome = CRowOutcome::Gone;
    std::optional<TRecord> stored;
    TRecord written = record;
    const bool ok = WriteJournaled([&](TBinding& rs, CJournal& journal) {
      if (rs.IsEOF()) return;
      if (movedKey && rs.FindFirst(*movedKey)) {
        m_outcome = CRowOutcome::KeyTaken;
        return;
      }
      if (!FindRowAsLoaded(rs, filter, GetAt(index), stored)) {
        if (stored) m_outcome = CRowOutcome::ChangedMeanwhile;
        return;
      }
      const CByteArray before = rs.RowImage();
      rs.Edit();
      TRows::Fill(rs, record);
      rs.Update();
      TakeBack(rs, written);
      // A save that changed nothing (saved as it was loaded) is no change to journal.
      if (!SameRow(written, GetAt(index)))
        Journal(journal, kJournalModification, GetAt(index), Changes(journal, GetAt(index), written), before);
      m_outcome = CRowOutcome::Written;
    });
    if (!ok) return false;
    if (m_outcome == CRowOutcome::Written) {
      m_array[static_cast<size_t>(index)] = std::move(written);
      if (sortAfter) SortList();
    } else if (m_outcome == CRowOutcome::ChangedMeanwhile) {
      // In place, unsorted: the editor keeps the position it works on.
      m_array[static_cast<size_t>(index)] = std::move(*stored);
    }
    return true;
  }

  // The stores of dated lists (periods, format lists, discount schedules),
  // whose rows TRows::Filter finds by their list and start date: an added
  // list, or one moved to another date, never takes a date the list has.
  // Both stand last until the next Load.
  bool AddDated(const TRecord& record) {
    TRecord copy = record;
    const CString key = TRows::Filter(record);
    return AddRow(copy, /*sortAfter=*/false, &key);
  }
  // storedRow: the filter of the entry's row (the store's own spelling).
  bool ModifyDated(const TRecord& record, int index, const CString& storedRow) {
    const CString moved = TRows::Filter(record);
    const bool sameKey = moved == TRows::Filter(GetAt(index));
    return ModifyRow(record, index, storedRow, /*sortAfter=*/false, sameKey ? nullptr : &moved);
  }

  bool DeleteRow(int index, const CString& filter, bool sortAfter) {
    m_outcome = CRowOutcome::Gone;
    std::optional<TRecord> stored;
    const bool ok = WriteJournaled([&](TBinding& rs, CJournal& journal) {
      if (rs.IsEOF()) return;
      if (!FindRowAsLoaded(rs, filter, GetAt(index), stored)) {
        if (stored) m_outcome = CRowOutcome::ChangedMeanwhile;
        return;
      }
      const CByteArray before = rs.RowImage();
      rs.Delete();
      Journal(journal, kJournalSuppression, GetAt(index), {}, before);
      m_outcome = CRowOutcome::Written;
    });
    if (!ok) return false;
    if (m_outcome == CRowOutcome::ChangedMeanwhile) {
      m_array[static_cast<size_t>(index)] = std::move(*stored);
      return true;
    }
    m_array.erase(m_array.begin() + index);
    if (sortAfter) SortList();
    return true;
  }

 private:
  void Append(TBinding& rs) { m_array.emplace_back().FromRecordset(rs); }

  // The record takes the values of the row just written, as the database
  // stores them (a date without its time, a fee cut to 16 bits…), so that
  // the entry compares equal to its row at the next change.
  static void TakeBack(TBinding& rs, TRecord& record) {
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    record.FromRecordset(rs);
  }

  // Makes current the row under filter that holds exactly loaded's values
  // and returns true; otherwise returns false with stored holding the first
  // row under filter, if any.
  static bool FindRowAsLoaded(TBinding& rs, const CString& filter, const TRecord& loaded,
                              std::optional<TRecord>& stored) {
    for (bool found = rs.FindFirst(filter); found; found = rs.FindNext(filter)) {
      TRecord row;
      row.FromRecordset(rs);
      if (SameRow(row, loaded)) return true;
      if (!stored) stored = std::move(row);
    }
    return false;
  }

  // One write and its journal line, in one transaction on one exclusive
  // connection: work(binding, journal) finds the row (by a filter, which
  // needs a dynaset, whatever the binding's own open type) and changes it.
  // Returns false, after showing the error, when anything raised a
  // CDaoException; nothing is written then.
  template <class Work>
  static bool WriteJournaled(Work&& work) {
    return ShowingDaoErrors([&] {
      CDaoDatabase db;
      OpenDatabase(db, Access::Write);
      CDaoTransaction change(db);
      TBinding rs(&db);
      rs.Open(dbOpenDynaset);
      CJournal journal(db);
      std::forward<Work>(work)(rs, journal);
      change.Commit();
      rs.Close();
      db.Close();
    });
  }

  // The line of a change to the row of key (before a modification or a
  // deletion: the row as it was, whose image is before).
  void Journal(CJournal& journal, const char* operation, const TRecord& key, const QString& detail,
               const CByteArray& before) {
    const QString note = std::exchange(m_journalNote, QString());
    if (!journal.Kept()) return;
    CJournalLine line;
    line.NomTable = TBinding(nullptr).GetTableName();
    line.Cle = TRows::JournalKey(key);
    line.Libelle = TRows::JournalName(key, journal);
    line.Operation = operation;
    line.Detail = CString::FromQString(note.isEmpty() || detail.isEmpty() ? note + detail : note + QStringLiteral(" ; ") + detail);
    line.Avant = before;
    journal.Add(std::move(line));
  }

  // What a modification changed; a row moved to another key says where to.
  static QString Changes(CJournal& journal, const TRecord& before, const TRecord& after) {
    if (!journal.Kept()) return {};
    QString detail = ChangedFields(before, after);
    if (TRows::JournalKey(after) != TRows::JournalKey(before)) {
      const QString moved = QStringLiteral("devient ") + TRows::JournalName(after, journal).ToQString();
      detail = detail.isEmpty() ? moved : moved + QStringLiteral(" ; ") + detail;
    }
    return detail;
  }

  CRowOutcome m_outcome = CRowOutcome::Written;
  QString m_journalNote;
};

// The rows of the tables the database numbers itself (Villes, Stations,
// Cibles): a row is found by "NrUnique = %d", and FillFrom is the binding's
// From… fill, which never writes the number.
template <class TRecord, class TBinding, void (TBinding::*FillFrom)(const TRecord&)>
struct CNumberedRows {
  using Record = TRecord;
  using Binding = TBinding;
  static void Fill(TBinding& rs, const TRecord& record) { (rs.*FillFrom)(record); }
  static CString Filter(const TRecord& record) { return CString::Formatted("NrUnique = %d", record.NrUnique); }
  // The row as the journal of changes names it: its number, its name.
  static CString JournalKey(const TRecord& record) { return CString::Formatted("%d", record.NrUnique); }
  static CString JournalName(const TRecord& record, CJournal& /*journal*/) { return record.Libelle; }
  // A row put back keeps its number, which the fill never writes.
  static void KeepNumber(TBinding& rs, const TRecord& record) { rs.m_NrUnique = record.NrUnique; }
};

// The stores of the numbered tables: an added record takes back the number
// the row was given, and kSorted says whether the list keeps the records' own
// order after every operation or the database's row order.
template <NumberKeepingRows TRows, bool kSorted>
class CNumberedStore : public CRecordStore<TRows> {
 public:
  using TRecord = typename TRows::Record;

  bool Load() { return this->LoadRows(); }
  bool Add(TRecord& record) { return this->AddRow(record, kSorted); }
  // A deleted row put back as it was, its number with it; KeyTaken when a
  // row has that number.
  bool PutBack(TRecord& record) {
    const CString taken = TRows::Filter(record);
    return this->AddRow(record, kSorted, &taken, /*keepNumber=*/true);
  }
  bool Modify(const TRecord& record, int index) { return this->ModifyRow(record, index, KeyOf(index), kSorted); }
  bool Delete(int index) { return this->DeleteRow(index, KeyOf(index), kSorted); }

 protected:
  void SortList() override {
    if constexpr (kSorted) this->SortByRecordOrder();
  }

 private:
  // The key the entry at the position is stored under, not the changed record's.
  CString KeyOf(int index) const { return TRows::Filter(this->GetAt(index)); }
};
