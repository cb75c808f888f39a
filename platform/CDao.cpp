/*
 * Runs a DAO-style database, recordset and field exchange on SQLite. DoFieldExchange is called in
 * three modes: to collect column names, to load a row from the cursor, and to bind the fields for
 * a write. One cursor at a time serves scans, finds and bookmarks, while m_current keeps the rowid
 * of the row last read, so a write can drop the cursor and the next move goes on after that rowid.
 * The database must be open before the recordset, and Update needs AddNew or Edit first.
 */
#include "platform/CDao.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>

#include "platform/DaoFilter.h"
#include "platform/Message.h"

// ---------------------------------------------------------------- errors

CString CDaoException::GetErrorText() const {
  return CString::Formatted("%s,%s", m_strSource.c_str(), m_strDescription.c_str());
}

void ReportDaoError(const CDaoException& e) { ShowMessage(e.GetErrorText()); }

namespace {

// The connection's text describes its last failed call, so nothing else may run on db between the
// failure and this read.
[[noreturn]] void ThrowEngine(sqlite3* db, int code) {
  const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw CDaoException("SQLite", CString::FromUtf8(text ? text : sqlite3_errstr(code)), code);
}

bool IsPlainIdentifier(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// "[Villes]" -> "Villes"
std::string StripBrackets(const std::string& name) {
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') return name.substr(1, name.size() - 2);
  return name;
}

// A quote inside the name is not doubled; Open and Describe first check names with
// IsPlainIdentifier.
std::string Quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

}  // namespace

// ---------------------------------------------------------------- database

CDaoDatabase::CDaoDatabase() = default;

CDaoDatabase::~CDaoDatabase() { Close(); }

void CDaoDatabase::Open(const CString& name, bool bExclusive, bool bReadOnly, const CString& connect) {
  if (IsOpen()) throw CDaoException("Kestrane", "Base de données déjà ouverte");
  if (!connect.IsEmpty()) throw CDaoException("Kestrane", "Chaîne de connexion non prise en charge");
  // Never SQLITE_OPEN_CREATE: a missing file is an error and no file appears.
  const int flags = (bReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.ToUtf8().c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const CString text = CString::FromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // A failed open can still return a handle to release; its message is copied first because it
    // goes with the handle.
    sqlite3_close_v2(db);
    throw CDaoException("SQLite", text, rc);
  }
  m_db = db;
  m_name = name;
  m_readOnly = bReadOnly;
  // Errors carry primary codes only: a broken unique index gives 19, not the extended 2067.
  sqlite3_extended_result_codes(m_db, 0);
  sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
  try {
    if (bExclusive) {
      // Take the file now and keep it until Close: in exclusive locking mode the
      // engine never lowers a lock it holds, and BEGIN EXCLUSIVE takes the highest.
      Exec("PRAGMA locking_mode=EXCLUSIVE");
      Exec("BEGIN EXCLUSIVE");
      Exec("COMMIT");
    } else {
      // Reading the schema now makes a file that is not a database, or one held
      // exclusively by another program, fail here rather than half way.
      Exec("SELECT count(*) FROM sqlite_schema");
    }
  } catch (...) {
    // m_db is already set, so Close also ends a transaction left open by BEGIN EXCLUSIVE.
    Close();
    throw;
  }
}

void CDaoDatabase::Close() {
  if (!m_db) return;
  // Uncommitted changes are lost here. The rollback is explicit because sqlite3_close_v2 puts off
  // the real close while a recordset still holds statements.
  if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(m_db);
  m_db = nullptr;
}

void CDaoDatabase::Exec(const char* sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
  sqlite3_free(error);
  if (rc != SQLITE_OK) ThrowEngineError(rc);
}

void CDaoDatabase::ThrowEngineError(int code) const { ThrowEngine(m_db, code); }

// Plain BEGIN is deferred: the first read or write takes the lock, not this call.
void CDaoDatabase::BeginTrans() { Exec("BEGIN"); }
void CDaoDatabase::CommitTrans() { Exec("COMMIT"); }
void CDaoDatabase::Rollback() { Exec("ROLLBACK"); }
bool CDaoDatabase::InTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

// ---------------------------------------------------------------- field exchange

bool CDaoFieldExchange::Next(const char* columnName) {
  // Tells a DFX function whether to touch its value in this pass. In bindParams every field is
  // counted, but the one at m_skipIndex uses up no parameter, which keeps m_param in step with the
  // numbers given in BuildWriteStatements.
  switch (m_nOperation) {
    case describe:
      m_names->push_back(StripBrackets(columnName));
      return false;
    case load:
      ++m_column;
      return true;
    case bindParams:
      return m_fieldIndex++ != m_skipIndex;
  }
  return false;
}

namespace {

int LoadColumn(CDaoFieldExchange* pFX) { return pFX->m_column; }  // column index of the field just reached

void Check(sqlite3_stmt* stmt, int rc) {
  if (rc != SQLITE_OK) ThrowEngine(sqlite3_db_handle(stmt), rc);
}

}  // namespace

// Column 0 of every select is the rowid, so field k is read from column k + 1.
void DFX_Long(CDaoFieldExchange* pFX, const char* column, std::int32_t& value) {
  // NULL loads as 0, and a number beyond 32 bits keeps its low 32 bits: 4294967297 loads as 1.
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::load)
    value = static_cast<std::int32_t>(sqlite3_column_int64(pFX->m_stmt, LoadColumn(pFX)));
  else
    Check(pFX->m_stmt, sqlite3_bind_int64(pFX->m_stmt, pFX->m_param++, value));
}

