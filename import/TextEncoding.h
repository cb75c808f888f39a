#pragma once
// How an imported file's bytes are characters. Most files our users receive
// are in Windows-1252; newer spreadsheets save UTF-8, often with a byte-order
// mark. A file that is valid UTF-8 and holds characters beyond ASCII is
// UTF-8; any other is Windows-1252 (the two agree on ASCII).

#include <cstddef>
#include <string_view>

enum class TextEncoding { Windows1252, Utf8 };

// The bytes UTF-8 begins a file with to say what it is: EF BB BF.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether every byte is ASCII: such bytes are the same characters in both encodings.
bool IsAscii(std::string_view bytes);

// Checks a file's bytes for UTF-8 piece by piece, as they are read: a
// character cut between two pieces is completed by the next.
class CUtf8Check {
 public:
  void Add(std::string_view bytes);
  // After the last piece: whether every byte so far belongs to a whole,
  // well-formed UTF-8 character (no overlong form, no surrogate, nothing
  // beyond U+10FFFF).
  bool Valid() const { return m_valid && m_pending == 0; }
  bool SawNonAscii() const { return m_nonAscii; }
  // Whether a byte already read is no UTF-8, whatever may follow.
  bool Broken() const { return !m_valid; }

 private:
  bool m_valid = true;
  bool m_nonAscii = false;
  int m_pending = 0;            // continuation bytes the current character still needs
  unsigned char m_lowest = 0;   // the range the next continuation byte must fall in
  unsigned char m_highest = 0;  // (narrower than 80..BF right after some lead bytes)
};
