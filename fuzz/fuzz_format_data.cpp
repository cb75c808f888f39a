// Data values of table Formats, whatever their bytes: the decoder must never
// read outside the value, and what it keeps must be exactly the whole entries
// at the start of it.

#include <cstdlib>
#include <cstring>

#include "model/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const CByteArray value(data, data + size);  // exactly sized: a read past it is caught
  std::vector<CFormat> formats;
  const CPackedReading reading = UnpackFormats(value, formats);

  // Packed again, the entries read are the bytes they came from, byte for
  // byte after the count; an exact value comes back whole.
  const CByteArray again = PackFormats(formats);
  if (reading == CPackedReading::Exact && again != value) std::abort();
  if (!formats.empty() && (again.size() > value.size() || std::memcmp(again.data() + 4, value.data() + 4, again.size() - 4) != 0))
    std::abort();
  // And what was written reads back the same.
  std::vector<CFormat> reread;
  if (UnpackFormats(again, reread) != CPackedReading::Exact || PackFormats(reread) != again) std::abort();
  return 0;
}
