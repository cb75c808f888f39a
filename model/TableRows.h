#pragma once
// How the records of a table become its rows: the contract of the TRows
// that the stores (model/RecordStore.h), the batch writer
// (model/BatchWriter.h) and the journal's restores (model/JournalRestore.h)
// are written for. Each table's record unit gives one (CTarifRows,
// CNumberedRows<CVille, …>…).

#include <concepts>
#include <cstddef>

#include "platform/COleDateTime.h"
#include "platform/CString.h"

class CJournal;

// Every table's rows:
//   Record, Binding              the record and its table's binding (db/Tables.h),
//                                the record read from the binding's current row
//   Fill(binding, record)        the binding's From… fill, the values of a row to write
//   Filter(record)               the key filter of the record's row, as the
//                                recordset reads filters ("NrUnique = 12")
//   JournalKey(record)           the row's key in the journal of changes (model/Journal.h)
//   JournalName(record, journal) the row as users name it there
template <class T>
concept TableRows = requires(typename T::Record& record, const typename T::Record& given, typename T::Binding& rs,
                             CJournal& journal) {
  record.FromRecordset(rs);
  T::Fill(rs, given);
  { T::Filter(given) } -> std::convertible_to<CString>;
  { T::JournalKey(given) } -> std::convertible_to<CString>;
  { T::JournalName(given, journal) } -> std::convertible_to<CString>;
};

// The rows of a table of dated lists (the periods of one station and city,
// the format lists of one station…), in which the start date tells the rows
// of one list apart:
//   ListFilter(record)           the filter of the rows of the record's list
//   SameList(a, b)               whether two records are of one list
//   Start(record), Start(binding) the start date, of a record and of the current row
template <class T>
concept DatedListRows = TableRows<T> && requires(const typename T::Record& given, const typename T::Binding& rs) {
  { T::ListFilter(given) } -> std::convertible_to<CString>;
  { T::SameList(given, given) } -> std::convertible_to<bool>;
  { T::Start(given) } -> std::convertible_to<const COleDateTime&>;
  { T::Start(rs) } -> std::convertible_to<const COleDateTime&>;
};

// Dated lists that are told apart by a number as well (ListKey): two lists
// may share one, which costs a look at the table that was not needed, never
// a row.
template <class T>
concept NumberedListRows = DatedListRows<T> && requires(const typename T::Record& given) {
  { T::ListKey(given) } -> std::convertible_to<std::size_t>;
};

// The rows of a table the database numbers itself (NrUnique), whose fill
// never writes the number: KeepNumber(binding, record) writes it all the
// same, for a deleted row put back as it was.
template <class T>
concept NumberKeepingRows = TableRows<T> && requires(typename T::Binding& rs, const typename T::Record& given) {
  T::KeepNumber(rs, given);
};
