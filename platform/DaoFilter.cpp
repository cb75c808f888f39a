/*
 * Turns a filter text into pairs of a column index and a typed value, so that its user needs none
 * of the original text. ParseDaoFilter drives CFilterLexer through name, '=' and literal for as
 * long as AND follows, then requires the end of the text. Every mismatch ends in Refuse, which
 * throws, so a partly read filter is never returned.
 */
#include "platform/DaoFilter.h"

#include <strings.h>

#include "platform/CDaoException.h"
#include "platform/COleDateTime.h"
#include "platform/TextScanner.h"

namespace {

// why has to be plain ASCII: Formatted takes %s arguments as Windows-1252 bytes, while literals in
// the sources are UTF-8.
[[noreturn]] void Refuse(const CString& filter, const char* why) {
  throw CDaoException("Kestrane", CString::Formatted("Filtre non reconnu (%s) : %s", why, filter.c_str()));
}

bool IsNameCharacter(char c) {
  return CTextScanner::IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The tokens of a filter, read with the shared scanner; blanks may stand
// between any two of them.
class CFilterLexer {
 public:
  explicit CFilterLexer(std::string_view text) : m_scanner(text) {}

  bool AtEnd() {
    m_scanner.SkipBlanks();
    return m_scanner.AtEnd();
  }
  bool Accept(char c) {
    m_scanner.SkipBlanks();
    return m_scanner.Accept(c);
  }
  // A column name, bare or in brackets.
  bool Identifier(std::string_view& name) {
    m_scanner.SkipBlanks();
    const bool bracket = m_scanner.Accept('[');
    const std::string_view rest = m_scanner.Rest();
    size_t length = 0;
    while (length < rest.size() && IsNameCharacter(rest[length])) ++length;
    if (length == 0) return false;
    name = rest.substr(0, length);
    m_scanner.Advance(length);
    // An opening bracket must be closed right after the name, so "[Nr Ville]" is refused at the
    // blank.
    return !bracket || m_scanner.Accept(']');
  }
  // A word such as AND, in any case, followed by a blank.
  bool Keyword(std::string_view word) {
    m_scanner.SkipBlanks();
    const std::string_view rest = m_scanner.Rest();
    if (rest.size() < word.size() || strncasecmp(rest.data(), word.data(), word.size()) != 0) return false;
    // Without this test "ANDROID" would read as AND followed by a name. The end of the text also
    // counts as a boundary; the missing column name is then refused on the next turn.
    if (rest.size() > word.size() && rest[word.size()] != ' ' && rest[word.size()] != '\t') return false;
    m_scanner.Advance(word.size());
    return true;
  }
  // An integer of at most 18 digits, optionally negative.
  bool Integer(std::int64_t& value) {
    m_scanner.SkipBlanks();
    // Reading goes through a copy, so a failed attempt leaves the scanner in front of the literal.
    // Eighteen digits always fit in 64 bits, and a nineteenth makes the number fail instead of
    // being cut off.
    CTextScanner probe = m_scanner;
    const bool negative = probe.Accept('-');
    std::int64_t magnitude = 0;
    if (probe.Digits(18, magnitude) == 0 || probe.NextIsDigit()) return false;
    value = negative ? -magnitude : magnitude;
    m_scanner = probe;
    return true;
  }
  // #mm/dd/yy# or #mm/dd/yyyy#, month first as the stores write them.
  bool Date(std::string& iso) {
    m_scanner.SkipBlanks();
    const std::string_view rest = m_scanner.Rest();
    if (rest.empty() || rest.front() != '#') return false;
    const size_t end = rest.find('#', 1);
    if (end == std::string_view::npos) return false;
    // This scanner sees only the text between the two '#', so its AtEnd means that nothing follows
    // the year.
    CTextScanner literal(rest.substr(1, end - 1));
    int month = 0, day = 0, year = 0;
    if (literal.Digits(2, month) == 0 || !literal.Accept('/')) return false;
    if (literal.Digits(2, day) == 0 || !literal.Accept('/')) return false;
    const int yearDigits = literal.Digits(4, year);
    if ((yearDigits != 2 && yearDigits != 4) || !literal.AtEnd()) return false;
    const COleDateTime date(FullYear(year, yearDigits), month, day);
    if (!date.IsValid()) return false;
    iso = date.ToIso();
    // end counts from the opening '#', so one more steps past the closing one: "#03/15/2035#" has
    // end 11 and advances 12.
    m_scanner.Advance(end + 1);
    return true;
  }

 private:
  CTextScanner m_scanner;
};

}  // namespace

CDaoFilter ParseDaoFilter(const CString& filter, const std::vector<std::string>& columns) {
  CDaoFilter result;
  result.m_terms.reserve(4);  // the longest key of the stores has four columns
  CFilterLexer lexer(filter.Ansi());
  do {
    std::string_view name;
    if (!lexer.Identifier(name)) Refuse(filter, "nom de colonne attendu");
    int column = -1;
    // The first matching column wins. Sizes are compared as well, since strncasecmp over the
    // name's length alone would let "Nr" match "NrVille".
    for (size_t i = 0; i < columns.size() && column < 0; ++i)
      if (columns[i].size() == name.size() && strncasecmp(columns[i].data(), name.data(), name.size()) == 0)
        column = static_cast<int>(i);
    if (column < 0) Refuse(filter, "colonne inconnue");
    if (!lexer.Accept('=')) Refuse(filter, "'=' attendu");
    // The reference holds only until the next emplace_back, so the term is filled within this
    // turn.
    CDaoFilterTerm& term = result.m_terms.emplace_back();
    term.m_column = column;
    std::int64_t integer = 0;
    std::string date;
    if (lexer.Date(date))
      term.m_value = std::move(date);
    else if (lexer.Integer(integer))
      term.m_value = integer;
    else
      Refuse(filter, "entier ou date attendu");
  } while (lexer.Keyword("AND"));
  // A condition joined by OR ends up here: Keyword does not match it, and the rest of the text is
  // still unread.
  if (!lexer.AtEnd()) Refuse(filter, "texte en trop");
  return result;
}

// Month first with a four-digit year is a form that CFilterLexer::Date reads back; the time of day
// is dropped.
CString DaoDateLiteral(const COleDateTime& date) { return date.Format("#%m/%d/%Y#"); }
