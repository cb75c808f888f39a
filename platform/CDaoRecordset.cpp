#include "platform/CDaoRecordset.h"

#include <strings.h>

#include "platform/CDaoDatabase.h"
#include "platform/CDaoException.h"
#include "platform/CDaoFieldExchange.h"

namespace {

// Accepts ASCII letters, digits and underscores only, so "Code_2" passes while "Région" or a name
// with a space is refused. A leading digit is allowed because names are quoted wherever they enter
// SQL.
bool IsPlainIdentifier(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) return false;
  return true;
}

// A row write runs once, then its statement is reset, whatever happened.
// Its bindings are not cleared: every write binds every field anew (blobs
// point into the recordset's fields, dates into the write's exchange), and
// the server's statement keeps its text buffers from one row to the next
// instead of allocating them again for every row of an import.
class CWriteRun {
 public:
  explicit CWriteRun(CDbStatement& statement) : m_statement(statement) {}
  ~CWriteRun() { m_statement.Reset(); }
  CWriteRun(const CWriteRun&) = delete;
  CWriteRun& operator=(const CWriteRun&) = delete;

 private:
  CDbStatement& m_statement;
};

}  // namespace

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoRecordset::~CDaoRecordset() { Close(); }

void CDaoRecordset::ThrowLayerError(const CString& description) const { throw CDaoException("Kestrane", description); }

void CDaoRecordset::RequireOpen() const {
  if (!m_open) ThrowLayerError("Recordset non ouvert");
}

void CDaoRecordset::RequireCurrentRow(const char* action) const {
  RequireOpen();
  // The id alone is not enough: walking past the last row sets m_eof but leaves that row's id in
  // m_current.
  if (m_eof || m_bof || m_current == 0)
    ThrowLayerError(CString::Formatted("Aucun enregistrement courant (%s)", action));
}

void CDaoRecordset::RequireWritable() const {
  if (!m_pDatabase->CanUpdate()) ThrowLayerError("Base de données ouverte en lecture seule");
}

CDbConnection& CDaoRecordset::Engine() const {
  if (!m_pDatabase) ThrowLayerError("Base de données non ouverte");
  return m_pDatabase->Connection();
}

CString CDaoRecordset::GetTableName() { return CString::FromAnsi(StripBrackets(GetDefaultSQL().Ansi())); }

// ---------------------------------------------------------------- statements

void CDaoRecordset::Describe() {
  std::vector<std::string> names;
  CDaoFieldExchange fx;
  fx.m_nOperation = CDaoFieldExchange::describe;
  fx.m_names = &names;
  DoFieldExchange(&fx);
  // The row id takes column 0, which is why loading reads the first bound field from column 1.
  // With fields A and B the list is row id, A, B.
  m_selectList = CDbConnection::kRowId;
  for (const std::string& name : names) {
    if (!IsPlainIdentifier(name)) ThrowLayerError(CString::Formatted("Nom de colonne incorrect : %s", name.c_str()));
    m_selectList += ", " + Engine().Quoted(name);
  }
  m_columnNames = std::move(names);
}

std::string CDaoRecordset::SelectFrom(const std::string& condition, int limitParameter) const {
  std::string sql = "SELECT " + m_selectList + " FROM " + Engine().Quoted(m_table);
  if (!condition.empty()) sql += " WHERE " + condition;
  // Paging depends on this order: the next page asks for ids above the last one read, so unordered
  // rows would be skipped or read twice.
  sql += std::string(" ORDER BY ") + CDbConnection::kRowId;
  if (limitParameter > 0) sql += " LIMIT " + Engine().Placeholder(limitParameter);
  return sql;
}

// The text counts only on the first call, so a given slot must be passed the same SQL each time
// until Close frees it.
CDbStatement& CDaoRecordset::Prepared(CDbStatementPtr& statement, const std::string& sql) {
  if (!statement) statement = Engine().Prepare(sql);
  return *statement;
}

