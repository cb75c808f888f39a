/*
 * Stores text as one Windows-1252 byte per character and converts it to and from Unicode. Text
 * coming in as UTF-8 or QString is reduced to code points, each of which ToWindows1252 turns into
 * one byte; text going out is widened by Windows1252ToUnicode first. Both directions use
 * kHighControls, so a change to that table affects them together. Because a character is one byte,
 * lengths and positions in the string methods are plain byte indexes.
 */
#include "platform/CString.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdarg>
#include <cstdio>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes that
// Windows-1252 leaves undefined map to the C1 control of the same value, so
// every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Outside 0x80..0x9F a byte equals its code point. The others are searched in the table, whose
// index gives the byte: U+20AC is at 0 and becomes 0x80, U+0153 is at 28 and becomes 0x9C.
char ToWindows1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

// Decodes UTF-8 one character at a time; stray or truncated bytes give '?'.
template <class Sink>
void DecodeUtf8(std::string_view s, Sink&& sink) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // The last continuation byte, at i + extra, must lie inside the text. For a one-byte character
    // the limit is raised so that this test never rejects it.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
      sink(U'?');
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. For C3 A9, 0xC3 leaves 3, and 3 * 64 + 0x29 gives 0xE9, 'é'.
    char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cont & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (cont & 0x3F);
    }
    // Only the first byte is given up, so the one that broke the sequence is decoded afresh: C3
    // followed by 'A' gives "?A".
    if (!ok) { sink(U'?'); ++i; continue; }
    sink(c);
    i += static_cast<size_t>(extra) + 1;
  }
}

// Three bytes are enough, because ToUtf8 passes only code points that come from Windows-1252, the
// highest being U+2122.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The non-breaking space, 0xA0, is not in this list and so survives trimming.
bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// One pass into a buffer on the stack for the short texts of filters and
// messages; a second one only for a text longer than that.
std::string VFormat(const char* format, va_list args) {
  char buffer[256];
  va_list copy;
  // vsnprintf uses up its argument list, so the first pass works on a copy and leaves args for the
  // second.
  va_copy(copy, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  // A formatting error (negative) and an empty result both give an empty string.
  if (n <= 0) return {};
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  // The extra byte is for the terminator vsnprintf writes; the resize below drops it. A result of
  // 255 characters still fits the stack buffer, one of 256 comes here.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

std::u32string Windows1252ToUnicode(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    // char may be signed, and a negative value would miss the table range and widen to a wrong
    // code point.
    const auto b = static_cast<unsigned char>(ch);
    out.push_back(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
  }
  return out;
}

std::string UnicodeToWindows1252(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) out += ToWindows1252(c);
  return out;
}

// A null pointer gives an empty string.
CString::CString(const char* utf8) : m_bytes(FromUtf8(utf8 ? utf8 : "").m_bytes) {}

CString CString::FromAnsi(std::string_view w1252Bytes) {
  CString s;
  s.m_bytes.assign(w1252Bytes);
  return s;
}

CString CString::FromUtf8(std::string_view utf8) {
  CString s;
  bool ascii = true;
  // ASCII text has the same bytes in both encodings and can be copied whole, without decoding.
  for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    s.m_bytes.assign(utf8);
  } else {
    s.m_bytes.reserve(utf8.size());
    DecodeUtf8(utf8, [&s](char32_t c) { s.m_bytes += ToWindows1252(c); });
  }
  return s;
}

CString CString::FromQString(const QString& text) {
  // UCS-4 joins surrogate pairs, so a character beyond U+FFFF becomes one '?' and not two.
  const QList<uint> ucs4 = text.toUcs4();
  std::u32string u;
  u.reserve(static_cast<size_t>(ucs4.size()));
  for (uint c : ucs4) u.push_back(static_cast<char32_t>(c));
  return FromAnsi(UnicodeToWindows1252(u));
}

std::string CString::ToUtf8() const {
  std::string out;
  out.reserve(m_bytes.size());
  for (char32_t c : Windows1252ToUnicode(m_bytes)) AppendUtf8(out, c);
  return out;
}

QString CString::ToQString() const {
  const std::u32string u = Windows1252ToUnicode(m_bytes);
  return QString::fromUcs4(u.data(), static_cast<qsizetype>(u.size()));
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The result is complete before m_bytes is replaced, so an argument may point into this same
  // string.
  m_bytes = VFormat(format, args);
  va_end(args);
}

CString CString::Formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  CString s = FromAnsi(VFormat(format, args));
  va_end(args);
  return s;
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_bytes.size() && IsTrimmed(m_bytes[i])) ++i;
  m_bytes.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = m_bytes.size();
  while (n > 0 && IsTrimmed(m_bytes[n - 1])) --n;
  m_bytes.resize(n);
  return *this;
}

CString& CString::Trim() { return TrimLeft().TrimRight(); }

// A negative count gives an empty string; substr itself limits one that is too large.
CString CString::Left(int count) const { return FromAnsi(std::string_view(m_bytes).substr(0, static_cast<size_t>(std::max(count, 0)))); }

CString CString::Mid(int first) const {
  // substr throws when the start lies beyond the end, so that case is answered here. A negative
  // first returns the whole string.
  if (first >= GetLength()) return {};
  return FromAnsi(std::string_view(m_bytes).substr(static_cast<size_t>(std::max(first, 0))));
}

CString CString::Right(int count) const {
  // With count held between 0 and the length, the start below cannot be negative: Right(10) of
  // "abc" starts at 0.
  const int n = std::min(std::max(count, 0), GetLength());
  return FromAnsi(std::string_view(m_bytes).substr(static_cast<size_t>(GetLength() - n)));
}

int CString::Find(char c, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  const size_t pos = m_bytes.find(c, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(char from, char to) {
  int n = 0;
  for (char& c : m_bytes)
    if (c == from) { c = to; ++n; }
  return n;
}

// std::char_traits<char>::compare orders as unsigned char, which is exactly the
// byte-wise order of the code page.
int CString::Compare(const CString& other) const {
  const int c = m_bytes.compare(other.m_bytes);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::strong_ordering CString::operator<=>(const CString& other) const { return Compare(other) <=> 0; }

CString& CString::operator+=(const CString& other) {
  m_bytes += other.m_bytes;
  return *this;
}

CString& CString::operator+=(char c) {
  m_bytes += c;
  return *this;
}
