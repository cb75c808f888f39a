// The Windows-1252 conversions at the database and window edges, whatever the
// bytes: every code-page string survives a trip through UTF-8 and through
// QString unchanged, and any UTF-8 (valid or not) reads as some code-page
// string that is then stable.

#include <QString>
#include <cstdlib>
#include <string_view>

#include "platform/CString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CString ansi = CString::FromAnsi(bytes);
  if (CString::FromUtf8(ansi.ToUtf8()) != ansi) std::abort();
  if (CString::FromQString(ansi.ToQString()) != ansi) std::abort();
  const CString fromUtf8 = CString::FromUtf8(bytes);
  if (CString::FromUtf8(fromUtf8.ToUtf8()) != fromUtf8) std::abort();
  return 0;
}