// The statement depends on the filter's columns only; its values are bound,
// then (after) the current row id, then the page's size.
CDbStatement& CDaoRecordset::FindStatement(const CDaoFilter& filter, bool after) {
  // Column order matters: a filter on columns 0 and 2 and one on 2 and 0 get separate statements,
  // because values are bound by position.
  auto sameShape = [&](const CFindStatement& find) {
    if (find.m_after != after || find.m_columns.size() != filter.m_terms.size()) return false;
    for (size_t i = 0; i < filter.m_terms.size(); ++i)
      if (find.m_columns[i] != filter.m_terms[i].m_column) return false;
    return true;
  };
  for (CFindStatement& find : m_statements.m_finds)
    if (sameShape(find)) return *find.m_statement;

  CFindStatement find;
  find.m_after = after;
  for (const CDaoFilterTerm& term : filter.m_terms) find.m_columns.push_back(term.m_column);
  std::string condition = Condition(filter);
  int n = static_cast<int>(filter.m_terms.size());
  // The numbering must match the binding order in StartFind. With two terms, the row id is
  // parameter 3 and the page size 4; without the row id, the page size is 3.
  if (after) condition += std::string(" AND ") + CDbConnection::kRowId + " > " + Engine().Placeholder(++n);
  find.m_statement = Engine().Prepare(SelectFrom(condition, n + 1));
  // The list may move its entries as it grows, but the statement lives behind a pointer, so a
  // reference held in m_cursor stays valid.
  return *m_statements.m_finds.emplace_back(std::move(find)).m_statement;
}

// The row-writing statements depend only on the bound columns: built once per
// open recordset, then reused for every row of an import. The key that the
// database numbers itself is never written: an added row always gets a new number.
void CDaoRecordset::PrepareWrites() {
  // The insert is prepared last, so it stands for both: if either preparation throws, the next
  // call builds them again.
  if (m_statements.m_insert) return;
  CDbConnection& engine = Engine();
  const std::string numbered = engine.NumberedKeyColumn(m_table);
  std::string columns, values, assignments;
  int n = 0;
  m_numberedColumn = -1;
  for (size_t i = 0; i < m_columnNames.size(); ++i) {
    // The index recorded here later becomes m_skipIndex, which keeps the field exchange in step
    // with the SQL. With columns Id, Nom and Code and Id numbered by the engine, Nom is parameter
    // 1, Code 2, m_writtenColumns is 2 and the update's row id is parameter 3.
    if (!numbered.empty() && strcasecmp(m_columnNames[i].c_str(), numbered.c_str()) == 0) {
      m_numberedColumn = static_cast<int>(i);
      continue;
    }
    const std::string column = engine.Quoted(m_columnNames[i]);
    const std::string param = engine.Placeholder(++n);
    const char* comma = columns.empty() ? "" : ", ";
    columns.append(comma).append(column);
    values.append(comma).append(param);
    assignments.append(comma).append(column).append(" = ").append(param);
  }
  m_writtenColumns = n;
  const std::string table = engine.Quoted(m_table);
  const std::string byRowId = std::string(" WHERE ") + CDbConnection::kRowId + " = ";
  m_statements.m_update = engine.Prepare("UPDATE " + table + " SET " + assignments + byRowId + engine.Placeholder(n + 1));
  m_statements.m_insert = engine.Prepare("INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")" +
                                         engine.InsertedRowIdClause());
}

// Every column, the numbered one included: rare (a row put back), prepared
// when first needed.
CDbStatement& CDaoRecordset::InsertKeepingNumber() {
  if (m_statements.m_insertNumbered) return *m_statements.m_insertNumbered;
  CDbConnection& engine = Engine();
  std::string columns, values;
  for (size_t i = 0; i < m_columnNames.size(); ++i) {
    const char* comma = columns.empty() ? "" : ", ";
    columns.append(comma).append(engine.Quoted(m_columnNames[i]));
    values.append(comma).append(engine.Placeholder(static_cast<int>(i) + 1));
  }
  m_statements.m_insertNumbered = engine.Prepare("INSERT INTO " + engine.Quoted(m_table) + " (" + columns +
                                                 ") VALUES (" + values + ")" + engine.InsertedRowIdClause());
  return *m_statements.m_insertNumbered;
}

// ---------------------------------------------------------------- open, close

