#pragma once
// The pages of a Jet 4 file, read and checked here rather than trusted to
// libmdb: libmdb reads a page cut short by the end of the file, a page number
// past it, or a long value whose chain of pages loops, without a word (or
// forever). Everything read through this class either holds together or
// throws.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace migrate {

class JetPages {
 public:
  static constexpr std::size_t kPageSize = 4096;  // Jet 4

  // Opens path for reading. Throws MigrationError when it cannot.
  explicit JetPages(const std::string& path);
  ~JetPages();
  JetPages(const JetPages&) = delete;
  JetPages& operator=(const JetPages&) = delete;

  std::uint64_t FileSize() const { return m_size; }
  // Pages wholly inside the file; a cut last page does not count.
  std::uint32_t WholePages() const { return static_cast<std::uint32_t>(m_size / kPageSize); }
  bool IsWhole(std::uint32_t page) const { return page < WholePages(); }

  // The bytes of a long value (a long binary column) whose 12-byte header is
  // `header`, as the row holds it: inline after the header, in one row of a
  // long-value page, or in a chain of such rows, each naming the next. The
  // value must have exactly the length its header declares, every page must
  // lie whole in the file and no row may come twice in a chain. Otherwise
  // `fail` is called with the reason in French (and must throw).
  std::vector<unsigned char> LongValue(const unsigned char* header, std::size_t rowBytes,
                                       const std::function<void(const std::string&)>& fail) const;

 private:
  // One row of a data page: where it starts and how long it is.
  struct RowSpan {
    std::size_t start = 0, size = 0;
  };
  RowSpan FindRow(const std::vector<unsigned char>& page, unsigned row,
                  const std::function<void(const std::string&)>& fail, std::uint32_t pageNumber) const;
  std::vector<unsigned char> ReadPage(std::uint32_t page, const std::function<void(const std::string&)>& fail) const;

  int m_fd = -1;
  std::uint64_t m_size = 0;
};

}  // namespace migrate
