#pragma once
// The week grid shared by tariff and GRP periods: 7 day rows, Monday first, of
// 48 half-hour slots. Slot s starts 30 × s minutes after 05:00 on a clock that
// runs past midnight (slot 38 is 24:00, slot 47 is 28:30 = 04:30 next morning),
// so the small hours belong to the broadcast day that began the evening before.
//
// Stored form: the 7 × 48 values back to back, Monday slot 0 first, each value
// little-endian (4 bytes per slot for tariffs: 1344 bytes; 2 for GRP: 672).

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/CByteArray.h"

inline constexpr int kDays = 7;
inline constexpr int kSlots = 48;
// The days of a week grid, Monday first, as every screen, table and page names them.
inline constexpr const char* kDayNames[kDays] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};

template <class TValue>
class CGrilleJourT {
 public:
  virtual ~CGrilleJourT() = default;
  TValue& operator[](int slot) { return m_values[static_cast<size_t>(slot)]; }
  const TValue& operator[](int slot) const { return m_values[static_cast<size_t>(slot)]; }
  int GetSize() const { return kSlots; }
  const TValue* data() const { return m_values.data(); }
  TValue* data() { return m_values.data(); }
  void Clear() { m_values.fill(0); }
  bool operator==(const CGrilleJourT&) const = default;

 private:
  std::array<TValue, kSlots> m_values{};
};

// A day row of a tariff period: prices in hundredths of the currency unit.
using CGrilleJour = CGrilleJourT<std::uint32_t>;

template <class TValue>
using CSemaine = std::array<CGrilleJourT<TValue>, kDays>;

// Writes the grid in its stored form, exactly 7 × 48 × sizeof(TValue) bytes,
// into bytes (whose storage an import reuses from one period to the next).
// On a little-endian machine a day row in memory already is its stored form.
template <class TValue>
void PackWeek(const CSemaine<TValue>& week, CByteArray& bytes) {
  constexpr size_t kDayBytes = kSlots * sizeof(TValue);
  bytes.resize(kDays * kDayBytes);
  unsigned char* out = bytes.data();
  for (const auto& day : week) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, day.data(), kDayBytes);
      out += kDayBytes;
    } else {
      for (int s = 0; s < kSlots; ++s)
        for (size_t b = 0; b < sizeof(TValue); ++b) *out++ = static_cast<unsigned char>(day[s] >> (8 * b));
    }
  }
}

template <class TValue>
CByteArray PackWeek(const CSemaine<TValue>& week) {
  CByteArray bytes;
  PackWeek(week, bytes);
  return bytes;
}

// Reads a stored grid. Bytes after the grid are ignored; a shorter value reads
// its missing slots as 0.
template <class TValue>
void UnpackWeek(const CByteArray& bytes, CSemaine<TValue>& week) {
  size_t offset = 0;
  for (auto& day : week) {
    for (int s = 0; s < kSlots; ++s, offset += sizeof(TValue)) {
      TValue v = 0;
      if (offset + sizeof(TValue) <= bytes.size())
        for (size_t b = 0; b < sizeof(TValue); ++b) v = static_cast<TValue>(v | (TValue(bytes[offset + b]) << (8 * b)));
      day[s] = v;
    }
  }
}
