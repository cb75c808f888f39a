// Stored week grids (Tarifs and Grp [Binary]) of any length and content:
// reading never goes outside the value, writing back always gives exactly the
// stored size, and a grid read from a complete value writes back its first
// 7 × 48 values byte for byte.

#include <cstdlib>
#include <cstring>

#include "model/GrilleJour.h"

namespace {

template <class TValue>
void RoundTrip(const CByteArray& bytes) {
  CSemaine<TValue> week;
  UnpackWeek(bytes, week);
  const CByteArray packed = PackWeek(week);
  constexpr size_t kSize = kDays * kSlots * sizeof(TValue);
  if (packed.size() != kSize) std::abort();
  // Whole values only: a value cut short at the end reads as 0.
  const size_t compared = (bytes.size() < kSize ? bytes.size() : kSize) / sizeof(TValue) * sizeof(TValue);
  if (compared && std::memcmp(packed.data(), bytes.data(), compared) != 0) std::abort();
  for (size_t i = compared; i < kSize; ++i)
    if (packed[i] != 0) std::abort();  // missing slots read as 0
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const CByteArray bytes(data, data + size);
  RoundTrip<std::uint32_t>(bytes);
  RoundTrip<std::uint16_t>(bytes);
  return 0;
}
