/*
 * Words the French question asked before deleting something that other records refer to. Nonzero
 * counts become phrases that are joined into one sentence; with no references the result is an
 * empty string, so the caller must test for that.
 */
#include "ui/DeleteQuestion.h"

#include <QLocale>
#include <QStringList>

namespace {

// "1 contact", "28 contacts", "au moins 10 000 contacts".
QString Counted(std::int64_t count, const char* one, const char* many) {
  // From the ceiling up, the count is worded as a minimum and takes the plural form.
  if (count >= CReferences::kCountedUpTo)
    return QStringLiteral("au moins %1 %2").arg(QLocale(QLocale::French).toString(count), QString::fromUtf8(many));
  return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(count == 1 ? one : many);
}

}  // namespace

QString ReferencedDeleteQuestion(const char* theKind, const CString& name, const CReferences& references) {
  QStringList parts;
  if (references.tarifs) parts << Counted(references.tarifs, "période de tarifs", "périodes de tarifs");
  if (references.grps) parts << Counted(references.grps, "période de GRP", "périodes de GRP");
  if (references.formats) parts << Counted(references.formats, "liste de formats", "listes de formats");
  if (references.contacts) parts << Counted(references.contacts, "contact", "contacts");
  if (parts.isEmpty()) return {};
  // The last phrase is taken off so that "et" precedes it: A, B and C give "A, B et C", and a
  // single phrase stands alone.
  QString what = parts.takeLast();
  if (!parts.isEmpty()) what = parts.join(QStringLiteral(", ")) + QStringLiteral(" et ") + what;
  return QString::fromUtf8(theKind) + QStringLiteral(" « ") + name.ToQString() + QStringLiteral(" » a ") + what +
         QStringLiteral(". La supprimer quand même ?");
}
