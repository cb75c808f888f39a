#pragma once
// Reading the imported text files line by line, and the day lines of the
// transfer files, never beyond the text they are given.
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

#include "import/CellNumbers.h"
#include "import/TextEncoding.h"
#include "model/GrilleJour.h"
#include "platform/CFilePath.h"
#include "platform/CString.h"

class CLineReader {
 public:
  static constexpr size_t kMaxLineBytes = size_t{16} << 20;

  explicit CLineReader(size_t maxLineBytes = kMaxLineBytes) : m_maxLine(maxLineBytes) {}
  ~CLineReader();
  CLineReader(const CLineReader&) = delete;
  CLineReader& operator=(const CLineReader&) = delete;

  // Opens the file of that name; false when it cannot be opened or is a folder.
  // A file on disk is read through once for its encoding (memory stays that
  // of one block) when its encoding is first needed; a pipe, which cannot
  // be, is UTF-8 only when it begins with the byte-order mark.
  bool Open(const CFilePath& path);
  // The file another reader has open, from its start, whatever its name
  // holds by now: a file written anew meanwhile is another file.
  bool OpenAgain(const CLineReader& other);
  // The next line, valid until the next call. False at the end of the file,
  // and from a line longer than the limit on (TooLong() then tells).
  bool ReadLine(std::string_view& line);
  // Whether the line last read ended with a line end: only the last line of
  // a file may not.
  bool LineEnded() const { return m_lineEnded; }
  // Whether reading stopped at a line longer than the limit.
  bool TooLong() const { return m_tooLong; }
  // The number of the line last read, from 1, as a text editor shows it.
  int LineNumber() const { return m_lineNumber; }
  // How the file's bytes are characters. A byte-order mark at its start is
  // no part of its first line.
  TextEncoding Encoding() const;
  // The encoding to read these bytes of the file by. Bytes all in ASCII read
  // alike in both encodings, so they need no judging of the file: a file of
  // plain numbers (a converted global grid is tens of megabytes of them) is
  // never read through for its encoding.
  TextEncoding EncodingFor(std::string_view bytes) const;
  // Bytes of the file as text for a message, control characters as '?'.
  CString Text(std::string_view bytes) const;

 private:
  // Reads more of the file behind the unread part; false at its end.
  bool Fill();
  bool StopTooLong();
  bool OpenDescriptor(int fd);
  void JudgeEncoding() const;
  void SkipByteOrderMark();
  bool NextLine(std::string_view& line);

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
  int m_lineNumber = 0;
  // A file on disk is judged by its bytes, once, when first asked; anything
  // else only by its byte-order mark. Judging reads by position and leaves
  // the lines' reading where it is.
  bool m_judgedByBytes = false;
  mutable bool m_judged = false;
  mutable TextEncoding m_encoding = TextEncoding::Windows1252;
};

// The 48 values of a day line of a transfer file, cells separated by tabs,
// each read as ReadWholeCell reads it (kind: Unsigned for prices) and kept as
// the integer's bit pattern; slots without a value in the line are 0, cells
// after the 48th are not read. False when one of the 48 cells holds no such
// number, an empty one included: badCell then holds that cell. An empty line
// holds no cell.
// A global grid holds millions of values: the form every writer produces,
// plain digits ended by a tab or the line's end, is read in one pass.
bool ReadDayLine(std::string_view line, TextEncoding encoding, NumberKind kind, CGrilleJour& day,
                 std::string_view& badCell);
// The same for a line of in, each cell read by the encoding in gives for it.
bool ReadDayLine(std::string_view line, const CLineReader& in, NumberKind kind, CGrilleJour& day,
                 std::string_view& badCell);

// Whether a day line holds its 48 values: 47 tabs and something after the
// last. A line cut right after a tab, or earlier, does not.
bool HoldsWholeDay(std::string_view line);
