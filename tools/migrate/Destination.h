#pragma once
// Where a migration writes: a new Kestrane database that nobody sees before
// it is complete and checked. Each engine has one implementation; the rest of
// the migration knows only this interface.
//
// The rows come one at a time, table after table (RowSink): Create, then
// BeginTable / AddRow / EndTable for each of the nine tables, then Complete;
// ReadBack hands back what storage holds the same way, and Publish makes it
// appear. A destination holds no more than a row of what it is given.

#include "tools/migrate/RowStream.h"

namespace migrate {

class Destination : public RowSink {
 public:
  // Destroying a destination that was not published leaves nothing behind.
  ~Destination() override = default;

  // Makes the new, empty database, not yet under its name. Throws MigrationError.
  virtual void Create() = 0;
  // RowSink: each row is written as given, NrUnique kept; EndTable sets the
  // counter of a numbered table so that its next row gets one more than
  // lastNumberGiven. Throws MigrationError.
  // After the last table: what was written becomes what a reader finds.
  virtual void Complete() = 0;
  // Hands what Complete left in storage, counters included, to sink.
  virtual void ReadBack(RowSink& sink) = 0;
  // Makes the written database appear under its name. Throws MigrationError.
  virtual void Publish() = 0;
};

}  // namespace migrate
