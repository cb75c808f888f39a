/*
 * Keeps parameters in parallel arrays, one slot each, in the shape libpq takes them, and reads
 * rows from the result that Deliver stores. The first Step without a result has the connection run
 * the statement; later ones only move down the rows already received. Execute drops the old result
 * and goes through RunWrite instead. Bindings survive Reset, so a statement can run again with
 * only some of them changed.
 */
#include "platform/PgStatement.h"

#include "platform/CDaoException.h"
#include "platform/PgConnection.h"
#include "platform/PgValues.h"

CPgStatement::CPgStatement(CPgConnection& connection, std::string name, int parameters)
    : m_connection(connection), m_name(std::move(name)), m_text(static_cast<size_t>(parameters)),
      m_values(static_cast<size_t>(parameters), nullptr), m_lengths(static_cast<size_t>(parameters), 0),
      m_formats(static_cast<size_t>(parameters), 0) {}

void CPgStatement::BindText(int index, std::string_view utf8) {
  const size_t i = Slot(index);
  m_text[i].assign(utf8);
  // Points into this object's own copy, so the caller's text may go away at once. m_text never
  // changes size after construction, which keeps the pointer good until the slot is bound again.
  m_values[i] = m_text[i].c_str();
  // The slot may have held a blob before: the format must go back to text.
  m_formats[i] = 0;
}

void CPgStatement::BindBlob(int index, const unsigned char* data, size_t size) {
  const size_t i = Slot(index);
  if (size > static_cast<size_t>(INT32_MAX)) throw CDaoException("Kestrane", "Valeur trop longue");
  static const char kEmpty = 0;
  // Only the address is kept: the caller's bytes must stay in place until the statement is sent.
  m_values[i] = size ? reinterpret_cast<const char*>(data) : &kEmpty;  // empty, not NULL
  m_lengths[i] = static_cast<int>(size);
  m_formats[i] = 1;
}

bool CPgStatement::Step() {
  if (!m_result) m_connection.RunForRows(*this);
  // Starts from -1, before the first row: two rows give true at 0 and 1, then false at 2.
  return ++m_row < PQntuples(m_result.get());
}

void CPgStatement::Execute() {
  Reset();
  m_connection.RunWrite(*this);
}

std::int64_t CPgStatement::ColumnInt64(int column) const {
  if (ColumnIsNull(column)) return 0;
  const std::optional<std::int64_t> value =
      IntegerValue(PQftype(m_result.get(), column), PQgetvalue(m_result.get(), m_row, column));
  if (!value) throw CDaoException("Kestrane", "Colonne non numérique");
  return *value;
}

std::string_view CPgStatement::ColumnText(int column) const {
  if (ColumnIsNull(column)) return {};
  const char* value = PQgetvalue(m_result.get(), m_row, column);
  const Oid type = PQftype(m_result.get(), column);
  if (IsTextType(type)) return {value, static_cast<size_t>(PQgetlength(m_result.get(), m_row, column))};
  // The view returned needs storage that outlives this call: it holds until the same column is
  // converted again or another result is delivered.
  std::string& formatted = m_formatted[static_cast<size_t>(column)];
  std::optional<std::string> dateTime = DateTimeText(type, value);
  // Whatever is neither text nor a date must be an integer type, or ColumnInt64 throws.
  formatted = dateTime ? std::move(*dateTime) : std::to_string(ColumnInt64(column));
  return formatted;
}

std::span<const unsigned char> CPgStatement::ColumnBlob(int column) const {
  if (ColumnIsNull(column)) return {};
  if (PQftype(m_result.get(), column) != kBytea) throw CDaoException("Kestrane", "Colonne non binaire");
  return {reinterpret_cast<const unsigned char*>(PQgetvalue(m_result.get(), m_row, column)),
          static_cast<size_t>(PQgetlength(m_result.get(), m_row, column))};
}

void CPgStatement::SendOn(CPgSession& session, CPgSession::COutcome outcome) {
  session.SendPrepared(m_name, static_cast<int>(m_values.size()), m_values.data(), m_lengths.data(), m_formats.data(),
                       outcome, this);
}

// The outcome of this statement, read at a sync point.
void CPgStatement::Deliver(CResult result) {
  m_result = std::move(result);
  m_formatted.assign(static_cast<size_t>(PQnfields(m_result.get())), std::string());
  m_row = -1;
}

size_t CPgStatement::Slot(int index) const {
  if (index < 1 || static_cast<size_t>(index) > m_values.size()) throw CDaoException("Kestrane", "Paramètre inconnu");
  return static_cast<size_t>(index - 1);
}
