#pragma once
// Where a migration writes: a new Kestrane database that nobody sees before
// it is complete and checked. Each engine has one implementation; the rest of
// the migration knows only this interface.

#include <string>

#include "tools/migrate/RateData.h"

namespace migrate {

class Destination {
 public:
  // Destroying a destination that was not published leaves nothing behind.
  virtual ~Destination() = default;

  // Writes every row of every table in order, NrUnique kept, and sets the
  // counter of each numbered table so that its next row gets one more than
  // lastNumberGiven. Throws MigrationError.
  virtual void Write(const RateDatabase& data) = 0;
  // Reads back from storage what Write stored, counters included.
  virtual RateDatabase ReadBack() = 0;
  // Makes the written database appear under its name. Throws MigrationError.
  virtual void Publish() = 0;
};

}  // namespace migrate
