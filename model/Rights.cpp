#include "model/Rights.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "db/Schema.h"
#include "model/Connection.h"

namespace {

std::mutex g_mutex;
std::map<std::string, CDbRights> g_known;  // by Key

// A server database by its connection string, a file by its full path: the
// same bare name in another folder is another file.
std::string Key(const CDatabaseName& name) {
  if (name.IsServer()) return name.Text();
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(name.Text(), error);
  return error ? name.Text() : full.string();
}

// Asked again until the engine could tell: a server down at the first
// editor may be back for the next one.
CDbRights RightsOfCurrentDatabase() {
  const CDatabaseName& name = CurrentDatabase();
  const std::string key = Key(name);
  const std::lock_guard<std::mutex> lock(g_mutex);
  const auto known = g_known.find(key);
  if (known != g_known.end()) return known->second;
  CDbRights rights = CDbConnection::Rights(name, SchemaTables());
  if (rights.known) g_known.emplace(key, rights);
  return rights;
}

}  // namespace

bool MayWrite(const char* table) {
  const CDbRights rights = RightsOfCurrentDatabase();
  return !rights.known || rights.MayWrite(table);
}

QString ReadOnlyReason() {
  const CDbRights rights = RightsOfCurrentDatabase();
  if (CurrentDatabase().IsServer())
    return QStringLiteral("La connexion « %1 » ne peut que lire la base").arg(QString::fromStdString(rights.login));
  return QStringLiteral("Ce compte ne peut que lire la base %1 (le fichier ou son dossier est protégé en écriture)")
      .arg(QString::fromStdString(CurrentDatabase().Display()));
}
