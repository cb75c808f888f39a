// kestrane: the administration program of the Ondavera rate database.

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstring>

#include "app/AdminApp.h"
#include "model/Connection.h"
#include "platform/DatabaseName.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/Message.h"
#include "platform/ui/Pictures.h"

int main(int argc, char** argv) {
  const CDatabaseSelection database = SelectDatabase(argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("kestrane %s\n", KESTRANE_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs("Usage : kestrane [--database BASE] [--help] [--version]\n"
                 "Administration de la base de tarifs ondavera.mdb du dossier courant.\n\n"
                 "Usage: kestrane [--database DATABASE] [--help] [--version]\n"
                 "Administration of the rate database ondavera.mdb in the current directory.\n",
                 stdout);
      std::fputs(kDatabaseOptionHelp, stdout);
      return 0;
    }
  }
  CApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kestrane"));
  QApplication::setApplicationVersion(QStringLiteral(KESTRANE_VERSION));
  // The standard dialogs (file chooser, calendar, message boxes) speak French.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  QTranslator qtTranslator;
  if (qtTranslator.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTranslator);
  InstallMessageBoxSink();
  if (!database.name) {
    // Said where it is seen: on the terminal, if any, and in a box.
    std::fprintf(stderr, "kestrane: %s\n", database.error.c_str());
    ShowMessage(QString::fromUtf8(database.error.c_str()));
    return 2;
  }
  UseDatabase(*database.name);

  // What escapes a handler is caught by the event loop (CApplication); what
  // escapes outside it — a main window that cannot even be built — ends here,
  // shown to the user rather than ending the program without a word.
  try {
    QApplication::setWindowIcon(ApplicationIcon());
    CAdminApp theApp;
    theApp.InitInstance();
  } catch (...) {
    ShowEscapedException(std::current_exception());
    return 1;
  }
  return 0;
}
