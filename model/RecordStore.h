#pragma once
// The common life of a store: an in-memory list of records of one table that
// mirrors every change after the database accepted it.
//
// - Load empties the list, reads the rows (all, or those matching a filter),
//   and sorts when the store keeps an order. After a failure the rows read so
//   far stay, unsorted.
// - Add, Modify and Delete write first and change the list only on success.
//   Modify and Delete find the row by the key of the entry *at the position*
//   (the key under which it is stored), and do nothing, successfully, when no
//   row matches any more.
//
// TRows names the record and its table's binding and says how a record
// becomes a row (Record, Binding, Fill); the same rules serve the batch
// writer of the imports (model/BatchWriter.h). A concrete store adds its
// filters and, if it keeps an order, SortList.

#include <algorithm>
#include <utility>
#include <vector>

#include "model/Connection.h"

template <class TRows>
class CRecordStore {
 public:
  using TRecord = typename TRows::Record;
  using TBinding = typename TRows::Binding;

  virtual ~CRecordStore() = default;

  std::vector<TRecord> m_array;

  int GetSize() const { return static_cast<int>(m_array.size()); }
  // Whether the last Modify or Delete found its row. Both succeed without
  // changing anything when another program removed the row meanwhile; an
  // editor can then tell the user that nothing was saved.
  bool LastChangeFoundRow() const { return m_foundRow; }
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

  // Inserts a row; with takeBack the record receives the stored row's values,
  // among them the number the database gave it.
  bool AddRow(TRecord& record, bool takeBack, bool sortAfter) {
    const bool ok = RunOnTable<TBinding>(Access::Write, [&](TBinding& rs) {
      rs.AddNew();
      TRows::Fill(rs, record);
      rs.Update();
      if (takeBack) {
        rs.SetBookmark(rs.GetLastModifiedBookmark());
        record.FromRecordset(rs);
      }
    });
    if (!ok) return false;
    m_array.push_back(record);
    if (sortAfter) SortList();
    return true;
  }

  bool ModifyRow(const TRecord& record, int index, const CString& filter, bool sortAfter) {
    m_foundRow = false;
    const bool ok = WriteFoundRow([&](TBinding& rs) {
      if (rs.IsEOF() || !rs.FindFirst(filter)) return;
      rs.Edit();
      TRows::Fill(rs, record);
      rs.Update();
      m_foundRow = true;
    });
    if (ok && m_foundRow) {
      m_array[static_cast<size_t>(index)] = record;
      if (sortAfter) SortList();
    }
    return ok;
  }

  bool DeleteRow(int index, const CString& filter, bool sortAfter) {
    m_foundRow = false;
    const bool ok = WriteFoundRow([&](TBinding& rs) {
      if (rs.IsEOF() || !rs.FindFirst(filter)) return;
      rs.Delete();
      m_foundRow = true;
    });
    if (ok && m_foundRow) {
      m_array.erase(m_array.begin() + index);
      if (sortAfter) SortList();
    }
    return ok;
  }

 private:
  void Append(TBinding& rs) { m_array.emplace_back().FromRecordset(rs); }

  // Modify and Delete find their row by a filter, which needs a dynaset,
  // whatever the binding's own open type.
  template <class Work>
  static bool WriteFoundRow(Work&& work) {
    return RunOnTable<TBinding>(Access::Write, std::forward<Work>(work), dbOpenDynaset);
  }

  bool m_foundRow = false;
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
};

// The stores of the numbered tables: an added record takes back the number
// the row was given, and kSorted says whether the list keeps the records' own
// order after every operation or the database's row order.
template <class TRows, bool kSorted>
class CNumberedStore : public CRecordStore<TRows> {
 public:
  using TRecord = typename TRows::Record;

  bool Load() { return this->LoadRows(); }
  bool Add(TRecord& record) { return this->AddRow(record, /*takeBack=*/true, kSorted); }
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
