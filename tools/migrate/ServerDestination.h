#pragma once
// A database on a PostgreSQL server as the destination of a migration.

#include <memory>
#include <string>

#include "tools/migrate/Destination.h"

namespace migrate {

// conninfo (a URI or keyword string, handed to libpq as written) names an
// existing database that holds none of the nine tables; one that holds any
// of them is refused (MigrationError) and left untouched. The tables are
// created as kestrane-createdb creates them and filled in one transaction,
// which is read back and committed only when published: a migration that
// fails or is interrupted leaves no table.
std::unique_ptr<Destination> NewServerDestination(const std::string& conninfo);

}  // namespace migrate