void CDaoRecordset::Open(int nOpenType, const char* lpszSQL, int /*nOptions*/) {
  if (m_open) ThrowLayerError("Recordset déjà ouvert");
  if (!m_pDatabase || !m_pDatabase->IsOpen()) ThrowLayerError("Base de données non ouverte");
  const std::string defaultSql = GetDefaultSQL().Ansi();
  // The comparison is exact: where the default is "[Villes]", passing "Villes" without brackets is
  // refused.
  if (lpszSQL && *lpszSQL && defaultSql != lpszSQL) ThrowLayerError("Seule la table entière peut être ouverte");
  m_table = StripBrackets(defaultSql);
  if (!IsPlainIdentifier(m_table)) ThrowLayerError(CString::Formatted("Nom de table incorrect : %s", m_table.c_str()));
  m_openType = nOpenType == AFX_DAO_USE_DEFAULT_TYPE ? m_nDefaultType : nOpenType;
  Describe();
  // Set before MoveFirst, which requires an open recordset, and after Describe, so a bad column
  // name leaves it closed.
  m_open = true;
  m_lastModified = 0;
  m_lastModifiedAdded = false;
  m_editMode = CEditMode::none;
  try {
    MoveFirst();
  } catch (...) {
    Close();
    throw;
  }
}

void CDaoRecordset::Close() {
  // The cursor points at one of the statements freed below, so it is dropped first. The bound
  // fields keep their last values.
  m_cursor = nullptr;
  m_cursorKind = CCursor::none;
  m_statements = CStatements();
  m_open = false;
  m_bof = m_eof = true;
  m_current = 0;
  m_editMode = CEditMode::none;
}

// ---------------------------------------------------------------- cursor

void CDaoRecordset::ResetCursor() {
  if (m_cursor) m_cursor->Reset();
  m_cursor = nullptr;
  // This value makes MoveNext and FindNext start a new statement instead of stepping an old one.
  m_cursorKind = CCursor::none;
}

bool CDaoRecordset::StepCursor() {
  // A page read to its last row was let go of there: the next page starts
  // after that row.
  if (!m_cursor) {
    const CCursor kind = m_cursorKind;
    m_cursorKind = CCursor::none;
    return kind != CCursor::none && StartNextPage(kind, kPageRows);
  }
  bool row = false;
  try {
    row = m_cursor->Step();
  } catch (const CDaoException&) {
    ResetCursor();
    throw;
  }
  // A page that ends before its last row is the end of the rows: a full
  // page was let go of at its last row, and its successor starts above.
  if (!row) {
    ResetCursor();
    return false;
  }
  ++m_pageRead;
  m_current = m_cursor->ColumnInt64(0);
  CDaoFieldExchange fx;
  fx.m_nOperation = CDaoFieldExchange::load;
  fx.m_stmt = m_cursor;
  DoFieldExchange(&fx);
  // The fields hold their own copies: a statement whose page is read to its
  // end is let go of at once, so that no read stays open on the connection
  // while its caller works on the row (on a file, an open read keeps the
  // engine's lock past a commit, and a writer waiting for it out).
  if (m_pageRead == m_pageSize) {
    m_cursor->Reset();
    m_cursor = nullptr;
  }
  return true;
}

bool CDaoRecordset::StartCursor(CDbStatement& statement, CCursor kind, std::int64_t page) {
  m_cursor = &statement;
  m_cursorKind = kind;
  m_pageSize = page;
  m_pageRead = 0;
  return StepCursor();
}

bool CDaoRecordset::StartNextPage(CCursor kind, std::int64_t page) {
  if (kind == CCursor::find) return StartFind(/*after=*/true, page);
  CDbStatement& after = Prepared(m_statements.m_scanAfter,
                                 SelectFrom(std::string(CDbConnection::kRowId) + " > " + Engine().Placeholder(1), 2));
  after.BindInt64(1, m_current);
  after.BindInt64(2, page);
  return StartCursor(after, CCursor::scan, page);
}

// "col1 = ?1 AND col2 = ?2…": the filter's terms as parameters 1, 2…
std::string CDaoRecordset::Condition(const CDaoFilter& filter) const {
  std::string condition;
  int n = 0;
  for (const CDaoFilterTerm& term : filter.m_terms) {
    if (n > 0) condition += " AND ";
    condition += Engine().Quoted(m_columnNames[static_cast<size_t>(term.m_column)]) + " = " + Engine().Placeholder(++n);
  }
  return condition;
}

// Binds a filter's values to parameters 1, 2…; returns how many.
int CDaoRecordset::BindTerms(CDbStatement& statement, const CDaoFilter& filter) {
  int n = 0;
  for (const CDaoFilterTerm& term : filter.m_terms) {
    // Values are numbered in the order of the terms, as Condition numbers its placeholders; the
    // two loops must stay alike.
    if (const auto* integer = std::get_if<std::int64_t>(&term.m_value))
      statement.BindInt64(++n, *integer);
    else
      statement.BindText(++n, std::get<std::string>(term.m_value));
  }
  return n;
}

