// GRP files, whatever their bytes: the loader must never read outside a line,
// crash or hang, and a file either loads or says why.

#include "fuzz/FuzzWorkspace.h"
#include "import/ImportGrps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const CFilePath path = WriteFuzzInput("grp.txt", data, size);
  CImportGrps importer;
  importer.ImportGrpFile(path);
  importer.Finish();
  TrimFuzzDatabase();
  return 0;
}
