#pragma once
// The temporary file a migration builds a new database file in, beside DEST:
// DEST.kestrane-migrate-PID, with the journal the engine keeps beside it.
// Nothing of it may outlive the migration: neither when it fails, nor when
// it is interrupted, nor when it was killed outright.

#include <string>

namespace migrate {

// DEST.kestrane-migrate-PID for this process.
std::string TemporaryNameFor(const std::string& destination);

// Removes what a killed migration into the same destination left behind:
// DEST.kestrane-migrate-PID and its journal files, when no process PID lives
// any more. Any other file stays.
void RemoveStaleTemporaries(const std::string& destination);

// From now until Disarm(), SIGINT and SIGTERM remove temporary and its
// journal files, then end the process as the signal asks.
void RemoveOnInterrupt(const std::string& temporary);
void DisarmInterruptRemoval();

}  // namespace migrate
