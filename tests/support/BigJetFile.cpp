// Growing the Jet fixture. What a Jet 4 file holds, as far as this needs:
// - pages of 4096 bytes; a data page starts 01 01, its free space at byte 2,
//   the page of its table's definition at byte 4, its row count at byte 12,
//   then one 16-bit offset per row (rows fill the page from its end);
// - a long value (a long binary column) kept on a page of its own kind, in
//   one of its rows, the row in the table pointing to it (page << 8 | row);
// - a table definition counting its rows at byte 16 and naming at byte 55
//   the row that holds its page map: 01, then the page number of one bitmap
//   per 32,736 pages of the file, whose bits from its byte 4 on mark the
//   table's data pages.
#include <glib.h>
#include <mdbtools.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "tests/support/BigSources.h"

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kRowsAt = 14;  // the first row offset
constexpr std::uint32_t kBitsPerMap = (kPage - 4) * 8;
constexpr std::uint32_t kSinglePage = 0x40000000U;
constexpr std::uint32_t kLengthMask = 0x3FFFFFFFU;
constexpr std::size_t kMapSlots = 17;  // a 69-byte map row
// The grids added are numbered from here, above the values of the fixture's.
constexpr std::int64_t kFirstGrid = 1000000;

using Page = std::vector<unsigned char>;

std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, std::size_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8 & 0xFF);
}
unsigned U16(const unsigned char* p) { return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8; }

class JetFile {
 public:
  explicit JetFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    if (m_fd < 0) throw std::runtime_error("cannot open " + path);
    m_pages = static_cast<std::uint32_t>(::lseek(m_fd, 0, SEEK_END) / static_cast<off_t>(kPage));
  }
  ~JetFile() { ::close(m_fd); }
  JetFile(const JetFile&) = delete;
  JetFile& operator=(const JetFile&) = delete;

  Page Read(std::uint32_t page) const {
    Page bytes(kPage);
    if (::pread(m_fd, bytes.data(), kPage, static_cast<off_t>(page) * static_cast<off_t>(kPage)) !=
        static_cast<ssize_t>(kPage))
      throw std::runtime_error("cannot read page " + std::to_string(page));
    return bytes;
  }
  void Write(std::uint32_t page, const Page& bytes) const {
    if (::pwrite(m_fd, bytes.data(), kPage, static_cast<off_t>(page) * static_cast<off_t>(kPage)) !=
        static_cast<ssize_t>(kPage))
      throw std::runtime_error("cannot write page " + std::to_string(page));
  }
  std::uint32_t Append() { return m_pages++; }
  std::uint64_t Size() const { return static_cast<std::uint64_t>(m_pages) * kPage; }

 private:
  int m_fd;
  std::uint32_t m_pages;
};

// Where a row lies on its page.
std::pair<std::size_t, std::size_t> RowSpan(const Page& page, unsigned row) {
  const std::size_t start = U16(page.data() + kRowsAt + 2 * row) & 0x1FFF;
  const std::size_t end = row == 0 ? kPage : U16(page.data() + kRowsAt + 2 * (row - 1)) & 0x1FFF;
  return {start, end - start};
}

// Rows given to a page one after another, from its end down.
class PageFiller {
 public:
  explicit PageFiller(const Page& header) : m_page(kPage, 0) { std::memcpy(m_page.data(), header.data(), 12); }
  bool Fits(std::size_t size) const { return m_end >= size && m_end - size >= kRowsAt + 2 * (m_rows + 1); }
  unsigned Add(const unsigned char* bytes, std::size_t size) {
    m_end -= size;
    std::memcpy(m_page.data() + m_end, bytes, size);
    Put16(m_page.data() + kRowsAt + 2 * m_rows, m_end);
    return m_rows++;
  }
  const Page& Done() {
    Put16(m_page.data() + 2, m_end - (kRowsAt + 2 * m_rows));  // free space
    Put16(m_page.data() + 12, m_rows);
    return m_page;
  }
  unsigned Rows() const { return m_rows; }

 private:
  Page m_page;
  std::size_t m_end = kPage;
  unsigned m_rows = 0;
};

// One table to grow: its first row and that row's long value as patterns.
struct Pattern {
  std::uint32_t tdefPage = 0;
  Page dataHeader, valueHeader;
  std::vector<unsigned char> row, value;
  std::size_t valueAt = 0, dateAt = 0;  // in the row: the long value's header, the start date
};

Pattern ReadPattern(MdbHandle* mdb, const JetFile& file, const char* tableName) {
  std::string name = tableName;
  MdbTableDef* table = mdb_read_table_by_name(mdb, name.data(), MDB_TABLE);
  if (!table || !mdb_read_columns(table)) throw std::runtime_error(name + " unreadable");
  mdb_rewind_table(table);
  if (!mdb_fetch_row(table)) throw std::runtime_error(name + " has no row");
  Pattern pattern;
  pattern.tdefPage = static_cast<std::uint32_t>(table->entry->table_pg);
  const Page data = file.Read(static_cast<std::uint32_t>(mdb->cur_pg));
  const auto [rowStart, rowSize] = RowSpan(data, table->cur_row - 1);
  pattern.dataHeader = data;
  pattern.row.assign(data.begin() + static_cast<long>(rowStart), data.begin() + static_cast<long>(rowStart + rowSize));
  for (unsigned i = 0; i < table->num_cols; ++i) {
    const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
    const std::size_t at = static_cast<std::size_t>(column->cur_value_start) - rowStart;
    if (std::strcmp(column->name, "Binary") == 0) pattern.valueAt = at;
    if (std::strcmp(column->name, "DateDebut") == 0) pattern.dateAt = at;
  }
  mdb_free_tabledef(table);
  const unsigned char* header = pattern.row.data() + pattern.valueAt;
  if (!(U32(header) & kSinglePage)) throw std::runtime_error(name + ": the first grid is not on one page");
  const std::uint32_t at = U32(header + 4);
  const Page valuePage = file.Read(at >> 8);
  const auto [valueStart, valueSize] = RowSpan(valuePage, at & 0xFF);
  if (valueSize != (U32(header) & kLengthMask)) throw std::runtime_error(name + ": unexpected grid length");
  pattern.valueHeader = valuePage;
  pattern.value.assign(valuePage.begin() + static_cast<long>(valueStart),
                       valuePage.begin() + static_cast<long>(valueStart + valueSize));
  return pattern;
}