// Runs the find statement of m_cursorTerms, from the table's start or after the current row.
bool CDaoRecordset::StartFind(bool after, std::int64_t page) {
  // The terms come from m_cursorTerms rather than an argument because later pages, started from
  // StepCursor, need them again.
  CDbStatement& statement = FindStatement(m_cursorTerms, after);
  int n = BindTerms(statement, m_cursorTerms);
  if (after) statement.BindInt64(++n, m_current);
  statement.BindInt64(++n, page);
  return StartCursor(statement, CCursor::find, page);
}

void CDaoRecordset::MoveFirst() {
  RequireOpen();
  m_editMode = CEditMode::none;
  ResetCursor();
  CDbStatement& first = Prepared(m_statements.m_scanFirst, SelectFrom("", 1));
  first.BindInt64(1, 1);
  const bool found = StartCursor(first, CCursor::scan, 1);
  // On an empty table both flags are set; otherwise both are cleared.
  m_bof = m_eof = !found;
  if (!found) m_current = 0;
}

void CDaoRecordset::MoveNext() {
  RequireOpen();
  if (m_eof) ThrowLayerError("Aucun enregistrement courant");
  m_editMode = CEditMode::none;
  bool found;
  // While nothing has been written since the scan began, the open cursor simply
  // steps on; otherwise a new one starts after the current row.
  if (m_cursorKind == CCursor::scan) {
    found = StepCursor();
  } else {
    // This also ends a find: after FindFirst, MoveNext goes to the next row of the table, whether
    // or not it matches the filter.
    ResetCursor();
    found = StartNextPage(CCursor::scan, kPageRows);
  }
  m_bof = false;
  m_eof = !found;
}

bool CDaoRecordset::FindFrom(const CString& filter, bool after) {
  RequireOpen();
  // A table opened for direct access is walked, not searched: finding a row
  // by a filter takes a dynaset.
  if (m_openType == dbOpenTable) ThrowLayerError("Recherche par filtre impossible sur une table en accès direct");
  m_editMode = CEditMode::none;
  // Same filter as the find before, nothing written since: step on.
  if (after && m_cursorKind == CCursor::find && m_cursorFilter == filter.Ansi()) return StepCursor();

  // Parsed before the old cursor is reset, so a filter that makes the parser throw leaves the
  // current walk in place.
  CDaoFilter parsed = ParseDaoFilter(filter, m_columnNames);
  ResetCursor();
  m_cursorTerms = std::move(parsed);
  const std::int64_t before = m_current;
  // The first match alone: most finds look for one row. Walking on reads pages.
  const bool found = StartFind(after, after ? kPageRows : 1);
  if (found) {
    // Remembered only on success. After a miss the cursor kind is none, so an older text here
    // cannot cause a wrong step.
    m_cursorFilter = filter.Ansi();
    m_bof = m_eof = false;
  } else {
    m_current = before;  // no match: the current row stays current
  }
  return found;
}

bool CDaoRecordset::FindFirst(const CString& filter) { return FindFrom(filter, false); }

// The search starts after the current row, and Open already made the first row current: FindNext
// right after Open does not test that row. With no current row it searches from the start.
bool CDaoRecordset::FindNext(const CString& filter) { return FindFrom(filter, m_current != 0); }

std::int64_t CDaoRecordset::CountRows() {
  RequireOpen();
  // Uses a statement of its own and leaves m_cursor alone, so a walk in progress can go on after
  // the count.
  CDbStatement& count = Prepared(m_statements.m_count, "SELECT count(*) FROM " + Engine().Quoted(m_table));
  const std::int64_t rows = count.Step() ? count.ColumnInt64(0) : 0;
  count.Reset();
  return rows;
}

std::int64_t CDaoRecordset::CountMatches(const CString& filter, std::int64_t upTo) {
  RequireOpen();
  const CDaoFilter parsed = ParseDaoFilter(filter, m_columnNames);
  // Counting is rare (a question before a deletion): prepared each time.
  const int limit = static_cast<int>(parsed.m_terms.size()) + 1;
  // The inner select stops at upTo rows and the outer one counts them: with 500 matches and upTo 1
  // the result is 1. With two terms the limit is parameter 3, right after the values.
  CDbStatementPtr count = Engine().Prepare("SELECT count(*) FROM (SELECT 1 FROM " + Engine().Quoted(m_table) +
                                           " WHERE " + Condition(parsed) + " LIMIT " + Engine().Placeholder(limit) +
                                           ") AS counted");
  BindTerms(*count, parsed);
  count->BindInt64(limit, upTo);
  const std::int64_t rows = count->Step() ? count->ColumnInt64(0) : 0;
  count->Reset();
  return rows;
}

