/*
 * Runs the imports as whole commands: check the right to write the table, pass the files to an
 * importer, and report the outcome in messages. In the two commands that take several files, a
 * failed file only turns the result false and the run goes on, while the global grid stops at the
 * first stage that fails.
 */
#include "import/ImportCommands.h"

#include "import/GlobalTariffCsv.h"
#include "import/ImportGrps.h"
#include "import/ImportMessages.h"
#include "import/ImportTarifs.h"
#include "model/Rights.h"
#include "platform/Message.h"

bool MayImportInto(const char* table) {
  if (MayWrite(table)) return true;
  ShowMessage(ReadOnlyReason() + QStringLiteral(" : rien n'a été importé"));
  return false;
}

bool ImportTariffFiles(const std::vector<CFilePath>& paths) {
  if (!MayImportInto("Tarifs")) return false;
  CImportTarifs importer;
  bool allLoaded = true;
  for (const CFilePath& path : paths) {
    if (importer.ImportTransferFile(path)) continue;
    allLoaded = false;
    ShowMessage(import_msg::FileFailed(path));
  }
  ShowMessage("Import des Tarifs Terminé");
  return allLoaded;
}

bool ImportGrpFiles(const std::vector<CFilePath>& paths) {
  if (!MayImportInto("Grp")) return false;
  CImportGrps importer;
  // Must get the same paths in the same order as the loop below, or the reading ahead ends at the
  // first difference.
  importer.ReadAhead(paths);
  bool allLoaded = true;
  const auto reportFailed = [&allLoaded](const CFilePath& path) {
    allLoaded = false;
    ShowMessage(import_msg::FileFailed(path));
  };
  for (const CFilePath& path : paths) {
    const bool loaded = importer.ImportGrpFile(path);
    // Importing this file may have settled earlier ones already counted as loaded, so those lost
    // are reported first, in file order.
    for (const CFilePath& earlier : importer.TakeUnwrittenFiles()) reportFailed(earlier);
    if (!loaded) reportFailed(path);
  }
  // The last files may still wait for their commit, so their losses can only be collected after
  // this.
  importer.Finish();
  for (const CFilePath& earlier : importer.TakeUnwrittenFiles()) reportFailed(earlier);
  ShowMessage("Import des Grps Terminé");
  return allLoaded;
}

bool ImportGlobalTariffGrid(const CFilePath& csvPath, IImportProgress* progress) {
  if (!MayImportInto("Tarifs")) return false;  // before the conversion, which writes the transfer file
  CImportTarifs importer;
  CFilePath transferPath;
  const CConversion conversion = ConvertGlobalTariffCsv(csvPath, transferPath, progress);
  if (conversion.end == CConversion::End::FileRefused)
    ShowMessage("Problème de création fichier transfert tarif, vérifier votre fichier");
  if (!conversion) return false;
  return importer.ImportGlobalTransferFile(transferPath, progress);
}
