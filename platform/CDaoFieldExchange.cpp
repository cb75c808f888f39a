/*
 * Moves a binding's fields to or from a column list, a statement or a row image, as the exchange's
 * operation says. Each DFX function first asks Next, which keeps the counters and tells whether
 * the field takes part, then branches on the operation, with bindParams as the last case. An image
 * holds no column names, so packing and unpacking must visit the fields in the same order; the
 * tags catch a mismatch of type, not two swapped fields of one type.
 */
#include "platform/CDaoFieldExchange.h"

#include <iterator>

#include "platform/CDaoException.h"
#include "platform/DbConnection.h"

std::string StripBrackets(const std::string& name) {
  // The size test comes first because front() and back() are undefined on an empty name.
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') return name.substr(1, name.size() - 2);
  return name;
}

bool CDaoFieldExchange::Next(const char* columnName) {
  switch (m_nOperation) {
    case describe:
      m_names->push_back(StripBrackets(columnName));
      return false;
    case load:
      // Counted up before the read: from 0, the first field takes column 1, past the row id.
      ++m_column;
      return true;
    case bindParams:
      // The index advances for the skipped field too, but m_param does not. With m_skipIndex 1,
      // fields 0, 1 and 2 get parameter 1, none and parameter 2; with -1 no field is skipped.
      return m_fieldIndex++ != m_skipIndex;
    case pack:
    case unpack:
      return true;
  }
  return false;
}

namespace {

// The tags of a row image's values.
enum CImageTag : unsigned char { kInteger = 1, kText = 2, kDate = 3, kNoDate = 4, kBytes = 5 };

[[noreturn]] void BadImage() { throw CDaoException("Kestrane", "Image de ligne incorrecte"); }

void PutUnsigned(std::vector<unsigned char>& image, std::uint64_t value, int bytes) {
  // Lowest byte first: 258 in 4 bytes becomes 2, 1, 0, 0.
  for (int i = 0; i < bytes; ++i) image.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutBytes(std::vector<unsigned char>& image, CImageTag tag, const void* data, size_t size) {
  // The length prefix has 4 bytes; a larger size would be cut and the image could not be read
  // back.
  if (size > UINT32_MAX) BadImage();
  image.push_back(tag);
  PutUnsigned(image, size, 4);
  const auto* bytes = static_cast<const unsigned char*>(data);
  image.insert(image.end(), bytes, bytes + size);
}

// Both integer widths are stored sign-extended to 64 bits: -1 becomes eight bytes of 0xFF, and
// TakeInteger's cast restores the sign.
void PutInteger(CDaoFieldExchange* pFX, std::int64_t value) {
  pFX->m_image->push_back(kInteger);
  PutUnsigned(*pFX->m_image, static_cast<std::uint64_t>(value), 8);
}

// The tag at the read position, which is passed.
CImageTag TakeTag(CDaoFieldExchange* pFX) {
  if (pFX->m_read >= pFX->m_image->size()) BadImage();
  return static_cast<CImageTag>((*pFX->m_image)[pFX->m_read++]);
}

std::uint64_t TakeUnsigned(CDaoFieldExchange* pFX, int bytes) {
  // Compares with what is left. Each take checks before it advances, so m_read never passes the
  // end and the subtraction cannot wrap.
  if (pFX->m_image->size() - pFX->m_read < static_cast<size_t>(bytes)) BadImage();
  std::uint64_t value = 0;
  // Widened to 64 bits before the shift, which reaches 56 for the eighth byte.
  for (int i = 0; i < bytes; ++i) value |= std::uint64_t{(*pFX->m_image)[pFX->m_read++]} << (8 * i);
  return value;
}

std::int64_t TakeInteger(CDaoFieldExchange* pFX) {
  if (TakeTag(pFX) != kInteger) BadImage();
  return static_cast<std::int64_t>(TakeUnsigned(pFX, 8));
}

// The bytes of a length-prefixed value whose tag was taken.
std::string_view TakeSized(CDaoFieldExchange* pFX) {
  const std::uint64_t size = TakeUnsigned(pFX, 4);
  if (pFX->m_image->size() - pFX->m_read < size) BadImage();
  // The view points into the image, so callers copy from it while the image is unchanged.
  const std::string_view bytes(reinterpret_cast<const char*>(pFX->m_image->data() + pFX->m_read), size);
  pFX->m_read += size;
  return bytes;
}

}  // namespace

void DFX_Long(CDaoFieldExchange* pFX, const char* column, std::int32_t& value) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::pack)
    PutInteger(pFX, value);
  else if (pFX->m_nOperation == CDaoFieldExchange::unpack)
    value = static_cast<std::int32_t>(TakeInteger(pFX));
  else if (pFX->m_nOperation == CDaoFieldExchange::load)
    value = static_cast<std::int32_t>(pFX->m_stmt->ColumnInt64(pFX->m_column));
  else
    pFX->m_stmt->BindInt64(pFX->m_param++, value);
}

