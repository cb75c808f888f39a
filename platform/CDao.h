#pragma once
// Database access in the shape the stores were written for: a database object
// opened on a file with exclusive / read-only flags, recordsets that bind a
// table's columns onto member fields, find rows by a filter text and change
// them row by row, and one exception type with a source and a description.
//
// Underneath is SQLite. Filters are parsed (DaoFilter.h) and run as
// parameterised statements; no text from a filter is ever pasted into SQL.
// A recordset is lazy: opening it, moving on or finding a row each run one
// indexed statement, so a large table is never read whole to find a row.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/COleDateTime.h"
#include "platform/CString.h"

struct sqlite3;
struct sqlite3_stmt;

using CByteArray = std::vector<unsigned char>;

class CDaoException {
 public:
  CDaoException(CString source, CString description, int engineCode = 0)
      : m_strSource(std::move(source)), m_strDescription(std::move(description)), m_nEngineCode(engineCode) {}
  virtual ~CDaoException() = default;

  CString m_strSource;       // who raised it: "SQLite" for the engine, "Kestrane" for this layer
  CString m_strDescription;  // the engine's own message
  int m_nEngineCode;         // SQLite result code, 0 for errors of this layer

  // "%s,%s": the text every store shows for a database error.
  CString GetErrorText() const;
};

// Shows a database error as the stores do: source, a comma, description.
void ReportDaoError(const CDaoException& e);

class CDaoDatabase {
 public:
  CDaoDatabase();
  virtual ~CDaoDatabase();
  CDaoDatabase(const CDaoDatabase&) = delete;
  CDaoDatabase& operator=(const CDaoDatabase&) = delete;

  // Opens an existing database file; never creates one. bExclusive takes the
  // whole file for this connection until Close (no other program can read or
  // write it meanwhile); bReadOnly forbids writes. The connect string is
  // accepted for form's sake and must be empty. A file held by another program
  // fails within kBusyTimeoutMs with the engine's error.
  void Open(const CString& name, bool bExclusive = false, bool bReadOnly = false, const CString& connect = "");
  void Close();
  bool IsOpen() const { return m_db != nullptr; }
  bool CanUpdate() const { return IsOpen() && !m_readOnly; }
  const CString& GetName() const { return m_name; }

  // Groups row changes into one commit (the imports; the editors commit per row).
  void BeginTrans();
  void CommitTrans();
  void Rollback();
  bool InTransaction() const;

  sqlite3* Handle() const { return m_db; }
  [[noreturn]] void ThrowEngineError(int code) const;

  static constexpr int kBusyTimeoutMs = 300;

 private:
  void Exec(const char* sql);

  sqlite3* m_db = nullptr;
  CString m_name;
  bool m_readOnly = false;
};

// Open types of a recordset.
enum { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4 };
constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;

class CDaoFieldExchange;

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
  // current; returns false and stays put when none matches.
  bool FindFirst(const CString& filter);
  bool FindNext(const CString& filter);

  // Row changes. AddNew / Edit start them, Update writes (committing at once
  // unless a transaction is open), CancelUpdate drops them.
  void AddNew();
  void Edit();
  void Update();
  void CancelUpdate();
  void Delete();

  // The row last added or updated, and a way to make it current.
  std::int64_t GetLastModifiedBookmark() const { return m_lastModified; }
  void SetBookmark(std::int64_t bookmark);

  int GetOpenType() const { return m_openType; }
  CString GetTableName();

  CDaoDatabase* m_pDatabase;
  int m_nFields = 0;
  int m_nDefaultType = dbOpenDynaset;

 private:
  enum class EditMode { none, edit, add };
  struct Column {
    std::string name;
    bool rowidAlias = false;
  };

  void Describe();
  void FindRowidAlias();
  void BuildWriteStatements();
  sqlite3_stmt* Prepare(const std::string& sql);
  void ResetCursor();
  // Steps the cursor: loads the row and returns true, or returns false at its end.
  bool StepCursor();
  using Param = std::variant<std::int64_t, std::string>;
  // Starts a cursor on sql with its parameters and steps it once.
  bool StartCursor(std::string key, const std::string& sql, const std::vector<Param>& params);
  bool FindFrom(const CString& filter, bool after);
  void RequireCurrentRow(const char* action) const;
  [[noreturn]] void ThrowLayerError(const CString& description) const;

  std::string m_table;
  std::vector<Column> m_columns;
  std::vector<std::string> m_columnNames;
  std::map<std::string, std::string> m_findSql;  // by the filter's columns
  bool m_aliasKnown = false;
  std::string m_insertSql, m_updateSql;
  int m_writtenColumns = 0;
  int m_skipIndex = -1;
  std::string m_selectList;
  std::map<std::string, sqlite3_stmt*> m_statements;
  sqlite3_stmt* m_cursor = nullptr;
  std::string m_cursorKey;
  bool m_open = false;
  bool m_bof = true;
  bool m_eof = true;
  std::int64_t m_current = 0;  // rowid of the current row, 0 when none
  std::int64_t m_lastModified = 0;
  EditMode m_editMode = EditMode::none;
  int m_openType = dbOpenDynaset;
};

// The field exchange: one object walks the bound fields in order, either
// describing them, loading them from the current row or binding them to a write.
class CDaoFieldExchange {
 public:
  enum Operation { describe, load, bindParams };
  Operation m_nOperation = describe;

  // describe
  std::vector<std::string>* m_names = nullptr;
  // load
  sqlite3_stmt* m_stmt = nullptr;
  int m_column = 0;
  // bindParams: skip the column at m_skipIndex (the database numbers it).
  int m_param = 1;
  int m_fieldIndex = 0;
  int m_skipIndex = -1;

  // Returns true when the field at hand takes part in the operation.
  bool Next(const char* columnName);
};

void DFX_Long(CDaoFieldExchange* pFX, const char* column, std::int32_t& value);
void DFX_Short(CDaoFieldExchange* pFX, const char* column, std::int16_t& value);
void DFX_Text(CDaoFieldExchange* pFX, const char* column, CString& value, int preallocSize = 255);
void DFX_DateTime(CDaoFieldExchange* pFX, const char* column, COleDateTime& value);
void DFX_Binary(CDaoFieldExchange* pFX, const char* column, CByteArray& value, int preallocSize = 255);