void CDaoRecordset::SetBookmark(std::int64_t bookmark) {
  RequireOpen();
  ResetCursor();
  CDbStatement& byRowId = Prepared(
      m_statements.m_byRowId, SelectFrom(std::string(CDbConnection::kRowId) + " = " + Engine().Placeholder(1), 0));
  byRowId.BindInt64(1, bookmark);
  // The kind none marks a single read that is never continued; the next MoveNext starts a scan
  // after this row.
  const bool found = StartCursor(byRowId, CCursor::none, 1);
  ResetCursor();
  if (!found) ThrowLayerError("Signet incorrect");
  m_bof = m_eof = false;
}

// ---------------------------------------------------------------- changes

void CDaoRecordset::AddNew() {
  RequireOpen();
  RequireWritable();
  // Only the mode changes: the bound fields keep what they hold, so the caller sets those that
  // must differ before Update.
  m_editMode = CEditMode::add;
}

void CDaoRecordset::AddNewKeepingNumber() {
  AddNew();
  m_editMode = CEditMode::addNumbered;
}

CByteArray CDaoRecordset::RowImage() {
  CByteArray image;
  CDaoFieldExchange fx;
  fx.m_nOperation = CDaoFieldExchange::pack;
  fx.m_image = &image;
  DoFieldExchange(&fx);
  return image;
}

void CDaoRecordset::FromRowImage(const CByteArray& image) {
  CByteArray copy = image;
  CDaoFieldExchange fx;
  fx.m_nOperation = CDaoFieldExchange::unpack;
  fx.m_image = &copy;
  DoFieldExchange(&fx);
  if (fx.m_read != copy.size()) ThrowLayerError("Image de ligne incorrecte");
}

void CDaoRecordset::Edit() {
  RequireCurrentRow("Edit");
  RequireWritable();
  m_editMode = CEditMode::edit;
}

void CDaoRecordset::CancelUpdate() { m_editMode = CEditMode::none; }

void CDaoRecordset::Update() {
  if (m_editMode == CEditMode::none) ThrowLayerError("Update sans AddNew ni Edit");
  PrepareWrites();
  ResetCursor();
  const bool keepNumber = m_editMode == CEditMode::addNumbered;
  const bool adding = m_editMode == CEditMode::add || keepNumber;
  CDbStatement& write = keepNumber ? InsertKeepingNumber() : adding ? *m_statements.m_insert : *m_statements.m_update;
  {
    CDaoFieldExchange fx;  // before the run: the texts it keeps outlast the write
    const CWriteRun run(write);
    fx.m_nOperation = CDaoFieldExchange::bindParams;
    fx.m_stmt = &write;
    fx.m_skipIndex = keepNumber ? -1 : m_numberedColumn;
    DoFieldExchange(&fx);
    if (!adding) write.BindInt64(m_writtenColumns + 1, m_current);
    write.Execute();
  }
  Engine().NoteTableChanged(m_table);
  // An added row's id is asked for only when someone wants it: on the server
  // a write in a group is sent on without waiting for its answer.
  m_lastModified = adding ? 0 : m_current;
  m_lastModifiedAdded = adding;
  m_editMode = CEditMode::none;
}

std::int64_t CDaoRecordset::GetLastModifiedBookmark() {
  if (m_lastModifiedAdded) {
    // Asked once, then kept: the cleared flag makes later calls return the stored id.
    m_lastModified = Engine().LastInsertedRowId();
    m_lastModifiedAdded = false;
  }
  return m_lastModified;
}

void CDaoRecordset::Delete() {
  RequireCurrentRow("Delete");
  RequireWritable();
  ResetCursor();
  CDbStatement& remove = Prepared(m_statements.m_delete, "DELETE FROM " + Engine().Quoted(m_table) + " WHERE " +
                                                             CDbConnection::kRowId + " = " + Engine().Placeholder(1));
  {
    const CWriteRun run(remove);
    remove.BindInt64(1, m_current);
    remove.Execute();
  }
  Engine().NoteTableChanged(m_table);
  m_editMode = CEditMode::none;
}
