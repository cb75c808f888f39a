#pragma once
// The import commands without their windows: the menu handlers add the file
// dialog and the wait cursor, kestrane-import adds argument parsing.

#include <vector>

#include "platform/CFilePath.h"
#include "import/ImportProgress.h"

// Whether the login may write table, asked before an import reads anything:
// when it may only read, shows why ("La connexion « alice » ne peut que lire
// la base : rien n'a été importé") and returns false. Each command below
// asks first; the menu asks before its file dialog too.
bool MayImportInto(const char* table);

// "Import > Tarifs": each tariff transfer file in turn; a file that fails is
// followed by "Error de chargement du fichier <path>" and the next file is
// still imported; "Import des Tarifs Terminé" closes the run. True when every
// file loaded.
bool ImportTariffFiles(const std::vector<CFilePath>& paths);

// "Import > Grps": each GRP file in turn, all of them through one connection
// (see import/ImportGrps.h); a file that fails, or whose periods a later
// failed commit lost, is followed by "Error de chargement du fichier <path>"
// and the next file is still imported; "Import des Grps Terminé" closes the
// run. True when every file loaded.
bool ImportGrpFiles(const std::vector<CFilePath>& paths);

// "Import Tarif" of the global import dialog: converts the CSV (progress 0 to
// 50), then loads the transfer file written beside it (50 to 100). A failed
// conversion loads nothing; when the file was at fault it adds "Problème de
// création fichier transfert tarif, vérifier votre fichier", while a database
// that could not be read is told by its own message alone. True when both
// stages succeeded.
bool ImportGlobalTariffGrid(const CFilePath& csvPath, IImportProgress* progress);
