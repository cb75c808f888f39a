// Data values of tables RemiseSpot and RemiseFinanciere, whatever their
// bytes: the decoder must never read outside the value, and what it keeps
// must be exactly the whole tiers at the start of it.

#include <cstdlib>
#include <cstring>

#include "model/Remise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const CByteArray value(data, data + size);  // exactly sized: a read past it is caught
  std::vector<CPalier> paliers;
  const CPackedReading reading = UnpackPaliers(value, paliers);

  // Packed again, the tiers read are the bytes they came from, byte for byte
  // after the count; an exact value comes back whole.
  const CByteArray again = PackPaliers(paliers);
  if (reading == CPackedReading::Exact && again != value) std::abort();
  if (!paliers.empty() && (again.size() > value.size() || std::memcmp(again.data() + 4, value.data() + 4, again.size() - 4) != 0))
    std::abort();
  std::vector<CPalier> reread;
  if (UnpackPaliers(again, reread) != CPackedReading::Exact || PackPaliers(reread) != again) std::abort();
  return 0;
}
