#pragma once
// The resources compiled into the program from res/: dialog templates, the
// menu and the string table, all JSON. They are read here and only here, with
// one rule: a resource that is missing, is not valid JSON, or lacks a field
// its reader needs is an error (CResourceError), never an empty dialog or an
// empty menu. The error reaches the user through the last-resort handler.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <stdexcept>

// A resource that cannot be used; what() is a French sentence for the user.
class CResourceError : public std::runtime_error {
 public:
  CResourceError(const QString& resource, const QString& problem);
};

// The JSON object of a compiled-in resource (":/menus/133.json").
QJsonObject ReadJsonResource(const QString& path);
// The same from the resource's bytes; source names it in the error.
QJsonObject ParseJsonResource(const QByteArray& bytes, const QString& source);

// Fields a reader cannot do without; a missing or mistyped one throws
// CResourceError naming the resource (path) and the field.
int RequiredInt(const QJsonObject& o, const char* key, const QString& path);
QString RequiredString(const QJsonObject& o, const char* key, const QString& path);
QJsonArray RequiredArray(const QJsonObject& o, const char* key, const QString& path);
QJsonObject RequiredObject(const QJsonValue& v, const QString& what, const QString& path);

// The text of string id (res/strings.json); an unknown id is an error.
QString LoadResourceString(int id);
