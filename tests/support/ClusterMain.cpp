// kestrane-test-cluster start|stop FILE: the CTest fixture that starts the
// throwaway PostgreSQL cluster of a test run before the server suites and
// stops it after them. FILE receives the cluster's folder, which the suites
// read (KESTRANE_TEST_SERVER=FILE). A cluster a killed run left behind is
// stopped before a new one starts.

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "tests/support/RawServer.h"
#include "tests/support/TestCluster.h"

namespace {

void StopNamedIn(const char* file) {
  std::ifstream in(file);
  std::string folder;
  if (std::getline(in, folder) && !folder.empty()) ThrowawayCluster::Adopt(folder)->Stop();
  std::remove(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "stop") != 0)) {
    std::fputs("Usage: kestrane-test-cluster start|stop FILE\n", stderr);
    return 2;
  }
  try {
    StopNamedIn(argv[2]);
    if (std::strcmp(argv[1], "stop") == 0) return 0;
    std::unique_ptr<ThrowawayCluster> cluster = ThrowawayCluster::Start();
    PrepareTestCluster(*cluster);
    std::ofstream(argv[2]) << cluster->Folder() << '\n';
    cluster->Detach();
    std::printf("throwaway PostgreSQL cluster in %s\n", cluster->Folder().c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::fputs("The server suites cannot run: they fail.\n", stderr);
    return 1;
  }
}