// Shares DFX_Long's tag and 8-byte form, so an image does not tell the two field types apart.
void DFX_Short(CDaoFieldExchange* pFX, const char* column, std::int16_t& value) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::pack)
    PutInteger(pFX, value);
  else if (pFX->m_nOperation == CDaoFieldExchange::unpack)
    value = static_cast<std::int16_t>(TakeInteger(pFX));
  else if (pFX->m_nOperation == CDaoFieldExchange::load)
    value = static_cast<std::int16_t>(pFX->m_stmt->ColumnInt64(pFX->m_column));
  else
    pFX->m_stmt->BindInt64(pFX->m_param++, value);
}

// Text is UTF-8 in the database and Windows-1252 in the fields.
void DFX_Text(CDaoFieldExchange* pFX, const char* column, CString& value, int /*preallocSize*/) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::pack) {
    const std::string utf8 = value.ToUtf8();
    PutBytes(*pFX->m_image, kText, utf8.data(), utf8.size());
  } else if (pFX->m_nOperation == CDaoFieldExchange::unpack) {
    if (TakeTag(pFX) != kText) BadImage();
    value = CString::FromUtf8(TakeSized(pFX));
  } else if (pFX->m_nOperation == CDaoFieldExchange::load)
    value = CString::FromUtf8(pFX->m_stmt->ColumnText(pFX->m_column));
  else
    pFX->m_stmt->BindText(pFX->m_param++, value.ToUtf8());
}

// Dates are ISO text; a NULL reads as a date whose status is null, and a date
// that is not valid is written as NULL.
void DFX_DateTime(CDaoFieldExchange* pFX, const char* column, COleDateTime& value) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::pack) {
    if (value.IsValid()) {
      const std::string iso = value.ToIso();
      PutBytes(*pFX->m_image, kDate, iso.data(), iso.size());
    } else {
      pFX->m_image->push_back(kNoDate);
    }
  } else if (pFX->m_nOperation == CDaoFieldExchange::unpack) {
    const CImageTag tag = TakeTag(pFX);
    if (tag == kNoDate) {
      // A fresh value replaces the previous row's date before the status is set.
      value = COleDateTime();
      value.SetStatus(COleDateTime::null);
    } else if (tag == kDate) {
      value = COleDateTime::FromIso(TakeSized(pFX));
    } else {
      BadImage();
    }
  } else if (pFX->m_nOperation == CDaoFieldExchange::load) {
    if (pFX->m_stmt->ColumnIsNull(pFX->m_column)) {
      value = COleDateTime();
      value.SetStatus(COleDateTime::null);
    } else {
      value = COleDateTime::FromIso(pFX->m_stmt->ColumnText(pFX->m_column));
    }
  } else if (value.IsValid()) {
    // The exchange has four date buffers, which BindTextKept uses in place. A fifth valid date
    // goes through a local buffer that ends with this call, hence BindText; dates without a value
    // use no buffer.
    const int kept = static_cast<int>(std::size(pFX->m_dates));
    COleDateTime::CIsoText copied;
    if (pFX->m_datesUsed < kept)
      pFX->m_stmt->BindTextKept(pFX->m_param++, value.ToIso(pFX->m_dates[pFX->m_datesUsed++]));
    else
      pFX->m_stmt->BindText(pFX->m_param++, value.ToIso(copied));
  } else {
    // The parameter is used up even without a value; otherwise the next fields would bind one
    // place too early.
    pFX->m_stmt->BindNull(pFX->m_param++);
  }
}

void DFX_Binary(CDaoFieldExchange* pFX, const char* column, CByteArray& value, int /*preallocSize*/) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::pack) {
    PutBytes(*pFX->m_image, kBytes, value.data(), value.size());
  } else if (pFX->m_nOperation == CDaoFieldExchange::unpack) {
    if (TakeTag(pFX) != kBytes) BadImage();
    const std::string_view bytes = TakeSized(pFX);
    value.assign(bytes.begin(), bytes.end());
  } else if (pFX->m_nOperation == CDaoFieldExchange::load) {
    const auto bytes = pFX->m_stmt->ColumnBlob(pFX->m_column);
    // The field takes its own copy, so it stays valid when the statement steps on or is reset.
    value.assign(bytes.begin(), bytes.end());
  } else {
    // The field outlives the write's step (Update resets it at once): no copy.
    pFX->m_stmt->BindBlob(pFX->m_param++, value.data(), value.size());
  }
}
