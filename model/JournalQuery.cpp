#include "model/JournalQuery.h"

#include <algorithm>
#include <limits>
#include <string>

#include "db/Schema.h"
#include "model/Connection.h"

namespace {

const char* const kJournal = JournalTable().name;

std::string Iso(const QDateTime& moment) {
  return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// Runs work(connection) on a read-only connection to the program's
// database; false after a database error, which it has shown.
template <class Work>
bool Reading(Work&& work) {
  return ShowingDaoErrors([&] {
    CDaoDatabase db;
    OpenDatabase(db, Access::Read);
    work(db.Connection());
    db.Close();
  });
}

// Whether the current row of page (who, the table, the name, the operation,
// the detail in columns 2, 3, 5, 6 and 7) holds text, read from its UTF-8
// as it comes: a rare text is looked for in every line of the journal, and
// only the lines that hold it are turned into records.
bool Matches(const CDbStatement& page, const QString& text) {
  if (text.isEmpty()) return true;
  for (const int column : {2, 3, 5, 6, 7}) {
    const std::string_view utf8 = page.ColumnText(column);
    if (QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).contains(text, Qt::CaseInsensitive))
      return true;
  }
  return false;
}

}  // namespace

bool DatabaseKeepsJournal(bool& kept) {
  kept = false;
  return Reading([&](CDbConnection& connection) { kept = connection.HoldsTable(kJournal); });
}

QString LocalTimeText(const COleDateTime& utc) {
  const QDateTime moment(QDate(utc.GetYear(), utc.GetMonth(), utc.GetDay()),
                         QTime(utc.GetHour(), utc.GetMinute(), utc.GetSecond()), Qt::UTC);
  return moment.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QDateTime LocalDayStart(const QDate& day) { return QDateTime(day, QTime(0, 0), Qt::LocalTime).toUTC(); }

QString JournalMissingText() {
  return QStringLiteral("Cette base ne tient pas de journal des modifications : la commande « kestrane-createdb "
                        "--journal » lui en ajoute un.");
}

const std::vector<const char*>& JournaledTables() {
  static const std::vector<const char*> tables = [] {
    std::vector<const char*> names;
    for (const CDbTable& table : SchemaTables()) names.push_back(table.name);
    return names;
  }();
  return tables;
}

namespace {

// Up to count lines matching filter, from the line numbered bound on (not
// included; 0: from the newest, or the oldest), newest or oldest first.
bool ReadLines(const CJournalFilter& filter, std::int32_t bound, bool newestFirst, int count,
               std::vector<CJournalEntry>& entries) {
  entries.clear();
  return Reading([&](CDbConnection& c) {
    auto column = [&](const char* name) { return c.Quoted(name); };
    // The conditions the database chooses by, each a parameter after the first (the line to read on from).
    std::vector<std::pair<std::string, std::string>> terms;
    if (!filter.table.IsEmpty()) terms.push_back({column("NomTable") + " = ", filter.table.ToUtf8()});
    if (!filter.key.IsEmpty()) terms.push_back({column("Cle") + " = ", filter.key.ToUtf8()});
    if (filter.from) terms.push_back({column("Quand") + " >= ", Iso(*filter.from)});
    if (filter.until) terms.push_back({column("Quand") + " < ", Iso(*filter.until)});
    std::string sql = "SELECT " + column("NrUnique") + ", " + column("Quand") + ", " + column("Qui") + ", " +
                      column("NomTable") + ", " + column("Cle") + ", " + column("Libelle") + ", " +
                      column("Operation") + ", " + column("Detail") + ", CASE WHEN " + column("Avant") +
                      " IS NULL THEN 0 ELSE length(" + column("Avant") + ") END FROM " + column(kJournal) +
                      " WHERE " + column("NrUnique") + (newestFirst ? " < " : " > ") + c.Placeholder(1) + " AND " +
                      column("NrUnique") + " > " + c.Placeholder(2);
    int n = 2;
    for (const auto& term : terms) sql += " AND " + term.first + c.Placeholder(++n);
    sql += " ORDER BY " + column("NrUnique") + (newestFirst ? " DESC" : " ASC") + " LIMIT " + c.Placeholder(n + 1);
    const CDbStatementPtr page = c.Prepare(sql);

    // With a text to look for, lines are read a chunk at a time until enough match.
    const std::int64_t chunk = filter.text.isEmpty() ? count : std::max(count * 4, 500);
    std::int64_t next = bound > 0 ? bound : newestFirst ? std::numeric_limits<std::int32_t>::max() : 0;
    for (;;) {
      page->Reset();
      page->BindInt64(1, next);
      page->BindInt64(2, filter.after);
      for (size_t i = 0; i < terms.size(); ++i) page->BindText(static_cast<int>(i) + 3, terms[i].second);
      page->BindInt64(n + 1, chunk);
      std::int64_t read = 0;
      while (page->Step()) {
        ++read;
        next = static_cast<std::int32_t>(page->ColumnInt64(0));
        if (!Matches(*page, filter.text)) continue;
        CJournalEntry entry;
        CJournalLine& line = entry.line;
        line.NrUnique = static_cast<std::int32_t>(page->ColumnInt64(0));
        line.Quand = COleDateTime::FromIso(page->ColumnText(1));
        line.Qui = CString::FromUtf8(page->ColumnText(2));
        line.NomTable = CString::FromUtf8(page->ColumnText(3));
        line.Cle = CString::FromUtf8(page->ColumnText(4));
        line.Libelle = CString::FromUtf8(page->ColumnText(5));
        line.Operation = CString::FromUtf8(page->ColumnText(6));
        line.Detail = CString::FromUtf8(page->ColumnText(7));
        entry.hasRowBefore = page->ColumnInt64(8) > 0;
        entries.push_back(std::move(entry));
        if (static_cast<int>(entries.size()) == count) return;
      }
      if (read < chunk) return;  // the journal's last line that way was read
    }
  });
}

}  // namespace

bool ReadJournal(const CJournalFilter& filter, std::int32_t before, int count, std::vector<CJournalEntry>& entries) {
  return ReadLines(filter, before, /*newestFirst=*/true, count, entries);
}

bool ReadJournalOldestFirst(const CJournalFilter& filter, int count, std::vector<CJournalEntry>& entries) {
  return ReadLines(filter, filter.after, /*newestFirst=*/false, count, entries);
}

bool ReadJournalLine(std::int32_t nrUnique, std::optional<CJournalLine>& line) {
  line.reset();
  return RunOnTable<CTblJournal>(Access::Read, [&](CTblJournal& rs) {
    if (!rs.IsEOF() && rs.FindFirst(CString::Formatted("NrUnique = %d", nrUnique))) line.emplace().FromRecordset(rs);
  });
}

bool CountLaterLines(const CJournalLine& line, std::int64_t& later) {
  later = 0;
  return Reading([&](CDbConnection& c) {
    const CDbStatementPtr count =
        c.Prepare("SELECT count(*) FROM " + c.Quoted(kJournal) + " WHERE " + c.Quoted("NomTable") + " = " +
                  c.Placeholder(1) + " AND " + c.Quoted("Cle") + " = " + c.Placeholder(2) + " AND " +
                  c.Quoted("NrUnique") + " > " + c.Placeholder(3));
    count->BindText(1, line.NomTable.ToUtf8());
    count->BindText(2, line.Cle.ToUtf8());
    count->BindInt64(3, line.NrUnique);
    if (count->Step()) later = count->ColumnInt64(0);
  });
}
