#pragma once
// A prepared statement of the server engine: its parameters kept in libpq's
// form until it runs, its rows read in the server's binary form
// (PgValues.h). It runs through its connection (PgConnection.h), which
// opens the transaction it runs in and decides whether a write's outcome may
// wait. For the server engine's units (Pg*.cpp) only.

#include <string>
#include <vector>

#include "platform/DbConnection.h"
#include "platform/PgSession.h"

class CPgConnection;

class CPgStatement final : public CDbStatement, private CPgReceiver {
 public:
  // name: the statement's server-side name (CPgSession::PreparedName).
  CPgStatement(CPgConnection& connection, std::string name, int parameters);

  void BindInt64(int index, std::int64_t value) override { BindText(index, std::to_string(value)); }
  void BindText(int index, std::string_view utf8) override;
  void BindBlob(int index, const unsigned char* data, size_t size) override;
  void BindNull(int index) override { m_values[Slot(index)] = nullptr; }

  bool Step() override;
  void Execute() override;
  void Reset() override {
    m_result.reset();
    m_row = -1;
  }
  std::int64_t ColumnInt64(int column) const override;
  bool ColumnIsNull(int column) const override { return PQgetisnull(m_result.get(), m_row, column) != 0; }
  std::string_view ColumnText(int column) const override;
  std::span<const unsigned char> ColumnBlob(int column) const override;

  // Sends the statement with its parameters on the session; its rows, when
  // outcome says so, come back to it at the session's next sync point.
  void SendOn(CPgSession& session, CPgSession::COutcome outcome);

 private:
  void Deliver(CResult result) override;
  size_t Slot(int index) const;

  CPgConnection& m_connection;
  std::string m_name;
  std::vector<std::string> m_text;
  std::vector<const char*> m_values;
  std::vector<int> m_lengths, m_formats;
  CResult m_result;
  int m_row = -1;
  mutable std::vector<std::string> m_formatted;  // columns converted to text, per column of the row
};