void DFX_Short(CDaoFieldExchange* pFX, const char* column, std::int16_t& value) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::load)
    value = static_cast<std::int16_t>(sqlite3_column_int64(pFX->m_stmt, LoadColumn(pFX)));
  else
    Check(pFX->m_stmt, sqlite3_bind_int(pFX->m_stmt, pFX->m_param++, value));
}

void DFX_Text(CDaoFieldExchange* pFX, const char* column, CString& value, int /*preallocSize*/) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::load) {
    // The text is fetched before its length, since sqlite3_column_text may convert the value and
    // sqlite3_column_bytes then counts the converted UTF-8.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(pFX->m_stmt, LoadColumn(pFX)));
    const int n = sqlite3_column_bytes(pFX->m_stmt, LoadColumn(pFX));
    value = text ? CString::FromUtf8(std::string_view(text, static_cast<size_t>(n))) : CString();
  } else {
    // This local is gone before Update steps the statement, hence the copy that SQLITE_TRANSIENT
    // asks for.
    const std::string utf8 = value.ToUtf8();
    Check(pFX->m_stmt, sqlite3_bind_text(pFX->m_stmt, pFX->m_param++, utf8.data(), static_cast<int>(utf8.size()),
                                         SQLITE_TRANSIENT));
  }
}

void DFX_DateTime(CDaoFieldExchange* pFX, const char* column, COleDateTime& value) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::load) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(pFX->m_stmt, LoadColumn(pFX)));
    if (!text) {
      value = COleDateTime();
      value.SetStatus(COleDateTime::null);
    } else {
      value = COleDateTime::FromIso(text);
    }
  } else if (value.IsValid()) {
    const std::string iso = value.ToIso();
    Check(pFX->m_stmt, sqlite3_bind_text(pFX->m_stmt, pFX->m_param++, iso.data(), static_cast<int>(iso.size()),
                                         SQLITE_TRANSIENT));
  } else {
    Check(pFX->m_stmt, sqlite3_bind_null(pFX->m_stmt, pFX->m_param++));
  }
}

