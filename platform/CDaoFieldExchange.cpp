#include "platform/CDaoFieldExchange.h"

#include <iterator>

#include "platform/DbConnection.h"

std::string StripBrackets(const std::string& name) {
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') return name.substr(1, name.size() - 2);
  return name;
}

bool CDaoFieldExchange::Next(const char* columnName) {
  switch (m_nOperation) {
    case describe:
      m_names->push_back(StripBrackets(columnName));
      return false;
    case load:
      ++m_column;
      return true;
    case bindParams:
      return m_fieldIndex++ != m_skipIndex;
  }
  return false;
}

void DFX_Long(CDaoFieldExchange* pFX, const char* column, std::int32_t& value) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::load)
    value = static_cast<std::int32_t>(pFX->m_stmt->ColumnInt64(pFX->m_column));
  else
    pFX->m_stmt->BindInt64(pFX->m_param++, value);
}

void DFX_Short(CDaoFieldExchange* pFX, const char* column, std::int16_t& value) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::load)
    value = static_cast<std::int16_t>(pFX->m_stmt->ColumnInt64(pFX->m_column));
  else
    pFX->m_stmt->BindInt64(pFX->m_param++, value);
}

// Text is UTF-8 in the database and Windows-1252 in the fields.
void DFX_Text(CDaoFieldExchange* pFX, const char* column, CString& value, int /*preallocSize*/) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::load)
    value = CString::FromUtf8(pFX->m_stmt->ColumnText(pFX->m_column));
  else
    pFX->m_stmt->BindText(pFX->m_param++, value.ToUtf8());
}

// Dates are ISO text; a NULL reads as a date whose status is null, and a date
// that is not valid is written as NULL.
void DFX_DateTime(CDaoFieldExchange* pFX, const char* column, COleDateTime& value) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::load) {
    if (pFX->m_stmt->ColumnIsNull(pFX->m_column)) {
      value = COleDateTime();
      value.SetStatus(COleDateTime::null);
    } else {
      value = COleDateTime::FromIso(pFX->m_stmt->ColumnText(pFX->m_column));
    }
  } else if (value.IsValid()) {
    const int kept = static_cast<int>(std::size(pFX->m_dates));
    COleDateTime::CIsoText copied;
    if (pFX->m_datesUsed < kept)
      pFX->m_stmt->BindTextKept(pFX->m_param++, value.ToIso(pFX->m_dates[pFX->m_datesUsed++]));
    else
      pFX->m_stmt->BindText(pFX->m_param++, value.ToIso(copied));
  } else {
    pFX->m_stmt->BindNull(pFX->m_param++);
  }
}

void DFX_Binary(CDaoFieldExchange* pFX, const char* column, CByteArray& value, int /*preallocSize*/) {
  if (!pFX->Next(column)) return;
  if (pFX->m_nOperation == CDaoFieldExchange::load) {
    const auto bytes = pFX->m_stmt->ColumnBlob(pFX->m_column);
    value.assign(bytes.begin(), bytes.end());
  } else {
    // The field outlives the write's step (Update resets it at once): no copy.
    pFX->m_stmt->BindBlob(pFX->m_param++, value.data(), value.size());
  }
}
