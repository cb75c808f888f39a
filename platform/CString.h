#pragma once
// A string of Windows-1252 bytes, the code page of the French interface.
//
// Names are kept, compared and limited in this code page: the database and the
// interface speak Unicode, so text is converted at those two edges only
// (FromUtf8/ToUtf8 for the database, FromQString/ToQString for the widgets).
// Characters that Windows-1252 cannot hold become '?' on the way in.

#include <compare>
#include <string>
#include <string_view>

class QString;

class CString {
 public:
  CString() = default;
  // Text written in this program's sources (UTF-8), e.g. CString("Nouvelle Ville").
  CString(const char* utf8);  // NOLINT(google-explicit-constructor)
  ~CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;

  static CString FromAnsi(std::string_view w1252Bytes);
  static CString FromUtf8(std::string_view utf8);
  static CString FromQString(const QString& text);

  const std::string& Ansi() const { return m_bytes; }
  const char* c_str() const { return m_bytes.c_str(); }
  std::string ToUtf8() const;
  QString ToQString() const;

  int GetLength() const { return static_cast<int>(m_bytes.size()); }
  bool IsEmpty() const { return m_bytes.empty(); }
  void Empty() { m_bytes.clear(); }
  char GetAt(int i) const { return m_bytes[static_cast<size_t>(i)]; }

  // printf-style formatting into this string; arguments of %s are Ansi bytes (c_str()).
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  static CString Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // Remove blanks, tabs and line breaks at either end.
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim();

  CString Left(int count) const;
  CString Mid(int first) const;
  CString Right(int count) const;
  int Find(char c, int start = 0) const;
  int Replace(char from, char to);

  // Byte-wise comparison of unsigned bytes, as the sorted lists expect:
  // upper case before lower case, accented letters after 'z'.
  int Compare(const CString& other) const;
  bool operator==(const CString& other) const { return m_bytes == other.m_bytes; }
  bool operator<(const CString& other) const { return m_bytes < other.m_bytes; }  // the sorts' hot path
  std::strong_ordering operator<=>(const CString& other) const;

  CString& operator+=(const CString& other);
  CString& operator+=(char c);
  friend CString operator+(CString a, const CString& b) { return a += b; }

 private:
  std::string m_bytes;
};

// Conversions between Windows-1252 bytes and Unicode, also used by tests.
std::u32string Windows1252ToUnicode(std::string_view bytes);
std::string UnicodeToWindows1252(std::u32string_view text);
