#pragma once
// A new Kestrane database file as the destination of a migration.

#include <memory>
#include <string>

#include "tools/migrate/Destination.h"

namespace migrate {

// Refuses (MigrationError) a path where something already exists: nothing is
// ever overwritten. The database is built in a temporary file beside it and
// takes its name only when published.
std::unique_ptr<Destination> NewFileDestination(const std::string& path);

}  // namespace migrate
