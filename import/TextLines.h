#pragma once
// Reading the imported text files: line by line, and numbers the way the C
// library's atoi and atof read them, but never beyond the text they are given.
//
// Files come from Windows: lines end with CR LF, a bare LF also ends a line,
// and a last line without an end is still a line. The line end is not part of
// the line.

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/CString.h"

class CLineReader {
 public:
  CLineReader() = default;
  ~CLineReader();
  CLineReader(const CLineReader&) = delete;
  CLineReader& operator=(const CLineReader&) = delete;

  // Opens the file named by path (Windows-1252, converted to the file system's UTF-8).
  bool Open(const CString& path);
  // The next line, valid until the next call; false at the end of the file.
  bool ReadLine(std::string_view& line);

 private:
  std::FILE* m_file = nullptr;
  char* m_buffer = nullptr;
  size_t m_capacity = 0;
};

// atoi: leading white space skipped, an optional sign, then digits up to the
// first other character; 0 without digits. A value beyond 32 bits saturates at
// INT32_MIN / INT32_MAX instead of being undefined.
std::int32_t AtoiText(std::string_view text);

// atof in the C locale (whatever the user's regional settings), as a
// single-precision coefficient; 0 when the text starts with no number.
float AtofText(std::string_view text);

// The text with every comma made a period, so "1,25" and "1.25" read alike.
std::string CommasToPeriods(std::string_view text);
