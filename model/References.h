#pragma once
// What refers to a city, a station or a target: the rows of the other tables
// that hold its number. Deleting the row they refer to never touches them,
// and they can then never be reached again from an editor; the editors count
// them first and ask.
//
// Each count is one indexed statement (the tables' keys start with the
// station; cities and targets have indexes of their own), and stops at
// kCountedUpTo, so the question comes at once on tens of thousands of
// cities and a million periods: beyond that many, the number matters less
// than that they exist.

#include <cstdint>

class CVille;
class CStation;
class CCible;

struct CReferences {
  static constexpr std::int64_t kCountedUpTo = 10000;  // a count that reaches it means "at least"

  std::int64_t tarifs = 0;    // tariff periods
  std::int64_t grps = 0;      // GRP periods
  std::int64_t formats = 0;   // format lists (stations only)
  std::int64_t contacts = 0;  // fax and e-mail contacts (cities and stations)

  bool Any() const { return tarifs + grps + formats + contacts > 0; }
};

// Each counts in one read of the database; false after a database error,
// which it has shown.
bool CountReferences(const CVille& ville, CReferences& out);
bool CountReferences(const CStation& station, CReferences& out);
bool CountReferences(const CCible& cible, CReferences& out);
