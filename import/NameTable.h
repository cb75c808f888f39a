#pragma once
// Names an import reads in one zone of a file and looks up by exact text in a
// later one: the period names of a global grid, which its date lines name.
//
// A name is a whole cell, and a cell may be as long as a line (up to
// CLineReader::kMaxLineBytes). Keeping every name as read would keep every
// line of its zone: forty 15 MiB period lines would hold 600 MiB. So a short
// name stays in memory, while a long one is written to a scratch file and
// only its length and hash are kept: memory holds a few bytes per name
// however long the names are, and a lookup reads a long name back only when
// its length and hash already match.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CNameTable {
 public:
  // Names up to this length are kept in memory.
  static constexpr size_t kKeptInMemory = 64;

  // Adds a name at the next index. Should the scratch file be unusable, the
  // name is kept in memory: a lookup must never miss a name that is there.
  void Add(std::string_view name);
  // The index of the first name equal to text, byte for byte.
  std::optional<size_t> Find(std::string_view text) const;
  size_t Size() const { return m_names.size(); }

 private:
  struct CName {
    size_t size = 0;
    size_t hash = 0;
    std::string text;       // the name, unless it is in the scratch file
    std::int64_t at = -1;   // where the scratch file holds it, or -1
  };
  bool SpillsTo(std::string_view name, std::int64_t& at);
  bool Equals(const CName& name, std::string_view text) const;

  struct CCloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::vector<CName> m_names;
  std::unique_ptr<std::FILE, CCloseFile> m_scratch;  // removed by the system when closed
  bool m_scratchFailed = false;
};
