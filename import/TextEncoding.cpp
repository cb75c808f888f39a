#include "import/TextEncoding.h"

#include <cstdint>
#include <cstring>

bool IsAscii(std::string_view bytes) {
  size_t i = 0;
  for (std::uint64_t eight; i + 8 <= bytes.size(); i += 8) {
    std::memcpy(&eight, bytes.data() + i, sizeof eight);
    if (eight & 0x8080808080808080ULL) return false;
  }
  for (; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  return true;
}

void CUtf8Check::Add(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size() && m_valid; ++i) {
    // Between characters, eight ASCII bytes at a time: an imported file is
    // mostly digits and tabs.
    if (m_pending == 0) {
      while (i + 8 <= bytes.size()) {
        std::uint64_t eight;
        std::memcpy(&eight, bytes.data() + i, sizeof eight);
        if (eight & 0x8080808080808080ULL) break;
        i += 8;
      }
      if (i >= bytes.size()) break;
    }
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (m_pending > 0) {
      if (b < m_lowest || b > m_highest) {
        m_valid = false;
        break;
      }
      --m_pending;
      m_lowest = 0x80, m_highest = 0xBF;
      continue;
    }
    if (b < 0x80) continue;
    m_nonAscii = true;
    m_lowest = 0x80, m_highest = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      m_pending = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      m_pending = 2;
      if (b == 0xE0) m_lowest = 0xA0;   // no overlong three-byte form
      if (b == 0xED) m_highest = 0x9F;  // no surrogate
    } else if (b >= 0xF0 && b <= 0xF4) {
      m_pending = 3;
      if (b == 0xF0) m_lowest = 0x90;   // no overlong four-byte form
      if (b == 0xF4) m_highest = 0x8F;  // nothing beyond U+10FFFF
    } else {
      m_valid = false;  // a continuation byte alone, C0, C1, F5 to FF
    }
  }
}
