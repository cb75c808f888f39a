/*
 * Turns stored field values into French display text, one overload per type, with both list
 * overloads formatting coefficients through Percent and keeping the vector's order.
 */
#include "model/ShownValue.h"

#include <QStringList>

#include "model/Format.h"
#include "model/Journal.h"
#include "model/Remise.h"

namespace {

// The coefficient is already a percentage, so it isn't scaled: 12.5 gives "12,50 %".
// QString::number ignores the locale and writes a point, hence the replacement.
QString Percent(float coefficient) {
  return QString::number(static_cast<double>(coefficient), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) +
         QStringLiteral(" %");
}

}  // namespace

QString ShownValue(std::int32_t value) { return QString::number(value); }

QString ShownValue(const CString& value) {
  return QStringLiteral("« ") + value.ToQString() + QStringLiteral(" »");
}

QString ShownValue(const COleDateTime& value) { return JournalDate(value).ToQString(); }

QString ShownValue(const std::vector<CFormat>& formats) {
  QStringList shown;
  for (const CFormat& format : formats) shown << format.Nom.ToQString() + QLatin1Char(' ') + Percent(format.Coefficient);
  return shown.isEmpty() ? QStringLiteral("aucun") : shown.join(QStringLiteral(", "));
}

QString ShownValue(const std::vector<CPalier>& paliers) {
  QStringList shown;
  for (const CPalier& palier : paliers) shown << QString::number(palier.Palier) + QLatin1Char(' ') + Percent(palier.Coefficient);
  // Paliers 10 at 5 and 50 at 12.5 give "10 5,00 %, 50 12,50 %"; without tiers the text is
  // "aucun", never blank.
  return shown.isEmpty() ? QStringLiteral("aucun") : shown.join(QStringLiteral(", "));
}
