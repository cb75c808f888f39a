#include "tools/migrate/JetSource.h"

#include <fcntl.h>
#include <mdbtools.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/DatabaseFile.h"
#include "tools/migrate/FileHead.h"
#include "tools/migrate/JetPages.h"
#include "tools/migrate/JetText.h"
#include "tools/migrate/WholeDatabase.h"

namespace migrate {

namespace {

std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Page 0 of a Jet file starts with 00 01 00 00 "Standard Jet DB" 00; the byte
// at 0x14 gives the version, 1 for Jet 4. Checked here, before libmdb sees the
// file, so a wrong file gets a plain answer.
void CheckJet4File(const std::string& path) {
  constexpr size_t kVersionByte = 0x14;
  const std::vector<unsigned char> head = ReadFileHead(path, kVersionByte + 1);
  if (head.size() <= kVersionByte || !HasJetSignature(head.data(), head.size()))
    throw MigrationError(Quoted(path) + " n'est pas une base Jet : kestrane-migrate lit les bases de tarifs au format Jet 4 (.mdb).");
  if (head[kVersionByte] != MDB_VER_JET4)
    throw MigrationError(Quoted(path) + " est une base Jet d'une autre version que Jet 4 ; kestrane-migrate ne lit que Jet 4.");
}

// libmdb tells on stderr, in English, of pages it could not read, and goes
// on; what the user needs to know is said here, in French, from what it
// returns and from JetPages' checks. Its lines are kept off the terminal
// while it reads.
class LibmdbSilenced {
 public:
  LibmdbSilenced() {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (null >= 0 && m_saved >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~LibmdbSilenced() {
    std::fflush(stderr);
    if (m_saved < 0) return;
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
  }
  LibmdbSilenced(const LibmdbSilenced&) = delete;
  LibmdbSilenced& operator=(const LibmdbSilenced&) = delete;

 private:
  int m_saved = -1;
};

struct HandleCloser {
  void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableFreer {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using Handle = std::unique_ptr<MdbHandle, HandleCloser>;
using Table = std::unique_ptr<MdbTableDef, TableFreer>;

bool HasType(const MdbColumn& column, ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Integer32: return column.col_type == MDB_LONGINT;
    case ColumnKind::Integer16: return column.col_type == MDB_INT;
    case ColumnKind::Text: return column.col_type == MDB_TEXT;
    case ColumnKind::DateTime: return column.col_type == MDB_DATETIME;
    case ColumnKind::Bytes: return column.col_type == MDB_OLE;
  }
  return false;
}

const char* KindName(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Integer32: return "entier long (32 bits)";
    case ColumnKind::Integer16: return "entier (16 bits)";
    case ColumnKind::Text: return "texte";
    case ColumnKind::DateTime: return "date/heure";
    case ColumnKind::Bytes: return "binaire long";
  }
  return "?";
}

// One table of the file, its columns found in the order of its layout.
class JetTableReader {
 public:
  JetTableReader(MdbHandle* mdb, const JetPages& pages, const TableLayout& layout, const std::string& path)
      : m_mdb(mdb), m_pages(pages), m_layout(layout), m_path(path) {
    std::string name = layout.name;
    m_table.reset(mdb_read_table_by_name(mdb, name.data(), MDB_TABLE));
    if (!m_table) throw Error("la table " + Quoted(layout.name) + " manque");
    if (!mdb_read_columns(m_table.get())) throw Error("les colonnes de la table " + Quoted(layout.name) + " sont illisibles");
    // No column is bound: libmdb only finds each value on the row's page
    // (cur_value_start, cur_value_len), and the values are read from there
    // here, texts and long values included, so that nothing is converted or
    // cut on the way.
    for (const ColumnLayout& wanted : layout.columns) {
      const int index = FindColumn(wanted.name);
      if (index < 0) throw Error("la colonne " + Quoted(wanted.name) + " manque dans la table " + Quoted(layout.name));
      auto* column = static_cast<MdbColumn*>(g_ptr_array_index(m_table->columns, static_cast<unsigned>(index)));
      if (!HasType(*column, wanted.kind))
        throw Error("la colonne " + Quoted(wanted.name) + " de la table " + Quoted(layout.name) +
                    " n'est pas de type " + KindName(wanted.kind));
      m_columns.push_back(column);
    }
  }

  // Hands the table's rows to sink one by one, as they are read.
  void Read(RowSink& sink) {
    TableEnd end;
    const std::optional<std::int32_t> counter = m_layout.numbered ? StoredCounter() : std::nullopt;
    std::int32_t highest = 0;
    size_t rows = 0;
    sink.BeginTable(m_layout);
    mdb_rewind_table(m_table.get());
    while (mdb_fetch_row(m_table.get())) {
      const size_t rowNumber = ++rows;
      // libmdb takes a page the end of the file cuts short as if the rest
      // were zeros; cur_pg is the page whose bytes it holds, the row's.
      if (!m_pages.IsWhole(m_mdb->cur_pg))
        throw Error("la ligne " + std::to_string(rowNumber) + " de la table " + Quoted(m_layout.name) +
                    " est sur la page " + std::to_string(m_mdb->cur_pg) +
                    ", que la fin du fichier coupe : le fichier est tronqué");
      const Row row = CurrentRow(rowNumber, end.nullNumbers);
      if (m_layout.numbered) highest = std::max(highest, std::get<std::int32_t>(row.front()));
      sink.AddRow(row);
    }
    // libmdb passes over a row whose place on its page is damaged, and stops
    // at a page missing from the file, without a word; the table's own row
    // count shows such a loss.
    if (rows != m_table->num_rows)
      throw Error("la table " + Quoted(m_layout.name) + " annonce " + std::to_string(m_table->num_rows) +
                  " lignes mais la ligne " + std::to_string(rows + 1) +
                  " est illisible : le fichier est tronqué ou abîmé");
    if (m_layout.numbered) end = NumberedTableEnd(highest, counter, end.nullNumbers);
    sink.EndTable(end);
  }

 private:
  MigrationError Error(const std::string& what) const { return MigrationError(Quoted(m_path) + " : " + what + "."); }

  // The column's place in the table (Jet names ignore case), or -1.
  int FindColumn(const char* name) const {
    for (unsigned i = 0; i < m_table->num_cols; ++i) {
      const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(m_table->columns, i));
      if (strcasecmp(column->name, name) == 0) return static_cast<int>(i);
    }
    return -1;
  }

  // The last number the table gave, which it keeps in its definition page so
  // that a deleted number is never given again. In a Jet 4 table definition
  // (page type 0x02) the row count sits at byte 16 and the auto-number
  // counter at byte 20; libmdb reads the page but keeps only the row count,
  // so the counter is read from the page here, and trusted only when the row
  // count beside it is the one libmdb found.
  std::optional<std::int32_t> StoredCounter() const {
    const MdbColumn* number = m_columns.front();
    if (!number->is_long_auto) return std::nullopt;
    if (mdb_read_alt_pg(m_mdb, m_table->entry->table_pg) != m_mdb->fmt->pg_size) return std::nullopt;
    const unsigned char* page = m_mdb->alt_pg_buf;
    if (page[0] != MDB_PAGE_TABLE || ReadU32(page + 16) != m_table->num_rows) return std::nullopt;
    return static_cast<std::int32_t>(ReadU32(page + 20));
  }

  // The bytes of a fixed-size value on the current row's page, or nullptr for NULL.
  const unsigned char* FixedValue(const MdbColumn& column, int size, size_t rowNumber) const {
    if (column.cur_value_len == 0) return nullptr;
    if (column.cur_value_len != size || column.cur_value_start < 0 ||
        column.cur_value_start + size > m_mdb->fmt->pg_size)
      throw CellError(column, rowNumber);
    return m_mdb->pg_buf + column.cur_value_start;
  }

  MigrationError CellError(const MdbColumn& column, size_t rowNumber, const std::string& why = {}) const {
    return Error("la valeur de " + Quoted(column.name) + " à la ligne " + std::to_string(rowNumber) +
                 " de la table " + Quoted(m_layout.name) + " est illisible" + (why.empty() ? "" : " : " + why));
  }

  // The bytes of a variable-size value on the current row's page (none for NULL).
  const unsigned char* Stored(const MdbColumn& column, size_t rowNumber) const {
    if (column.cur_value_len == 0) return nullptr;
    if (column.cur_value_len < 0 || column.cur_value_start < 0 ||
        column.cur_value_start + column.cur_value_len > m_mdb->fmt->pg_size)
      throw CellError(column, rowNumber);
    return m_mdb->pg_buf + column.cur_value_start;
  }

  std::string Text(const MdbColumn& column, size_t rowNumber) const {
    // An absent text (NULL) reads as empty, as Kestrane reads it.
    const unsigned char* bytes = Stored(column, rowNumber);
    if (!bytes) return {};
    std::string problem;
    std::optional<std::string> text = JetTextToUtf8(bytes, static_cast<size_t>(column.cur_value_len), problem);
    if (!text)
      throw Error("le texte de " + Quoted(column.name) + " à la ligne " + std::to_string(rowNumber) +
                  " de la table " + Quoted(m_layout.name) + " ne peut être repris tel quel : " + problem);
    return *std::move(text);
  }

  Bytes LongBinary(const MdbColumn& column, size_t rowNumber) const {
    // An absent value (NULL) reads as no bytes, as Kestrane reads it.
    const unsigned char* header = Stored(column, rowNumber);
    if (!header) return {};
    return m_pages.LongValue(header, static_cast<size_t>(column.cur_value_len),
                             [&](const std::string& why) { throw CellError(column, rowNumber, why); });
  }

  Row CurrentRow(size_t rowNumber, size_t& nullNumbers) {
    Row row;
    row.reserve(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i) {
      MdbColumn& column = *m_columns[i];
      switch (m_layout.columns[i].kind) {
        case ColumnKind::Integer32: {
          const unsigned char* p = FixedValue(column, 4, rowNumber);
          if (!p) ++nullNumbers;
          row.emplace_back(static_cast<std::int32_t>(p ? ReadU32(p) : 0));
          break;
        }
        case ColumnKind::Integer16: {
          const unsigned char* p = FixedValue(column, 2, rowNumber);
          if (!p) ++nullNumbers;
          row.emplace_back(static_cast<std::int16_t>(p ? (p[0] | p[1] << 8) : 0));
          break;
        }
        case ColumnKind::Text:
          row.emplace_back(Text(column, rowNumber));
          break;
        case ColumnKind::DateTime: {
          const unsigned char* p = FixedValue(column, 8, rowNumber);
          if (!p) {
            row.emplace_back(std::monostate{});
            break;
          }
          double days = 0;
          static_assert(sizeof days == 8);
          std::memcpy(&days, p, 8);  // little-endian IEEE double, as on this machine
          const std::optional<DateTime> date = DateTime::FromDayNumber(days);
          if (!date) throw CellError(column, rowNumber);
          row.emplace_back(*date);
          break;
        }
        case ColumnKind::Bytes:
          row.emplace_back(LongBinary(column, rowNumber));
          break;
      }
    }
    return row;
  }

  MdbHandle* m_mdb;
  const JetPages& m_pages;
  const TableLayout& m_layout;
  const std::string& m_path;
  Table m_table;
  std::vector<MdbColumn*> m_columns;
};

}  // namespace

void ReadJetDatabase(const std::string& path, RowSink& sink) {
  CheckJet4File(path);
  const LibmdbSilenced quiet;
  // libmdb converts the names of tables and columns to the character set
  // named by MDB_ICONV; ours is UTF-8. (Text values are read from the pages.)
  ::setenv("MDB_ICONV", "UTF-8", 1);
  Handle mdb(mdb_open(path.c_str(), MDB_NOFLAGS));
  if (!mdb) throw MigrationError("Impossible d'ouvrir la base Jet " + Quoted(path) + ".");
  if (strcasecmp(mdb_target_charset(mdb.get()), "UTF-8") != 0)
    throw MigrationError("libmdb ne rend pas le texte en UTF-8 mais en " + std::string(mdb_target_charset(mdb.get())) + ".");
  if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
    throw MigrationError("Le catalogue de la base Jet " + Quoted(path) + " est illisible.");
  const JetPages pages(path);
  for (const TableLayout& layout : RateTables()) JetTableReader(mdb.get(), pages, layout, path).Read(sink);
  // A Jet file holds no journal of changes: it goes over empty.
  for (const TableLayout& layout : MigratedTables())
    if (layout.optional) GiveEmpty(layout, sink);
  // Every row read whole, but the file does not end on a page boundary: it
  // was cut or added to, and what it held cannot be trusted whole.
  if (pages.FileSize() % JetPages::kPageSize != 0)
    throw MigrationError(Quoted(path) + " : la taille du fichier (" + std::to_string(pages.FileSize()) +
                         " octets) n'est pas un nombre entier de pages de " + std::to_string(JetPages::kPageSize) +
                         " octets : le fichier est tronqué ou abîmé.");
}

RateDatabase ReadJetDatabase(const std::string& path) {
  return Gather([&path](RowSink& sink) { ReadJetDatabase(path, sink); });
}

}  // namespace migrate
