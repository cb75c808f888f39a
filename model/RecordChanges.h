#pragma once
// What a change did to a row, field by field, for the journal of changes:
// "Habitants INSEE : de 55000 à 56000 ; Prix : 3 valeurs changées". Key
// fields (unlabelled) and fields left alone say nothing; a week grid says
// how many of its half hours changed.

#include <QString>
#include <QStringList>

#include "model/GrilleJour.h"
#include "model/RecordFields.h"
#include "model/ShownValue.h"

namespace record_changes {

template <class TValue>
void Add(QStringList& lines, const char* label, const TValue& before, const TValue& after) {
  if (!label || SameValue(before, after)) return;
  lines << QStringLiteral("%1 : de %2 à %3").arg(QString::fromUtf8(label), ShownValue(before), ShownValue(after));
}

template <class TValue>
void Add(QStringList& lines, const char* label, const CSemaine<TValue>& before, const CSemaine<TValue>& after) {
  int changed = 0;
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s) changed += before[static_cast<size_t>(d)][s] != after[static_cast<size_t>(d)][s];
  if (!label || changed == 0) return;
  lines << (changed == 1 ? QStringLiteral("%1 : 1 valeur changée").arg(QString::fromUtf8(label))
                         : QStringLiteral("%1 : %2 valeurs changées").arg(QString::fromUtf8(label)).arg(changed));
}

}  // namespace record_changes

template <class TRecord>
QString ChangedFields(const TRecord& before, const TRecord& after) {
  QStringList lines;
  ForEachField<TRecord>(
      [&](const auto& field) { record_changes::Add(lines, field.label, before.*field.member, after.*field.member); });
  return lines.join(QStringLiteral(" ; "));
}
