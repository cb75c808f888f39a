#include "platform/DaoFilter.h"

#include <cctype>
#include <strings.h>

#include "platform/CDao.h"
#include "platform/COleDateTime.h"

namespace {

[[noreturn]] void Refuse(const CString& filter, const char* why) {
  throw CDaoException("Kestrane", CString::Formatted("Filtre non reconnu (%s) : %s", why, filter.c_str()));
}

struct Lexer {
  const std::string& s;
  size_t pos = 0;

  void SkipBlanks() {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos >= s.size();
  }
  // A column name, bare or in brackets.
  bool Identifier(std::string& out) {
    SkipBlanks();
    const bool bracket = pos < s.size() && s[pos] == '[';
    if (bracket) ++pos;
    const size_t start = pos;
    while (pos < s.size() && (std::isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_')) ++pos;
    if (pos == start) return false;
    out = s.substr(start, pos - start);
    if (bracket) {
      if (pos >= s.size() || s[pos] != ']') return false;
      ++pos;
    }
    return true;
  }
  bool Accept(char c) {
    SkipBlanks();
    if (pos < s.size() && s[pos] == c) { ++pos; return true; }
    return false;
  }
  bool Keyword(const char* word) {
    SkipBlanks();
    const size_t n = std::char_traits<char>::length(word);
    if (s.size() - pos < n || strncasecmp(s.c_str() + pos, word, n) != 0) return false;
    if (pos + n < s.size() && s[pos + n] != ' ' && s[pos + n] != '\t') return false;
    pos += n;
    return true;
  }
  bool Integer(std::int64_t& out) {
    SkipBlanks();
    size_t p = pos;
    const bool negative = p < s.size() && s[p] == '-';
    if (negative) ++p;
    const size_t digits = p;
    std::int64_t v = 0;
    while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p])) && p - digits < 18) v = v * 10 + (s[p++] - '0');
    if (p == digits || (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p])))) return false;
    out = negative ? -v : v;
    pos = p;
    return true;
  }
  // #mm/dd/yy# or #mm/dd/yyyy#, month first as the engine's literals are.
  bool Date(std::string& iso) {
    SkipBlanks();
    if (pos >= s.size() || s[pos] != '#') return false;
    const size_t end = s.find('#', pos + 1);
    if (end == std::string::npos) return false;
    int month = 0, day = 0, year = 0, yearDigits = 0;
    size_t p = pos + 1;
    auto number = [&](int maxDigits, int& v) {
      int n = 0;
      v = 0;
      while (p < end && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[p]))) v = v * 10 + (s[p++] - '0'), ++n;
      return n;
    };
    if (number(2, month) == 0 || p >= end || s[p++] != '/') return false;
    if (number(2, day) == 0 || p >= end || s[p++] != '/') return false;
    yearDigits = number(4, year);
    if ((yearDigits != 2 && yearDigits != 4) || p != end) return false;
    // A two-digit year falls in 1930..2029, the engine's own window.
    if (yearDigits == 2) year += year < 30 ? 2000 : 1900;
    COleDateTime d(year, month, day);
    if (!d.IsValid()) return false;
    iso = d.ToIso();
    pos = end + 1;
    return true;
  }
};

}  // namespace

DaoFilter ParseDaoFilter(const CString& filter, const std::vector<std::string>& columns) {
  DaoFilter result;
  Lexer lex{filter.Ansi()};
  do {
    std::string name;
    if (!lex.Identifier(name)) Refuse(filter, "nom de colonne attendu");
    int column = -1;
    for (size_t i = 0; i < columns.size(); ++i)
      if (strcasecmp(columns[i].c_str(), name.c_str()) == 0) column = static_cast<int>(i);
    if (column < 0) Refuse(filter, "colonne inconnue");
    if (!lex.Accept('=')) Refuse(filter, "'=' attendu");
    DaoFilterTerm term;
    term.column = column;
    std::int64_t integer = 0;
    std::string date;
    if (lex.Date(date))
      term.value = date;
    else if (lex.Integer(integer))
      term.value = integer;
    else
      Refuse(filter, "entier ou date attendu");
    result.terms.push_back(std::move(term));
  } while (lex.Keyword("AND"));
  if (!lex.AtEnd()) Refuse(filter, "texte en trop");
  return result;
}

CString DaoDateLiteral(const COleDateTime& date) { return date.Format("#%m/%d/%Y#"); }
