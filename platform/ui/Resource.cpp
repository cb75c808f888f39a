/*
 * Reads JSON resources and turns unusable ones into a CResourceError that names the resource.
 * Bytes go from ReadJsonResource to ParseJsonResource, which yields the top object; the Required
 * functions then take values out of it, checking the type before converting. LoadResourceString
 * uses them all to find one string.
 */
#include "platform/ui/Resource.h"

#include <QFile>
#include <QJsonDocument>

CResourceError::CResourceError(const QString& resource, const QString& problem)
    : std::runtime_error(QStringLiteral("Ressource %1 inutilisable : %2").arg(resource, problem).toStdString()) {}

QJsonObject ReadJsonResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw CResourceError(path, QStringLiteral("introuvable"));
  return ParseJsonResource(file.readAll(), path);
}

QJsonObject ParseJsonResource(const QByteArray& bytes, const QString& source) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError)
    throw CResourceError(source, QStringLiteral("JSON invalide à l'octet %1 (%2)").arg(error.offset).arg(error.errorString()));
  // A top-level array such as [] parses without error but is still refused.
  if (!doc.isObject()) throw CResourceError(source, QStringLiteral("un objet JSON est attendu"));
  return doc.object();
}

namespace {
// Never returns, so the callers' conversions run only on a value of the right type.
[[noreturn]] void MissingField(const char* key, const char* kind, const QString& path) {
  throw CResourceError(path, QStringLiteral("le champ « %1 » (%2) manque ou n'a pas le bon type")
                                 .arg(QLatin1String(key), QLatin1String(kind)));
}
}  // namespace

int RequiredInt(const QJsonObject& o, const char* key, const QString& path) {
  const QJsonValue v = o.value(QLatin1String(key));
  // toInt gives 0 for a number that is not a whole int, so 2.5 differs from 0 and is refused, as
  // is 3000000000; 7.0 passes as 7.
  if (!v.isDouble() || v.toDouble() != static_cast<double>(v.toInt())) MissingField(key, "entier", path);
  return v.toInt();
}

QString RequiredString(const QJsonObject& o, const char* key, const QString& path) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (!v.isString()) MissingField(key, "texte", path);
  return v.toString();
}

QJsonArray RequiredArray(const QJsonObject& o, const char* key, const QString& path) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (!v.isArray()) MissingField(key, "liste", path);
  return v.toArray();
}

QJsonObject RequiredObject(const QJsonValue& v, const QString& what, const QString& path) {
  if (!v.isObject()) throw CResourceError(path, QStringLiteral("%1 n'est pas un objet JSON").arg(what));
  return v.toObject();
}

QString LoadResourceString(int id) {
  const QString path = QStringLiteral(":/strings.json");
  // The table is read and parsed on each call, and the first matching id wins. A malformed entry
  // before the match throws, even when the wanted string follows it.
  for (const QJsonValue& v : RequiredArray(ReadJsonResource(path), "strings", path)) {
    const QJsonObject entry = RequiredObject(v, QStringLiteral("une chaîne"), path);
    if (RequiredInt(entry, "id", path) == id) return RequiredString(entry, "text", path);
  }
  throw CResourceError(path, QStringLiteral("la chaîne %1 n'existe pas").arg(id));
}
