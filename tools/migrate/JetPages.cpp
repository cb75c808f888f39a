#include "tools/migrate/JetPages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "tools/migrate/RateData.h"

namespace migrate {

namespace {

// A Jet 4 data page: its kind in byte 0, its row count at byte 12, then one
// 16-bit offset per row, the row's start in the low 13 bits. Rows fill the
// page from its end: row i ends where row i - 1 starts (row 0 at the end).
constexpr unsigned char kDataPage = 0x01;
constexpr std::size_t kRowCountAt = 12;
constexpr std::size_t kRowOffsetsAt = 14;
constexpr unsigned kOffsetMask = 0x1FFF;

// The 12-byte header of a long value: its length in the low 30 bits of the
// first 4 bytes, with a flag for "in the row" or "in one row of a long-value
// page" above (neither: a chain of rows); then the first row holding it, as
// page << 8 | row.
constexpr std::size_t kHeaderSize = 12;
constexpr std::uint32_t kInline = 0x80000000U;
constexpr std::uint32_t kSinglePage = 0x40000000U;
constexpr std::uint32_t kLengthMask = 0x3FFFFFFFU;

std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
unsigned U16(const unsigned char* p) { return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8; }

std::string PageText(std::uint32_t page) { return "la page " + std::to_string(page); }

}  // namespace

JetPages::JetPages(const std::string& path) {
  m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
    throw MigrationError("Impossible de lire " + Quoted(path) + " : " + std::strerror(errno) + ".");
  m_size = static_cast<std::uint64_t>(st.st_size);
}

JetPages::~JetPages() {
  if (m_fd >= 0) ::close(m_fd);
}

std::vector<unsigned char> JetPages::ReadPage(std::uint32_t page,
                                              const std::function<void(const std::string&)>& fail) const {
  if (!IsWhole(page)) fail(PageText(page) + " est au-delà de la fin du fichier");
  std::vector<unsigned char> bytes(kPageSize);
  const ssize_t got = ::pread(m_fd, bytes.data(), kPageSize, static_cast<off_t>(page) * kPageSize);
  if (got != static_cast<ssize_t>(kPageSize)) fail(PageText(page) + " ne se lit pas en entier");
  if (bytes[0] != kDataPage) fail(PageText(page) + " n'est pas une page de données");
  return bytes;
}

JetPages::RowSpan JetPages::FindRow(const std::vector<unsigned char>& page, unsigned row,
                                    const std::function<void(const std::string&)>& fail,
                                    std::uint32_t pageNumber) const {
  const unsigned rows = U16(page.data() + kRowCountAt);
  const std::size_t offsetsEnd = kRowOffsetsAt + 2 * static_cast<std::size_t>(rows);
  if (row >= rows || offsetsEnd > kPageSize)
    fail("la ligne " + std::to_string(row) + " de " + PageText(pageNumber) + " n'existe pas");
  const std::size_t start = U16(page.data() + kRowOffsetsAt + 2 * row) & kOffsetMask;
  const std::size_t end = row == 0 ? kPageSize : U16(page.data() + kRowOffsetsAt + 2 * (row - 1)) & kOffsetMask;
  if (start < offsetsEnd || start > end || end > kPageSize)
    fail("la ligne " + std::to_string(row) + " de " + PageText(pageNumber) + " déborde de sa place");
  return {start, end - start};
}

std::vector<unsigned char> JetPages::LongValue(const unsigned char* header, std::size_t rowBytes,
                                               const std::function<void(const std::string&)>& fail) const {
  if (rowBytes < kHeaderSize) fail("son en-tête est incomplet");
  const std::uint32_t flags = U32(header);
  const std::size_t declared = flags & kLengthMask;
  std::vector<unsigned char> value;
  if (flags & kInline) {
    value.assign(header + kHeaderSize, header + rowBytes);
  } else {
    // Each row is visited once at most: a chain that comes back to a row
    // would otherwise never end.
    std::set<std::uint32_t> visited;
    const bool chained = !(flags & kSinglePage);
    for (std::uint32_t at = U32(header + 4); at != 0;) {
      if (!visited.insert(at).second) fail("sa chaîne de pages revient sur " + PageText(at >> 8));
      const std::vector<unsigned char> page = ReadPage(at >> 8, fail);
      const RowSpan span = FindRow(page, at & 0xFF, fail, at >> 8);
      const unsigned char* bytes = page.data() + span.start;
      std::size_t size = span.size;
      at = 0;
      if (chained) {
        if (size < 4) fail("un maillon de sa chaîne de pages est incomplet");
        at = U32(bytes);
        bytes += 4;
        size -= 4;
      }
      if (value.size() + size > declared)
        fail("ses pages portent plus que les " + std::to_string(declared) + " octets annoncés");
      value.insert(value.end(), bytes, bytes + size);
    }
  }
  if (value.size() != declared)
    fail(std::to_string(value.size()) + " octets lus pour " + std::to_string(declared) + " annoncés");
  return value;
}

}  // namespace migrate
