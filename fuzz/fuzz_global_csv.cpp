// Global Euro tariff CSV files, whatever their bytes: the converter must
// check every zone without reading outside a line or a table.

#include "fuzz/FuzzWorkspace.h"
#include "import/GlobalTariffCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const CFilePath path = WriteFuzzInput("grille.csv", data, size);
  CFilePath transferPath;
  ConvertGlobalTariffCsv(path, transferPath, nullptr);
  return 0;
}
