// kestrane-createdb [--demo] [FILE]
// Creates a new, empty Ondavera database (default: ondavera.mdb in the current
// directory); --demo also fills it with data for trying the program.

#include <QFile>
#include <cstdio>
#include <cstring>
#include <string>

#include "db/Schema.h"
#include "platform/CDao.h"
#include "platform/Message.h"
#include "tools/common/Communes.h"
#include "tools/createdb/Demo.h"

namespace {

int Usage(FILE* out) {
  std::fputs(
      "Usage : kestrane-createdb [--demo] [FICHIER]\n"
      "        kestrane-createdb --help | --version\n"
      "Crée une base Ondavera vide (par défaut ondavera.mdb dans le dossier courant) ;\n"
      "--demo y ajoute des stations, des cibles et les 300 communes les plus peuplées.\n"
      "Un fichier existant n'est jamais écrasé.\n\n"
      "Usage: kestrane-createdb [--demo] [FILE]\n"
      "       kestrane-createdb --help | --version\n"
      "Creates an empty Ondavera database (default: ondavera.mdb in the current directory);\n"
      "--demo adds stations, audience targets and the 300 most populous communes.\n"
      "An existing file is never overwritten.\n",
      out);
  return out == stdout ? 0 : 2;
}

std::vector<Commune> EmbeddedCommunes() {
  QFile file(":/data/communes.csv");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ParseCommunes(file.readAll().toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  bool demo = false;
  std::string path = "ondavera.mdb";
  bool havePath = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--demo") == 0) {
      demo = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      return Usage(stdout);
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("kestrane-createdb %s\n", KESTRANE_VERSION);
      return 0;
    } else if (argv[i][0] == '-' || havePath) {
      return Usage(stderr);
    } else {
      path = argv[i];
      havePath = true;
    }
  }
  // An empty name names no file: the engine would make a temporary database
  // that vanishes at once, and the user would be told it was created.
  if (path.empty()) {
    std::fputs("kestrane-createdb : le nom du fichier est vide.\n", stderr);
    return 2;
  }
  try {
    CreateDatabaseFile(path);
  } catch (const CDaoException& e) {
    std::fprintf(stderr, "kestrane-createdb: %s\n", e.GetErrorText().ToUtf8().c_str());
    return 1;
  }
  // The demo is written like an import: a database error is shown, here on
  // stderr under the tool's name.
  ScopedMessageSink toStderr(
      [](const QString& text) { std::fprintf(stderr, "kestrane-createdb: %s\n", text.toUtf8().constData()); });
  if (demo && !FillDemoDatabase(path, EmbeddedCommunes())) {
    std::remove(path.c_str());  // we created it: leave no half-filled demo behind
    return 1;
  }
  std::printf(demo ? "Base de démonstration créée : %s\n" : "Base créée : %s\n", path.c_str());
  return 0;
}
