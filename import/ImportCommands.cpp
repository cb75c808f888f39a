#include "import/ImportCommands.h"

#include "import/GlobalTariffCsv.h"
#include "import/ImportTarifs.h"
#include "platform/Message.h"

bool ImportTariffFiles(const std::vector<CString>& paths) {
  CImportTarifs importer;
  bool allLoaded = true;
  for (const CString& path : paths) {
    if (importer.ImportTransferFile(path)) continue;
    allLoaded = false;
    ShowMessage(CString::Formatted("Error de chargement du fichier %s", path.c_str()));
  }
  ShowMessage("Import des Tarifs Terminé");
  return allLoaded;
}

bool ImportGlobalTariffGrid(const CString& csvPath, IImportProgress* progress) {
  CImportTarifs importer;
  CString transferPath;
  if (!ConvertGlobalTariffCsv(csvPath, transferPath, progress)) {
    ShowMessage("Problème de création fichier transfert tarif, vérifier votre fichier");
    return false;
  }
  return importer.ImportGlobalTransferFile(transferPath, progress);
}
