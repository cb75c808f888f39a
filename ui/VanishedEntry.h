#pragma once
// An editor's modification that found no row: another program deleted the
// entry meanwhile, so nothing was written. Every editor says it the same way,
// naming what vanished ("Cette ville", "Cette période").

#include <QString>

inline QString VanishedEntryMessage(const char* thisEntry) {
  return QString::fromUtf8(thisEntry) +
         QStringLiteral(" n'existe plus dans la base : la modification n'a pas été enregistrée.");
}
