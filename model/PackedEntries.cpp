/*
 * Moves integers, floats and strings to and from bytes, with both number types passing through one
 * 32-bit little-endian routine in each direction.
 */
#include "model/PackedEntries.h"

#include <algorithm>
#include <bit>

bool CPackedReader::ReadUInt32(std::uint32_t& value) {
  if (Remaining() < 4) return false;
  value = 0;
  // Lowest byte first, whatever the machine's order: 01 02 00 00 gives 1 + 2 * 256 = 513.
  for (size_t b = 0; b < 4; ++b) value |= std::uint32_t{m_bytes[m_at + b]} << (8 * b);
  m_at += 4;
  return true;
}

bool CPackedReader::ReadInt32(std::int32_t& value) {
  std::uint32_t bits = 0;
  if (!ReadUInt32(bits)) return false;
  value = static_cast<std::int32_t>(bits);
  return true;
}

bool CPackedReader::ReadFloat(float& value) {
  std::uint32_t bits = 0;
  if (!ReadUInt32(bits)) return false;
  value = std::bit_cast<float>(bits);
  return true;
}

bool CPackedReader::ReadTerminated(CString& value) {
  const auto begin = m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at);
  const auto nul = std::find(begin, m_bytes.end(), 0);
  if (nul == m_bytes.end()) return false;
  // A 0x00 was found, so begin points at a real byte and may be dereferenced, even when the string
  // is empty.
  value = CString::FromAnsi(std::string_view(reinterpret_cast<const char*>(&*begin), static_cast<size_t>(nul - begin)));
  m_at += static_cast<size_t>(nul - begin) + 1;
  return true;
}

void AppendInt32(CByteArray& bytes, std::int32_t value) {
  // As unsigned, a negative value keeps its two's complement bits: -2 is appended as FE FF FF FF.
  const auto bits = static_cast<std::uint32_t>(value);
  for (size_t b = 0; b < 4; ++b) bytes.push_back(static_cast<unsigned char>(bits >> (8 * b)));
}

void AppendFloat(CByteArray& bytes, float value) { AppendInt32(bytes, std::bit_cast<std::int32_t>(value)); }

void AppendTerminated(CByteArray& bytes, const CString& value) {
  bytes.insert(bytes.end(), value.Ansi().begin(), value.Ansi().end());
  bytes.push_back(0);
}