void DFX_Binary(CDaoFieldExchange* pFX, const char* column, CByteArray& value, int /*preallocSize*/) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::load) {
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(pFX->m_stmt, LoadColumn(pFX)));
    const int n = sqlite3_column_bytes(pFX->m_stmt, LoadColumn(pFX));
    value.assign(bytes, bytes + (bytes ? n : 0));
  } else if (value.empty()) {
    // data() of an empty vector may be null, and sqlite3_bind_blob stores a null pointer as NULL.
    Check(pFX->m_stmt, sqlite3_bind_zeroblob(pFX->m_stmt, pFX->m_param++, 0));  // empty, not NULL
  } else {
    // The field outlives the statement's step (Update resets it at once): no copy.
    Check(pFX->m_stmt, sqlite3_bind_blob(pFX->m_stmt, pFX->m_param++, value.data(), static_cast<int>(value.size()),
                                         SQLITE_STATIC));
  }
}

// ---------------------------------------------------------------- recordset

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoRecordset::~CDaoRecordset() { Close(); }

void CDaoRecordset::ThrowLayerError(const CString& description) const { throw CDaoException("Kestrane", description); }

CString CDaoRecordset::GetTableName() { return CString::FromAnsi(StripBrackets(GetDefaultSQL().Ansi())); }

// Takes the columns in DoFieldExchange order, which the select list, the filter columns and the
// bind numbers all follow. Fields [Libelle] and [Commune] give the list rowid, "Libelle",
// "Commune"; the leading rowid feeds m_current.
void CDaoRecordset::Describe() {
  std::vector<std::string> names;
  CDaoFieldExchange fx;
  fx.m_nOperation = CDaoFieldExchange::describe;
  fx.m_names = &names;
  DoFieldExchange(&fx);
  m_columns.clear();
  m_columnNames = names;
  m_findSql.clear();
  m_selectList = "rowid";
  for (const std::string& n : names) {
    if (!IsPlainIdentifier(n)) ThrowLayerError(CString::Formatted("Nom de colonne incorrect : %s", n.c_str()));
    m_columns.push_back({n, false});
    m_selectList += ", " + Quoted(n);
  }
}

void CDaoRecordset::Open(int nOpenType, const char* lpszSQL, int /*nOptions*/) {
  if (m_open) ThrowLayerError("Recordset déjà ouvert");
  if (!m_pDatabase || !m_pDatabase->IsOpen()) ThrowLayerError("Base de données non ouverte");
  const std::string defaultSql = GetDefaultSQL().Ansi();
  if (lpszSQL && *lpszSQL && defaultSql != lpszSQL) ThrowLayerError("Seule la table entière peut être ouverte");
  m_table = StripBrackets(defaultSql);
  if (!IsPlainIdentifier(m_table)) ThrowLayerError(CString::Formatted("Nom de table incorrect : %s", m_table.c_str()));
  m_openType = nOpenType == AFX_DAO_USE_DEFAULT_TYPE ? m_nDefaultType : nOpenType;
  Describe();
  // Set before MoveFirst, which refuses a closed recordset; Close takes it back if the first read
  // fails.
  m_open = true;
  m_aliasKnown = false;
  m_insertSql.clear();
  m_updateSql.clear();
  m_lastModified = 0;
  m_editMode = EditMode::none;
  try {
    MoveFirst();
  } catch (...) {
    Close();
    throw;
  }
}

void CDaoRecordset::Close() {
  // Points at one of the cached statements, so it is dropped before they are finalized.
  // m_cursorKey may keep its text, as it counts only while m_cursor is set.
  m_cursor = nullptr;
  for (auto& [sql, stmt] : m_statements) sqlite3_finalize(stmt);
  m_statements.clear();
  m_open = false;
  m_bof = m_eof = true;
  m_current = 0;
  m_editMode = EditMode::none;
}

