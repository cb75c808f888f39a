#pragma once
// Tariff and GRP periods written out as the transfer files kestrane-import
// reads: one file per station and city (and target, for GRP values), its
// periods in start-date order, so that importing the files into a database
// with the same reference lists gives back every period as it is stored —
// start date, the whole grid and, for tariffs, the broadcast fee.
//
// The files are named by numbers ("tarifs-S1-V75056.txt",
// "grps-S1-V75056-C3.txt"), which no two keys share. Each is written under a
// temporary name in the folder and renamed when complete, so an interrupted
// export leaves no half-written file; an existing file is refused before
// anything is written, unless replacing was asked for.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "platform/COleDateTime.h"

enum class CTransferKind { Tarifs, Grps };

// Which periods go out; an unset member selects every value.
struct CExportSelection {
  std::optional<std::int32_t> station;
  std::optional<std::int32_t> ville;
  std::optional<std::int32_t> cible;  // GRP values only
  std::optional<COleDateTime> depuis;  // periods starting on or after that day
};

struct CExportOutcome {
  bool ok = false;
  int files = 0;
  std::int64_t periods = 0;
  QString message;  // French, naming the file or folder, when not ok
};

// Writes the selected periods of kind into folder. progress, when given,
// receives the percentage of files written.
CExportOutcome ExportTransferFiles(CTransferKind kind, const QString& folder, const CExportSelection& selection,
                                   bool replace, const std::function<void(int)>& progress = {});

// The periods of one key (station, city and, for GRP values, target) into
// path, replacing it: the editor's « Exporter les périodes… ».
CExportOutcome ExportKeyFile(CTransferKind kind, std::int32_t station, std::int32_t ville, std::int32_t cible,
                             const QString& path);

// The name a key's file takes in a folder ("tarifs-S1-V75056.txt").
QString TransferFileName(CTransferKind kind, std::int32_t station, std::int32_t ville, std::int32_t cible = 0);
