#pragma once
// Reading the imported text files: line by line, and numbers the way the C
// library's atoi and atof read them, but never beyond the text they are given.
//
// The files our users receive end their lines with CR LF; a bare LF also
// ends a line, and a last line without an end is still a line. The line end
// is not part of the line.

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/GrilleJour.h"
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
  // Reads more of the file behind the unread part; false at its end.
  bool Fill();

  // The file is read in large blocks and lines are handed out where they
  // lie: a global transfer file is tens of megabytes of short lines. A small
  // file (a GRP file, a tariff file: they come by thousands) is read in a
  // block of its own size, so that it costs no more than its bytes.
  int m_fd = -1;
  bool m_atEnd = false;  // a read found the end: no other is tried
  size_t m_blockSize = 0;
  std::vector<char> m_buffer;
  size_t m_next = 0;  // start of the unread part of m_buffer
  size_t m_end = 0;   // end of the data in m_buffer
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

// The 48 values of a day line of a transfer file: each value starts at the
// beginning of the line or after a tab and is read as AtoiText reads it (so an
// empty cell reads the next value), kept as the integer's bit pattern; slots
// without a value in the line are 0, values after the 48th are ignored.
// A global grid holds millions of values: the form every writer produces,
// plain digits ended by a tab or the line's end, is read in one pass.
void ReadDayLine(std::string_view line, CGrilleJour& day);
