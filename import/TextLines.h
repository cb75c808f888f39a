#pragma once
// Reading the imported text files: line by line, and numbers the way the C
// library's atoi and atof read them, but never beyond the text they are given.
//
// The files our users receive end their lines with CR LF; a bare LF also
// ends a line, and a last line without an end is still a line. The line end
// is not part of the line, but the reader tells whether a line had one: a
// copy cut short ends in the middle of a line, without it.
//
// No valid file has a line anywhere near 16 MiB (a day line is under 600
// bytes, a CSV line far shorter): a longer line means the file is something
// else (a device, a binary file), and reading stops there instead of holding
// all of it in memory.

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/GrilleJour.h"
#include "platform/CFilePath.h"

class CLineReader {
 public:
  static constexpr size_t kMaxLineBytes = size_t{16} << 20;

  explicit CLineReader(size_t maxLineBytes = kMaxLineBytes) : m_maxLine(maxLineBytes) {}
  ~CLineReader();
  CLineReader(const CLineReader&) = delete;
  CLineReader& operator=(const CLineReader&) = delete;

  // Opens the file of that name; false when it cannot be opened or is a folder.
  bool Open(const CFilePath& path);
  // The next line, valid until the next call. False at the end of the file,
  // and from a line longer than the limit on (TooLong() then tells).
  bool ReadLine(std::string_view& line);
  // Whether the line last read ended with a line end: only the last line of
  // a file may not.
  bool LineEnded() const { return m_lineEnded; }
  // Whether reading stopped at a line longer than the limit.
  bool TooLong() const { return m_tooLong; }

 private:
  // Reads more of the file behind the unread part; false at its end.
  bool Fill();
  bool StopTooLong();

  // The file is read in large blocks and lines are handed out where they
  // lie: a global transfer file is tens of megabytes of short lines. A small
  // file (a GRP file, a tariff file: they come by thousands) is read in a
  // block of its own size, so that it costs no more than its bytes.
  size_t m_maxLine;
  int m_fd = -1;
  bool m_atEnd = false;  // a read found the end: no other is tried
  bool m_lineEnded = false;
  bool m_tooLong = false;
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

// Whether a day line holds its 48 values: 47 tabs and something after the
// last. A line cut right after a tab, or earlier, does not.
bool HoldsWholeDay(std::string_view line);
