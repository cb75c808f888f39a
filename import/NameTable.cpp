#include "import/NameTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

void CNameTable::Add(std::string_view name) {
  CName entry;
  entry.size = name.size();
  entry.hash = std::hash<std::string_view>()(name);
  if (name.size() <= kKeptInMemory || !SpillsTo(name, entry.at)) entry.text = name;
  m_names.push_back(std::move(entry));
}

std::optional<size_t> CNameTable::Find(std::string_view text) const {
  const size_t hash = std::hash<std::string_view>()(text);
  for (size_t i = 0; i < m_names.size(); ++i) {
    const CName& name = m_names[i];
    if (name.size == text.size() && name.hash == hash && Equals(name, text)) return i;
  }
  return std::nullopt;
}

// Appends the name to the scratch file, made at the first long name.
bool CNameTable::SpillsTo(std::string_view name, std::int64_t& at) {
  if (m_scratchFailed) return false;
  if (!m_scratch) m_scratch.reset(std::tmpfile());
  std::FILE* file = m_scratch.get();
  const bool ok = file && std::fseek(file, 0, SEEK_END) == 0;
  const long end = ok ? std::ftell(file) : -1;
  if (end < 0 || std::fwrite(name.data(), 1, name.size(), file) != name.size() || std::fflush(file) != 0) {
    // A name half written is never read back: nothing points to it.
    m_scratchFailed = true;
    return false;
  }
  at = end;
  return true;
}

// A long name is read back in blocks and compared as it comes. A scratch
// file that cannot be read back counts as a difference: the date naming it is
// then refused, never given another period's coefficient.
bool CNameTable::Equals(const CName& name, std::string_view text) const {
  if (name.at < 0) return name.text == text;
  std::FILE* file = m_scratch.get();
  if (std::fseek(file, static_cast<long>(name.at), SEEK_SET) != 0) return false;
  std::array<char, 1 << 16> block;
  for (size_t done = 0; done < text.size();) {
    const size_t n = std::min(block.size(), text.size() - done);
    if (std::fread(block.data(), 1, n, file) != n || std::memcmp(block.data(), text.data() + done, n) != 0) return false;
    done += n;
  }
  return true;
}