// Returns a statement that is reset and free of bindings. m_statements owns it until Close, so
// callers may reset it but must not finalize it. The same text gives back the same statement.
sqlite3_stmt* CDaoRecordset::Prepare(const std::string& sql) {
  auto it = m_statements.find(sql);
  if (it != m_statements.end()) {
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(m_pDatabase->Handle(), sql.c_str(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) m_pDatabase->ThrowEngineError(rc);
  m_statements.emplace(sql, stmt);
  return stmt;
}

// An unfinished SELECT keeps its read lock and could meet rows being written. With the key
// cleared, the next MoveNext or FindNext opens a new cursor behind m_current, which stays
// unchanged here.
void CDaoRecordset::ResetCursor() {
  if (m_cursor) sqlite3_reset(m_cursor);
  m_cursor = nullptr;
  m_cursorKey.clear();
}

// On a row, m_current and the fields change together. At the end or on an error neither is
// touched, and the cursor is given up.
bool CDaoRecordset::StepCursor() {
  const int rc = sqlite3_step(m_cursor);
  if (rc == SQLITE_ROW) {
    m_current = sqlite3_column_int64(m_cursor, 0);
    CDaoFieldExchange fx;
    fx.m_nOperation = CDaoFieldExchange::load;
    fx.m_stmt = m_cursor;
    DoFieldExchange(&fx);
    return true;
  }
  ResetCursor();
  if (rc != SQLITE_DONE) m_pDatabase->ThrowEngineError(rc);
  return false;
}

// The key tells what the cursor is reading: * for a table scan, find: plus the filter, or
// bookmark. MoveNext and FindNext step on only when it matches their own. Parameters are bound in
// vector order from ?1.
bool CDaoRecordset::StartCursor(std::string key, const std::string& sql, const std::vector<Param>& params) {
  ResetCursor();
  sqlite3_stmt* stmt = Prepare(sql);
  int index = 1;
  for (const Param& p : params) {
    int rc = SQLITE_OK;
    if (const auto* i = std::get_if<std::int64_t>(&p))
      rc = sqlite3_bind_int64(stmt, index++, *i);
    else {
      const auto& text = std::get<std::string>(p);
      // The caller's vector is gone while the cursor still steps, so SQLite needs its own copy.
      rc = sqlite3_bind_text(stmt, index++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) m_pDatabase->ThrowEngineError(rc);
  }
  m_cursor = stmt;
  m_cursorKey = std::move(key);
  return StepCursor();
}

void CDaoRecordset::MoveFirst() {
  if (!m_open) ThrowLayerError("Recordset non ouvert");
  m_editMode = EditMode::none;
  const bool found = StartCursor("*", "SELECT " + m_selectList + " FROM " + Quoted(m_table) + " ORDER BY rowid", {});
  m_bof = m_eof = !found;
  // 0 stands for no row: RequireCurrentRow refuses it, and FindNext then searches from the start.
  if (!found) m_current = 0;
}

void CDaoRecordset::MoveNext() {
  if (!m_open) ThrowLayerError("Recordset non ouvert");
  if (m_eof) ThrowLayerError("Aucun enregistrement courant");
  m_editMode = EditMode::none;
  // A find since the last move has changed the key, so the scan goes on after the row found, not
  // where it stood before. Past the last row m_eof is set while m_current keeps that row's rowid.
  bool found;
  // While nothing has been written since the scan began, the open cursor simply
  // steps on; otherwise a new one starts after the current row.
  if (m_cursor && m_cursorKey == "*")
    found = StepCursor();
  else
    found = StartCursor("*", "SELECT " + m_selectList + " FROM " + Quoted(m_table) + " WHERE rowid > ?1 ORDER BY rowid",
                        {Param(m_current)});
  m_bof = false;
  m_eof = !found;
}

// Searches in rowid order, from the table's start or, with after set, behind m_current. A miss
// leaves m_current, the fields and m_eof as they were, so callers must go by the result.
bool CDaoRecordset::FindFrom(const CString& filter, bool after) {
  if (!m_open) ThrowLayerError("Recordset non ouvert");
  const DaoFilter parsed = ParseDaoFilter(filter, m_columnNames);
  m_editMode = EditMode::none;
  std::string key = "find:" + filter.Ansi();
  // A cursor still open under this key means that the previous find matched, so m_bof and m_eof
  // are already false.
  if (after && m_cursor && m_cursorKey == key) {
    // Same filter as the find before, nothing written since: step on.
    return StepCursor();
  }
  // The statement depends on the filter's columns only; its values are bound.
  std::string shape = after ? "after" : "first";
  // Example: NrStation = 4 AND NrVille = 7, at positions 1 and 2 of m_columnNames. FindNext gets
  // the shape after,1,2 and the condition "NrStation" = ?1 AND "NrVille" = ?2 AND rowid > ?3,
  // where ?3 is m_current. Other numbers for the same columns reuse that SQL.
  std::vector<Param> params;
  for (const DaoFilterTerm& t : parsed.terms) {
    shape += ',' + std::to_string(t.column);
    params.emplace_back(std::visit([](const auto& v) { return Param(v); }, t.value));
  }
  std::string& sql = m_findSql[shape];
  if (sql.empty()) {
    std::string where;
    int n = 0;
    for (const DaoFilterTerm& t : parsed.terms)
      where += (where.empty() ? "" : " AND ") + Quoted(m_columnNames[static_cast<size_t>(t.column)]) + " = ?" +
               std::to_string(++n);
    if (after) where += " AND rowid > ?" + std::to_string(++n);
    sql = "SELECT " + m_selectList + " FROM " + Quoted(m_table) + " WHERE " + where + " ORDER BY rowid";
  }
  if (after) params.emplace_back(m_current);
  const std::int64_t before = m_current;
  const bool found = StartCursor(std::move(key), sql, params);
  if (found) {
    m_bof = m_eof = false;
  } else {
    m_current = before;  // no match: the current row stays current
  }
  return found;
}

bool CDaoRecordset::FindFirst(const CString& filter) { return FindFrom(filter, false); }

bool CDaoRecordset::FindNext(const CString& filter) {
  if (m_current == 0) return FindFrom(filter, false);
  return FindFrom(filter, true);
}

void CDaoRecordset::RequireCurrentRow(const char* action) const {
  if (!m_open) ThrowLayerError("Recordset non ouvert");
  // After MoveNext has run past the end, m_current still names the last row; m_eof is what stops
  // an Edit or Delete of it.
  if (m_eof || m_bof || m_current == 0)
    ThrowLayerError(CString::Formatted("Aucun enregistrement courant (%s)", action));
}

// Sets the mode only: the fields keep their present values, so the caller must fill each one or
// the new row takes old values.
void CDaoRecordset::AddNew() {
  if (!m_open) ThrowLayerError("Recordset non ouvert");
  if (!m_pDatabase->CanUpdate()) ThrowLayerError("Base de données ouverte en lecture seule");
  m_editMode = EditMode::add;
}

// Update then writes every column but the rowid alias, changed or not, to the row of m_current.
void CDaoRecordset::Edit() {
  RequireCurrentRow("Edit");
  if (!m_pDatabase->CanUpdate()) ThrowLayerError("Base de données ouverte en lecture seule");
  m_editMode = EditMode::edit;
}

void CDaoRecordset::CancelUpdate() { m_editMode = EditMode::none; }

// The key that the database numbers itself (INTEGER PRIMARY KEY, an alias of
// the rowid) is never written: an added row always gets a new number.
void CDaoRecordset::FindRowidAlias() {
  if (m_aliasKnown) return;
  sqlite3_stmt* stmt = Prepare("SELECT name, type, pk FROM pragma_table_info(?1)");
  if (sqlite3_bind_text(stmt, 1, m_table.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK)
    m_pDatabase->ThrowEngineError(SQLITE_ERROR);
  int pkCount = 0;
  std::string pkName, pkType;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (sqlite3_column_int(stmt, 2) > 0) {
      ++pkCount;
      pkName = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      pkType = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    }
  }
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) m_pDatabase->ThrowEngineError(rc);
  // SQLite makes a key an alias of the rowid only when it is a single column of type INTEGER; INT
  // is not enough. Other keys are written like ordinary columns.
  for (Column& c : m_columns)
    c.rowidAlias = pkCount == 1 && strcasecmp(pkType.c_str(), "INTEGER") == 0 && strcasecmp(c.name.c_str(), pkName.c_str()) == 0;
  m_aliasKnown = true;
}

// The row-writing statements depend only on the bound columns: built once per
// open recordset, then reused for every row of an import.
void CDaoRecordset::BuildWriteStatements() {
  // The loop relies on the marks set here. With NrUnique as the alias, followed by Libelle and
  // Commune, the insert fills "Libelle", "Commune" from ?1, ?2, the update ends in WHERE rowid =
  // ?3, and m_skipIndex is 0.
  FindRowidAlias();
  std::string columns, values, assignments;
  int n = 0;
  m_skipIndex = -1;
  for (size_t i = 0; i < m_columns.size(); ++i) {
    if (m_columns[i].rowidAlias) {
      m_skipIndex = static_cast<int>(i);
      continue;
    }
    ++n;
    const std::string q = Quoted(m_columns[i].name);
    std::string param = "?";
    param += std::to_string(n);
    const char* comma = columns.empty() ? "" : ", ";
    columns.append(comma).append(q);
    values.append(comma).append(param);
    assignments.append(comma).append(q).append(" = ").append(param);
  }
  m_writtenColumns = n;
  m_insertSql = "INSERT INTO " + Quoted(m_table) + " (" + columns + ") VALUES (" + values + ")";
  m_updateSql = "UPDATE " + Quoted(m_table) + " SET " + assignments + " WHERE rowid = ?" + std::to_string(n + 1);
}

void CDaoRecordset::Update() {
  if (m_editMode == EditMode::none) ThrowLayerError("Update sans AddNew ni Edit");
  if (m_insertSql.empty()) BuildWriteStatements();
  ResetCursor();
  const bool adding = m_editMode == EditMode::add;
  sqlite3_stmt* stmt = Prepare(adding ? m_insertSql : m_updateSql);
  CDaoFieldExchange fx;
  fx.m_nOperation = CDaoFieldExchange::bindParams;
  fx.m_stmt = stmt;
  fx.m_skipIndex = m_skipIndex;
  DoFieldExchange(&fx);
  if (!adding && sqlite3_bind_int64(stmt, m_writtenColumns + 1, m_current) != SQLITE_OK)
    m_pDatabase->ThrowEngineError(SQLITE_ERROR);
  const int rc = sqlite3_step(stmt);
  // Reset before the result is checked, so a failed statement can be used again. The edit mode
  // survives a failure: Update can be repeated or CancelUpdate called.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);  // bound text and blobs belong to the fields
  if (rc != SQLITE_DONE) m_pDatabase->ThrowEngineError(rc);
  m_lastModified = adding ? sqlite3_last_insert_rowid(m_pDatabase->Handle()) : m_current;
  m_editMode = EditMode::none;
}

// m_current keeps the deleted rowid, and MoveNext looks for the next higher one: with rows 3, 5
// and 8 and row 5 deleted, it reads 8.
void CDaoRecordset::Delete() {
  RequireCurrentRow("Delete");
  if (!m_pDatabase->CanUpdate()) ThrowLayerError("Base de données ouverte en lecture seule");
  ResetCursor();
  sqlite3_stmt* stmt = Prepare("DELETE FROM " + Quoted(m_table) + " WHERE rowid = ?1");
  if (sqlite3_bind_int64(stmt, 1, m_current) != SQLITE_OK) m_pDatabase->ThrowEngineError(SQLITE_ERROR);
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) m_pDatabase->ThrowEngineError(rc);
  m_editMode = EditMode::none;
}

void CDaoRecordset::SetBookmark(std::int64_t bookmark) {
  if (!m_open) ThrowLayerError("Recordset non ouvert");
  const bool found = StartCursor("bookmark", "SELECT " + m_selectList + " FROM " + Quoted(m_table) + " WHERE rowid = ?1",
                                 {Param(bookmark)});
  // One row is all that is wanted, so the read ends at once; a later MoveNext starts after this
  // rowid.
  ResetCursor();
  if (!found) ThrowLayerError("Signet incorrect");
  m_bof = m_eof = false;
}
