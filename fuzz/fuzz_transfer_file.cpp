// Tariff transfer files and global transfer files, whatever their bytes: the
// loaders must never read outside a line, crash or hang.

#include "fuzz/FuzzWorkspace.h"
#include "import/ImportTarifs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the reader, the rest is the file.
  const CFilePath path = WriteFuzzInput("transfert.txt", data + 1, size - 1);
  CImportTarifs importer;
  if (data[0] & 1)
    importer.ImportGlobalTransferFile(path, nullptr);
  else
    importer.ImportTransferFile(path);
  TrimFuzzDatabase();
  return 0;
}
