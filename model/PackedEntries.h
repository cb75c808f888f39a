#pragma once
// The packed entry lists of column Data (Formats, RemiseSpot,
// RemiseFinanciere): a little-endian 32-bit signed count N, then N entries
// back to back, with nothing before, between or after them.
//
// Rows may come from elsewhere than this program (another tool, a damaged
// file), so reading never trusts N: the reader takes entries while whole ones
// remain in the value, never reads past its end and never sizes anything by
// N. What a damaged value reads as is decided by each layout's decoder (the
// format lists in model/Format.h, the discount tiers in model/Remise.h).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/CByteArray.h"
#include "platform/CString.h"

// Reads a value front to back. Each Read either takes a whole field and
// moves on, or returns false and leaves the position where it was.
class CPackedReader {
 public:
  explicit CPackedReader(const CByteArray& bytes) : m_bytes(bytes) {}

  bool ReadInt32(std::int32_t& value);
  bool ReadFloat(float& value);  // IEEE-754 single precision, bit for bit
  // The bytes up to the next 0x00, which is skipped; false when the value
  // ends before a 0x00.
  bool ReadTerminated(CString& value);

  bool AtEnd() const { return m_at == m_bytes.size(); }
  size_t Remaining() const { return m_bytes.size() - m_at; }

 private:
  bool ReadUInt32(std::uint32_t& value);

  const CByteArray& m_bytes;
  size_t m_at = 0;
};

void AppendInt32(CByteArray& bytes, std::int32_t value);
void AppendFloat(CByteArray& bytes, float value);
// The string's bytes, then 0x00.
void AppendTerminated(CByteArray& bytes, const CString& value);

// How a stored value was read.
enum class CPackedReading {
  Exact,    // exactly the layout: N ≥ 0, N whole entries, nothing after them
  Damaged,  // anything else; the entries read are the whole ones before the damage
};

// Reads N and then entries, each with readEntry(reader, entry), which
// returns false for an entry cut short. N zero or negative reads as no
// entries; reading stops at the first entry cut short, keeping the whole ones
// before it; what follows the N-th entry is left unread. Never sized by N.
template <class TEntry, class TReadEntry>
CPackedReading UnpackEntries(const CByteArray& data, std::vector<TEntry>& entries, TReadEntry readEntry) {
  entries.clear();
  CPackedReader reader(data);
  std::int32_t count = 0;
  if (!reader.ReadInt32(count) || count < 0) return CPackedReading::Damaged;
  for (std::int32_t i = 0; i < count; ++i) {
    TEntry entry;
    if (!readEntry(reader, entry)) return CPackedReading::Damaged;
    entries.push_back(std::move(entry));
  }
  return reader.AtEnd() ? CPackedReading::Exact : CPackedReading::Damaged;
}

// N, then each entry as writeEntry(bytes, entry) appends it.
template <class TEntry, class TWriteEntry>
CByteArray PackEntries(const std::vector<TEntry>& entries, TWriteEntry writeEntry) {
  CByteArray data;
  AppendInt32(data, static_cast<std::int32_t>(entries.size()));
  for (const TEntry& entry : entries) writeEntry(data, entry);
  return data;
}
