#include "import/TextLines.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

CLineReader::~CLineReader() {
  if (m_fd >= 0) close(m_fd);
}

namespace {
constexpr size_t kLargestBlock = 1 << 18;
constexpr size_t kSmallestBlock = 1 << 12;
}  // namespace

bool CLineReader::Open(const CFilePath& path) {
  m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) return false;
  struct stat info {};
  const bool known = fstat(m_fd, &info) == 0;
  // A folder opens like a file but has no lines: it is no file to import.
  if (known && S_ISDIR(info.st_mode)) {
    close(m_fd);
    m_fd = -1;
    return false;
  }
  // A file on disk is read in one block of its size, and one byte more: the
  // read that finds its end then needs no larger buffer. Anything else (a
  // pipe) and a large file are read in large blocks.
  const bool onDisk = known && S_ISREG(info.st_mode) && info.st_size >= 0;
  m_blockSize = onDisk ? std::clamp(static_cast<size_t>(info.st_size) + 1, kSmallestBlock, kLargestBlock) : kLargestBlock;
  return true;
}

bool CLineReader::Fill() {
  // Keep the unread part, at the front; grow only for a line longer than a block.
  if (m_next > 0) {
    std::copy(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_next), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_end),
              m_buffer.begin());
    m_end -= m_next;
    m_next = 0;
  }
  if (m_atEnd) return false;
  if (m_buffer.size() - m_end < m_blockSize) m_buffer.resize(m_end + m_blockSize);
  ssize_t got = 0;
  do {
    got = read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
  } while (got < 0 && errno == EINTR);
  // Only a read that brings nothing is the end: a pipe hands over what has
  // arrived so far, and a file still being written has grown since it was
  // opened. A file that cannot be read further ends there too.
  if (got <= 0) {
    m_atEnd = true;
    return false;
  }
  m_end += static_cast<size_t>(got);
  return true;
}

bool CLineReader::StopTooLong() {
  m_tooLong = true;
  m_buffer = std::vector<char>();  // what was read of the line is of no use
  m_next = m_end = 0;
  return false;
}

bool CLineReader::ReadLine(std::string_view& line) {
  if (m_fd < 0 || m_tooLong) return false;
  size_t searched = m_next;  // where the search for the line end goes on after a Fill
  for (;;) {
    const char* begin = m_buffer.data() + m_next;
    const auto* lf =
        searched < m_end ? static_cast<const char*>(std::memchr(m_buffer.data() + searched, '\n', m_end - searched)) : nullptr;
    if (lf) {
      size_t n = static_cast<size_t>(lf - begin);
      if (n > 0 && begin[n - 1] == '\r') --n;
      if (n > m_maxLine) return StopTooLong();
      m_next += static_cast<size_t>(lf - begin) + 1;
      line = std::string_view(begin, n);
      m_lineEnded = true;
      return true;
    }
    // The unread part holds no line end yet. Beyond the limit (and the CR
    // that may still come before the LF) the line is not read further: the
    // buffer never grows past the limit and one block.
    if (m_end - m_next > m_maxLine + 1) return StopTooLong();
    searched = m_end - m_next;  // Fill moves the unread part to the front
    if (!Fill()) break;
  }
  // A last line without a line end is still a line (its CR, if any, stays).
  if (m_next == m_end) return false;
  if (m_end - m_next > m_maxLine) return StopTooLong();
  line = std::string_view(m_buffer.data() + m_next, m_end - m_next);
  m_next = m_end;
  m_lineEnded = false;
  return true;
}

namespace {
bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

std::int32_t AtoiText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > std::int64_t{INT32_MAX} + 1) value = std::int64_t{INT32_MAX} + 1;  // saturate, keep reading digits
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
}

float AtofText(std::string_view text) {
  // strtod follows LC_NUMERIC, which the Qt application sets from the user's
  // settings (a decimal comma in French): read with a fixed C locale instead.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string copy(text);  // strtod needs the terminating NUL
  const double value = strtod_l(copy.c_str(), nullptr, cLocale);
  if (std::isnan(value)) return std::nanf("");
  if (value > FLT_MAX) return INFINITY;
  if (value < -FLT_MAX) return -INFINITY;
  return static_cast<float>(value);
}

std::string CommasToPeriods(std::string_view text) {
  std::string copy(text);
  for (char& c : copy)
    if (c == ',') c = '.';
  return copy;
}

void ReadDayLine(std::string_view line, CGrilleJour& day) {
  const char* at = line.data();
  const char* const end = at + line.size();
  int slot = 0;
  for (; slot < kSlots; ++slot) {
    constexpr std::ptrdiff_t kSafeDigits = 9;  // no int32 overflow, no saturation to mind
    const char* const stop = end - at > kSafeDigits ? at + kSafeDigits : end;
    const char* digit = at;
    std::uint32_t value = 0;
    for (unsigned d; digit < stop && (d = static_cast<unsigned char>(*digit - '0')) < 10; ++digit) value = value * 10 + d;
    if (digit > at && (digit == end || *digit == '\t')) {
      day[slot] = value;
      if (digit == end) break;
      at = digit + 1;
      continue;
    }
    const std::string_view rest(at, static_cast<size_t>(end - at));
    day[slot] = static_cast<std::uint32_t>(AtoiText(rest));  // the integer's bit pattern
    const size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) break;
    at += tab + 1;
  }
  for (++slot; slot < kSlots; ++slot) day[slot] = 0;
}

bool HoldsWholeDay(std::string_view line) {
  size_t at = 0;
  for (int tab = 0; tab < kSlots - 1; ++tab) {
    at = line.find('\t', at);
    if (at == std::string_view::npos) return false;
    ++at;
  }
  return at < line.size();
}
