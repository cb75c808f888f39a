#include "model/Rights.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "db/Schema.h"
#include "model/Connection.h"

namespace {

// What the login may write, and whether the database keeps a journal of
// changes, which every write adds a line to: a table is written only by a
// login that may add lines to the journal as well.
struct CKnownRights {
  CDbRights rights;
  bool journal = false;
};

std::mutex g_mutex;
std::map<std::string, CKnownRights> g_known;  // by Key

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
CKnownRights RightsOfCurrentDatabase() {
  const CDatabaseName& name = CurrentDatabase();
  const std::string key = Key(name);
  const std::lock_guard<std::mutex> lock(g_mutex);
  const auto known = g_known.find(key);
  if (known != g_known.end()) return known->second;
  CKnownRights asked{CDbConnection::Rights(name, DatabaseTables())};
  if (!asked.rights.known) return asked;
  try {
    asked.journal = CDbConnection::HasTable(name, JournalTable().name);
  } catch (const CDaoException&) {
    return {};  // unknown: the operation that follows meets the engine's message itself
  }
  g_known.emplace(key, asked);
  return asked;
}

}  // namespace

bool MayWrite(const char* table) {
  const CKnownRights known = RightsOfCurrentDatabase();
  if (!known.rights.known) return true;
  return known.rights.MayWrite(table) && (!known.journal || known.rights.MayWrite(JournalTable().name));
}

QString ReadOnlyReason() {
  const CDbRights rights = RightsOfCurrentDatabase().rights;
  if (CurrentDatabase().IsServer())
    return QStringLiteral("La connexion « %1 » ne peut que lire la base").arg(QString::fromStdString(rights.login));
  return QStringLiteral("Ce compte ne peut que lire la base %1 (le fichier ou son dossier est protégé en écriture)")
      .arg(QString::fromStdString(CurrentDatabase().Display()));
}
