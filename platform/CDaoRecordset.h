#pragma once
// A recordset: one table's columns bound onto the member fields of a derived
// class (DoFieldExchange), a current row, finding rows by a filter text and
// changing them one by one.
//
// Filters are parsed (DaoFilter.h) and run as parameterised statements; no
// text from a filter is ever pasted into SQL. A recordset is lazy: opening it,
// moving on or finding a row each run one indexed statement, so a large table
// is never read whole to find a row. Rows come a page at a time: one row to
// open or to find, then kPageRows at once to walk on, so that an engine that
// sends a statement's rows all together (the server) never sends more than a
// page that nobody reads. Statements are prepared once per open recordset and
// shape of use, and freed with it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CByteArray.h"
#include "platform/CString.h"
#include "platform/DaoFilter.h"
#include "platform/DbConnection.h"

class CDaoDatabase;
class CDaoFieldExchange;

// Open types of a recordset.
enum { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4 };
constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;

class CDaoRecordset {
 public:
  explicit CDaoRecordset(CDaoDatabase* pDatabase);
  virtual ~CDaoRecordset();
  CDaoRecordset(const CDaoRecordset&) = delete;
  CDaoRecordset& operator=(const CDaoRecordset&) = delete;

  // The bracketed table name, e.g. "[Villes]".
  virtual CString GetDefaultSQL() = 0;
  // Exchanges the bound columns in order with DFX_… calls.
  virtual void DoFieldExchange(CDaoFieldExchange* pFX) = 0;

  // Opens on the whole table, positioned on its first row (IsEOF when it has none).
  // Only the default SQL (or nullptr) is accepted.
  void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, const char* lpszSQL = nullptr, int nOptions = 0);
  void Close();
  bool IsOpen() const { return m_open; }

  bool IsEOF() const { return m_eof; }
  bool IsBOF() const { return m_bof; }
  void MoveFirst();
  void MoveNext();

  // Finds the first / next row (in table order) matching the filter and makes it
  // current; returns false and stays put when none matches. Only a dynaset
  // (or snapshot) finds: a table-type recordset refuses.
  bool FindFirst(const CString& filter);
  bool FindNext(const CString& filter);

  // The number of rows in the table, counted by the engine; the current row
  // stays. For a caller that sizes its list before reading every row.
  std::int64_t CountRows();
  // The number of rows matching a filter, counted by the engine (one indexed
  // statement where an index covers the filter's columns), up to upTo: a
  // count that reaches it stops there; the current row stays.
  std::int64_t CountMatches(const CString& filter, std::int64_t upTo);

  // Row changes. AddNew / Edit start them, Update writes (committing at once
  // unless a transaction is open), CancelUpdate drops them. A row added with
  // AddNewKeepingNumber keeps the number its field holds in the column the
  // engine numbers (a deleted row put back as it was), where AddNew lets the
  // engine give a new one.
  void AddNew();
  void AddNewKeepingNumber();
  void Edit();
  void Update();
  void CancelUpdate();
  void Delete();

  // The fields as a row image (CDaoFieldExchange), and back: a recordset need
  // not be open for either.
  CByteArray RowImage();
  void FromRowImage(const CByteArray& image);

  // The row last added or updated, and a way to make it current.
  std::int64_t GetLastModifiedBookmark();
  void SetBookmark(std::int64_t bookmark);

  int GetOpenType() const { return m_openType; }
  CString GetTableName();

  CDaoDatabase* m_pDatabase;
  int m_nFields = 0;
  int m_nDefaultType = dbOpenDynaset;

  // The rows a read fetches at once once it walks on past its first row.
  static constexpr std::int64_t kPageRows = 1024;

 private:
  enum class CEditMode { none, edit, add, addNumbered };
  enum class CCursor { none, scan, find };  // what the open cursor walks

  // A find statement serves every filter on the same columns, in the same order.
  struct CFindStatement {
    std::vector<int> m_columns;
    bool m_after = false;  // only rows after the current one
    CDbStatementPtr m_statement;
  };
  // Every statement this recordset prepared, freed together on Close.
  struct CStatements {
    CDbStatementPtr m_scanFirst, m_scanAfter, m_byRowId, m_insert, m_insertNumbered, m_update, m_delete, m_count;
    std::vector<CFindStatement> m_finds;
  };

  CDbConnection& Engine() const;
  void RequireOpen() const;
  void RequireCurrentRow(const char* action) const;
  void RequireWritable() const;
  [[noreturn]] void ThrowLayerError(const CString& description) const;

  void Describe();
  // SELECT of the row id and the bound columns, in table order; a
  // limitParameter (its number, 0 for none) holds how many rows to read.
  std::string SelectFrom(const std::string& condition, int limitParameter) const;
  CDbStatement& Prepared(CDbStatementPtr& statement, const std::string& sql);
  CDbStatement& FindStatement(const CDaoFilter& filter, bool after);
  std::string Condition(const CDaoFilter& filter) const;
  static int BindTerms(CDbStatement& statement, const CDaoFilter& filter);
  void PrepareWrites();
  CDbStatement& InsertKeepingNumber();

  // Resets the open cursor's statement.
  void ResetCursor();
  // Steps the cursor: loads the row and returns true, or returns false at its
  // end. At the end of a full page, the next page starts after the current row.
  bool StepCursor();
  // Makes statement (bound already, with its page's size) the cursor and steps it once.
  bool StartCursor(CDbStatement& statement, CCursor kind, std::int64_t page);
  // Starts the scan's, or the find's, next page after the current row.
  bool StartNextPage(CCursor kind, std::int64_t page);
  bool StartFind(bool after, std::int64_t page);
  bool FindFrom(const CString& filter, bool after);

  std::string m_table;
  std::vector<std::string> m_columnNames;
  std::string m_selectList;
  int m_numberedColumn = -1;  // the column the engine numbers (never written), -1 for none
  int m_writtenColumns = 0;
  CStatements m_statements;
  CDbStatement* m_cursor = nullptr;
  CCursor m_cursorKind = CCursor::none;
  std::string m_cursorFilter;  // the filter text the find cursor walks
  CDaoFilter m_cursorTerms;    // and its terms
  std::int64_t m_pageSize = 0;  // rows the cursor's statement was asked for
  std::int64_t m_pageRead = 0;  // and how many it gave so far
  bool m_open = false;
  bool m_bof = true;
  bool m_eof = true;
  std::int64_t m_current = 0;  // row id of the current row, 0 when none
  std::int64_t m_lastModified = 0;
  bool m_lastModifiedAdded = false;  // m_lastModified is still to be asked of the engine
  CEditMode m_editMode = CEditMode::none;
  int m_openType = dbOpenDynaset;
};
