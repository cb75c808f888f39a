#pragma once
// Left-to-right reading of the short fixed forms this program parses: dates
// typed in import files ("01/09/2001", " 1/ 9/01"), the ISO dates stored in the
// database and the date and integer literals of the stores' filters. One
// scanner for all of them, so a digit, a blank and a two-digit year mean the
// same thing everywhere. It never reads outside its text.

#include <cstddef>
#include <string_view>

class CTextScanner {
 public:
  explicit CTextScanner(std::string_view text) : m_pos(text.data()), m_end(text.data() + text.size()) {}

  bool AtEnd() const { return m_pos == m_end; }
  // The next character, '\0' at the end.
  char Peek() const { return AtEnd() ? '\0' : *m_pos; }
  bool NextIsDigit() const { return !AtEnd() && IsDigit(*m_pos); }
  // What is left to read.
  std::string_view Rest() const { return {m_pos, static_cast<size_t>(m_end - m_pos)}; }
  // Moves on by count characters (at most to the end).
  void Advance(size_t count) { m_pos = count < static_cast<size_t>(m_end - m_pos) ? m_pos + count : m_end; }

  // Spaces and tabs.
  void SkipBlanks() {
    while (m_pos != m_end && (*m_pos == ' ' || *m_pos == '\t')) ++m_pos;
  }
  // Consumes c when it comes next.
  bool Accept(char c) {
    if (m_pos == m_end || *m_pos != c) return false;
    ++m_pos;
    return true;
  }
  // Reads at most maxDigits decimal digits into value and returns how many it
  // read; with none, value is 0 and the position stays.
  template <class TInt>
  int Digits(int maxDigits, TInt& value) {
    TInt v = 0;
    const char* start = m_pos;
    while (m_pos != m_end && m_pos - start < maxDigits && IsDigit(*m_pos)) v = static_cast<TInt>(v * 10 + (*m_pos++ - '0'));
    value = v;
    return static_cast<int>(m_pos - start);
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

 private:
  const char* m_pos;
  const char* m_end;
};

// The century of a year written with one or two digits: 30 to 99 are 1930 to
// 1999, 00 to 29 are 2000 to 2029. Years written with more digits are taken as
// they are. The imports' dates and the filters' date literals share this window.
constexpr int FullYear(int year, int digitCount) {
  if (digitCount > 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}
