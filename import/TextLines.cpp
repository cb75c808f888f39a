#include "import/TextLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

CLineReader::~CLineReader() {
  if (m_fd >= 0) close(m_fd);
}

namespace {
constexpr size_t kLargestBlock = 1 << 18;
constexpr size_t kSmallestBlock = 1 << 12;
}  // namespace

bool CLineReader::Open(const CFilePath& path) { return OpenDescriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

bool CLineReader::OpenAgain(const CLineReader& other) {
  if (other.m_fd < 0) return false;
  // A new description of the same open file, with its own offset: the name
  // may lead to another file by now.
  const std::string same = "/proc/self/fd/" + std::to_string(other.m_fd);
  if (!OpenDescriptor(open(same.c_str(), O_RDONLY | O_CLOEXEC))) return false;
  // A file on disk is judged by this reader's own pass, should it need one:
  // the other reader may be reading on meanwhile, on another thread. Anything
  // else has only the byte-order mark the other reader found at its start.
  if (!m_judgedByBytes) m_encoding = other.m_encoding;
  return true;
}

bool CLineReader::OpenDescriptor(int fd) {
  m_fd = fd;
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
  m_judgedByBytes = onDisk;
  return true;
}

TextEncoding CLineReader::Encoding() const {
  if (m_judgedByBytes && !m_judged) JudgeEncoding();
  return m_encoding;
}

TextEncoding CLineReader::EncodingFor(std::string_view bytes) const { return IsAscii(bytes) ? m_encoding : Encoding(); }

// The whole file is checked before the encoding of any of its lines is
// given: a character beyond ASCII may come last, and the lines before it
// must be read as it says. Only a file that can be read twice is: a pipe's
// first block could be lost.
void CLineReader::JudgeEncoding() const {
  m_judged = true;
  CUtf8Check check;
  std::vector<char> block(std::min(m_blockSize, kLargestBlock));
  for (off_t at = 0;;) {
    ssize_t got = 0;
    do {
      got = pread(m_fd, block.data(), block.size(), at);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) break;
    check.Add(std::string_view(block.data(), static_cast<size_t>(got)));
    if (check.Broken()) break;  // Windows-1252 whatever follows
    at += got;
  }
  m_encoding = check.Valid() && check.SawNonAscii() ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

CString CLineReader::Text(std::string_view bytes) const {
  const CString text = EncodingFor(bytes) == TextEncoding::Utf8 ? CString::FromUtf8(bytes) : CString::FromAnsi(bytes);
  // A control character (a NUL of a damaged file) would cut or garble the
  // message: it shows as '?', like a character the code page lacks.
  std::string shown = text.Ansi();
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
  return CString::FromAnsi(shown);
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

// A byte-order mark is no part of the first line: a spreadsheet saving UTF-8
// puts one before "Tarifs Ondavera" or a station number.
void CLineReader::SkipByteOrderMark() {
  while (m_end - m_next < kUtf8ByteOrderMark.size() && Fill()) {
  }
  if (std::string_view(m_buffer.data() + m_next, m_end - m_next).substr(0, kUtf8ByteOrderMark.size()) != kUtf8ByteOrderMark)
    return;
  m_next += kUtf8ByteOrderMark.size();
  // A file on disk is what its bytes are, mark or not; a pipe has only the
  // mark to say it.
  if (!m_judgedByBytes) m_encoding = TextEncoding::Utf8;
}

bool CLineReader::ReadLine(std::string_view& line) {
  if (m_fd < 0 || m_tooLong) return false;
  if (m_lineNumber == 0) SkipByteOrderMark();
  if (!NextLine(line)) return false;
  ++m_lineNumber;
  return true;
}

bool CLineReader::NextLine(std::string_view& line) {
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

std::optional<std::uint32_t> AsBits(std::optional<std::int32_t> value) {
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);  // the integer's bit pattern
}

// The digits at the start of [at, end), nine at most (no 32-bit overflow to
// mind), and their value: where they end. Eight bytes are judged at once
// where the line holds them: a cell of a day line is a few digits and a tab.
const char* LeadingDigits(const char* at, const char* end, std::uint32_t& value) {
  if (end - at >= 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    static_assert(std::endian::native == std::endian::little);
    // A byte is a digit when its high half is 3 and its low half at most 9
    // (adding 6 then carries into the high half): each other byte is left
    // nonzero here, and the first of them ends the digits.
    const std::uint64_t notDigit = ((bytes & 0xF0F0F0F0F0F0F0F0ULL) ^ 0x3030303030303030ULL) |
                                   (((bytes & 0x0F0F0F0F0F0F0F0FULL) + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL);
    const int digits = notDigit == 0 ? 8 : std::countr_zero(notDigit) / 8;
    if (digits < 8) {
      if (digits == 0) {
        value = 0;
        return at;
      }
      // The digits' values, moved up so that the bytes below them read as
      // leading zeros, then combined in pairs, fours and eights.
      std::uint64_t v = ((bytes - 0x3030303030303030ULL) << (8 * (8 - digits)));
      v = (v * 10) + (v >> 8);
      v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
           (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
          32;
      value = static_cast<std::uint32_t>(v);
      return at + digits;
    }
  }
  constexpr std::ptrdiff_t kSafeDigits = 9;
  const char* const stop = end - at > kSafeDigits ? at + kSafeDigits : end;
  const char* digit = at;
  value = 0;
  for (unsigned d; digit < stop && (d = static_cast<unsigned char>(*digit - '0')) < 10; ++digit) value = value * 10 + d;
  return digit;
}

// encodingFor(cell) gives the encoding to read a cell by; only a cell that
// is not plain digits asks.
template <class TEncodingFor>
bool ReadCells(std::string_view line, const TEncodingFor& encodingFor, NumberKind kind, CGrilleJour& day,
               std::string_view& badCell) {
  const char* at = line.data();
  const char* const end = at + line.size();
  int slot = 0;
  while (!line.empty() && slot < kSlots) {
    std::uint32_t value = 0;
    const char* const digit = LeadingDigits(at, end, value);
    if (digit > at && (digit == end || *digit == '\t')) {
      day[slot++] = value;
      if (digit == end) break;
      at = digit + 1;
      continue;
    }
    const std::string_view rest(at, static_cast<size_t>(end - at));
    const size_t tab = rest.find('\t');
    const std::string_view cell = rest.substr(0, tab);
    // A price says its stored value whole; a GRP value is an integer whose
    // bit pattern the 16-bit rule cuts.
    const TextEncoding encoding = encodingFor(cell);
    const std::optional<std::uint32_t> read =
        kind == NumberKind::Unsigned ? ReadPriceCell(cell, encoding) : AsBits(ReadWholeCell(cell, encoding, kind));
    if (!read) {
      badCell = cell;
      return false;
    }
    day[slot++] = *read;
    if (tab >= rest.size()) break;
    at += tab + 1;
  }
  for (; slot < kSlots; ++slot) day[slot] = 0;
  return true;
}

}  // namespace

bool ReadDayLine(std::string_view line, TextEncoding encoding, NumberKind kind, CGrilleJour& day,
                 std::string_view& badCell) {
  return ReadCells(line, [encoding](std::string_view) { return encoding; }, kind, day, badCell);
}

bool ReadDayLine(std::string_view line, const CLineReader& in, NumberKind kind, CGrilleJour& day,
                 std::string_view& badCell) {
  return ReadCells(line, [&in](std::string_view cell) { return in.EncodingFor(cell); }, kind, day, badCell);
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
