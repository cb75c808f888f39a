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
  explicit CTextScanner(std::string_view text) : m_text(text) {}

  bool AtEnd() const { return m_pos >= m_text.size(); }
  // The next character, '\0' at the end.
  char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
  bool NextIsDigit() const { return IsDigit(Peek()); }
  // What is left to read.
  std::string_view Rest() const { return m_text.substr(m_pos); }
  // Moves on by count characters (at most to the end).
  void Advance(size_t count) { m_pos = count < m_text.size() - m_pos ? m_pos + count : m_text.size(); }

  // Spaces and tabs.
  void SkipBlanks() {
    while (!AtEnd() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) ++m_pos;
  }
  // Consumes c when it comes next.
  bool Accept(char c) {
    if (AtEnd() || m_text[m_pos] != c) return false;
    ++m_pos;
    return true;
  }
  // Reads at most maxDigits decimal digits into value and returns how many it
  // read; with none, value is 0 and the position stays.
  template <class TInt>
  int Digits(int maxDigits, TInt& value) {
    value = 0;
    int count = 0;
    while (count < maxDigits && NextIsDigit()) {
      value = static_cast<TInt>(value * 10 + (m_text[m_pos++] - '0'));
      ++count;
    }
    return count;
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

 private:
  std::string_view m_text;
  size_t m_pos = 0;
};

// The century of a year written with one or two digits: 30 to 99 are 1930 to
// 1999, 00 to 29 are 2000 to 2029. Years written with more digits are taken as
// they are. The imports' dates and the filters' date literals share this window.
constexpr int FullYear(int year, int digitCount) {
  if (digitCount > 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}