// The page map of a table, its bitmaps kept here until written.
class PageMap {
 public:
  PageMap(JetFile& file, std::uint32_t tdefPage) : m_file(file), m_tdefPage(tdefPage), m_tdef(file.Read(tdefPage)) {
    const std::uint32_t at = U32(m_tdef.data() + 55);
    m_mapPage = at >> 8;
    m_map = file.Read(m_mapPage);
    const auto [start, size] = RowSpan(m_map, at & 0xFF);
    if (size < 1 + 4 * kMapSlots || m_map[start] != 1) throw std::runtime_error("unexpected page map");
    m_mapAt = start;
    for (std::size_t slot = 0; slot < kMapSlots; ++slot) {
      const std::uint32_t bitmap = U32(m_map.data() + start + 1 + 4 * slot);
      m_bitmaps.push_back({bitmap, bitmap ? file.Read(bitmap) : Page{}});
    }
  }

  void Mark(std::uint32_t page) {
    if (page / kBitsPerMap >= kMapSlots)
      throw std::runtime_error("a table's page map names 17 bitmaps of 32,736 pages: the file cannot pass 2.2 GB");
    auto& [number, bits] = m_bitmaps[page / kBitsPerMap];
    if (number == 0) {
      number = m_file.Append();
      bits.assign(kPage, 0);
      bits[0] = 0x05;  // a page of usage bits
      Put32(m_map.data() + m_mapAt + 1 + 4 * (page / kBitsPerMap), number);
    }
    const std::uint32_t bit = page % kBitsPerMap;
    bits[4 + bit / 8] = static_cast<unsigned char>(bits[4 + bit / 8] | 1U << (bit % 8));
  }

  void Finish(std::int64_t rowsAdded) {
    Put32(m_tdef.data() + 16, static_cast<std::uint32_t>(U32(m_tdef.data() + 16) + static_cast<std::uint32_t>(rowsAdded)));
    m_file.Write(m_tdefPage, m_tdef);
    m_file.Write(m_mapPage, m_map);
    for (const auto& [number, bits] : m_bitmaps)
      if (number != 0) m_file.Write(number, bits);
  }

 private:
  JetFile& m_file;
  std::uint32_t m_tdefPage;
  Page m_tdef;
  std::uint32_t m_mapPage = 0;
  Page m_map;
  std::size_t m_mapAt = 0;
  std::vector<std::pair<std::uint32_t, Page>> m_bitmaps;
};

// Appends one data page of rows made from the pattern, numbered from
// `first`, with the long-value pages their grids need.
std::int64_t AddDataPage(JetFile& file, const Pattern& pattern, PageMap& map, std::int64_t first) {
  PageFiller rows(pattern.dataHeader);
  std::vector<unsigned char> row = pattern.row, value = pattern.value;
  std::int64_t n = first;
  while (rows.Fits(row.size())) {
    PageFiller values(pattern.valueHeader);
    std::vector<std::uint32_t> places;
    while (values.Fits(value.size()) && places.size() < 64) {
      Put32(value.data(), static_cast<std::uint32_t>(kFirstGrid + n + static_cast<std::int64_t>(places.size())));
      places.push_back(values.Add(value.data(), value.size()));
    }
    const std::uint32_t valuePage = file.Append();
    std::size_t used = 0;
    for (; used < places.size() && rows.Fits(row.size()); ++used, ++n) {
      Put32(row.data() + pattern.valueAt + 4, valuePage << 8 | places[used]);
      const double day = 37135.0 + static_cast<double>(n % 20000);
      std::memcpy(row.data() + pattern.dateAt, &day, sizeof day);
      rows.Add(row.data(), row.size());
    }
    file.Write(valuePage, values.Done());  // a grid not pointed to stays unread
  }
  const std::uint32_t dataPage = file.Append();
  file.Write(dataPage, rows.Done());
  map.Mark(dataPage);
  return n - first;
}

}  // namespace

std::pair<std::int64_t, std::int64_t> GrowJetFixture(const std::string& fixture, const std::string& path,
                                                     std::uint64_t bytes) {
  std::filesystem::copy_file(fixture, path, std::filesystem::copy_options::overwrite_existing);
  MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) throw std::runtime_error("cannot read " + fixture);
  JetFile file(path);
  const Pattern tarifs = ReadPattern(mdb, file, "Tarifs");
  const Pattern grp = ReadPattern(mdb, file, "Grp");
  mdb_close(mdb);
  PageMap tarifsMap(file, tarifs.tdefPage), grpMap(file, grp.tdefPage);
  std::int64_t tarifsRows = 0, grpRows = 0;
  while (file.Size() < bytes) {
    tarifsRows += AddDataPage(file, tarifs, tarifsMap, tarifsRows);
    // As many GRP rows as tariff rows, a page of them at a time.
    while (grpRows < tarifsRows) grpRows += AddDataPage(file, grp, grpMap, grpRows);
  }
  tarifsMap.Finish(tarifsRows);
  grpMap.Finish(grpRows);
  return {tarifsRows, grpRows};
}
