#pragma once
// How the server tells listeners which tables changed (DbChangeWatch.h): for
// PgConnection.cpp, which sends a notice with each transaction that changes
// rows, and PgNotifications.cpp, which listens. Nothing else includes this.
//
// A notice goes on one channel, its payload the name of the table as the
// program names it ("Villes"). It is sent inside the transaction of the
// change itself, so the server delivers it when that transaction commits,
// after the change is visible to everyone, and never when it rolls back.
// The server would fold the same notice sent twice in one transaction into
// one; the connection sends it once per table and transaction all the same,
// rather than once per row written.

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kChangeChannel = "kestrane";

// NOTIFY kestrane, 'Villes'
std::string ChangeNoticeStatement(std::string_view table);

// The tables the open transaction of a connection changed.
class CChangeNotices {
 public:
  // True the first time a table is noted since Forget: its notice is to be sent.
  bool Note(std::string_view table);
  // A new transaction: nothing noted yet.
  void Forget() { m_noted.clear(); }

 private:
  std::vector<std::string> m_noted;  // a transaction changes one table or two
};
