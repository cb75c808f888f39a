#include "tests/support/TestCluster.h"

#include <string>

#include "db/Schema.h"
#include "platform/DatabaseName.h"
#include "tests/support/RawServer.h"

void PrepareTestCluster(const ThrowawayCluster& cluster) {
  RawServer(cluster.Conninfo("postgres")).Exec(std::string("CREATE DATABASE ") + kTestTemplate);
  // The program's own schema, as kestrane-createdb makes it.
  CreateDatabase(CDatabaseName(cluster.Conninfo(kTestTemplate)));
}
