#pragma once
// The field exchange: one object walks a recordset's bound fields in order,
// either describing them (their column names), loading them from the current
// row or binding them to a row write, or turning them into a row image and
// back. The DFX_… functions, one per field type, are what a binding's
// DoFieldExchange calls.
//
// A row image is every field of a row, in exchange order, in a byte array
// that keeps each value exactly as the fields hold it: a type tag, then the
// value (integers as 8 bytes, little-endian; texts as UTF-8 and dates as ISO
// text, each after a 4-byte length; a date without a value as its tag
// alone; byte arrays after their 4-byte length). The journal of changes keeps
// the row a change replaced or removed as one.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CByteArray.h"
#include "platform/COleDateTime.h"
#include "platform/CString.h"

class CDbStatement;

class CDaoFieldExchange {
 public:
  enum Operation { describe, load, bindParams, pack, unpack };
  Operation m_nOperation = describe;

  // describe: the column names, without brackets, in exchange order.
  std::vector<std::string>* m_names = nullptr;
  // load: the row's statement; field k is read from column k (column 0 holds the row id).
  // bindParams: the write's statement; fields are bound to parameters 1, 2, …
  CDbStatement* m_stmt = nullptr;
  int m_column = 0;
  int m_param = 1;
  // bindParams: the field at m_skipIndex is not written (the database numbers it).
  int m_fieldIndex = 0;
  int m_skipIndex = -1;
  // bindParams: the texts of the dates bound, kept here for the write to run
  // on (an exchange outlives its write): no copy of them per row.
  COleDateTime::CIsoText m_dates[4];
  int m_datesUsed = 0;

  // pack: the image the fields are appended to; unpack: the image read, from
  // m_read on. An image that does not hold the binding's fields in its
  // order, or ends early, throws CDaoException.
  std::vector<unsigned char>* m_image = nullptr;
  size_t m_read = 0;

  // Returns true when the field at hand takes part in the operation.
  bool Next(const char* columnName);
};

void DFX_Long(CDaoFieldExchange* pFX, const char* column, std::int32_t& value);
void DFX_Short(CDaoFieldExchange* pFX, const char* column, std::int16_t& value);
void DFX_Text(CDaoFieldExchange* pFX, const char* column, CString& value, int preallocSize = 255);
void DFX_DateTime(CDaoFieldExchange* pFX, const char* column, COleDateTime& value);
void DFX_Binary(CDaoFieldExchange* pFX, const char* column, CByteArray& value, int preallocSize = 255);

// "[Villes]" -> "Villes": the names as the bindings write them, without brackets.
std::string StripBrackets(const std::string& name);
