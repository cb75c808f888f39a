#pragma once
// Filters such as "NrStation = 3 AND NrVille = 12 AND DateDebut = #03/15/2035#"
// are parsed, never pasted into SQL: each term names a bound column, '=' and a
// literal (an integer, or a date between '#' in month/day/year order), and terms
// are joined by AND. Anything else is refused with a CDaoException.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/CString.h"

class COleDateTime;

struct CDaoFilterTerm {
  int m_column = 0;                                 // index into the allowed columns
  std::variant<std::int64_t, std::string> m_value;  // integer, or ISO date text
};

struct CDaoFilter {
  std::vector<CDaoFilterTerm> m_terms;
};

// Parses filter against the column names (without brackets, matched without
// regard to case). Throws CDaoException on anything it does not understand.
CDaoFilter ParseDaoFilter(const CString& filter, const std::vector<std::string>& columns);

// The date literal of the filters: "#%m/%d/%Y#", four-digit year.
CString DaoDateLiteral(const COleDateTime& date);
