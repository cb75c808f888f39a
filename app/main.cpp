// kestrane: the administration program of the Ondavera rate database.

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <optional>

#include "app/AdminApp.h"
#include "model/Connection.h"
#include "platform/DatabaseName.h"
#include "platform/Program.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/Message.h"
#include "platform/ui/Pictures.h"

namespace {

constexpr CProgram kProgram{"kestrane", KESTRANE_VERSION,
                            "Usage : kestrane [--database BASE] [--help] [--version]\n"
                            "Administration de la base de tarifs ondavera.mdb du dossier courant.\n\n"
                            "Usage: kestrane [--database DATABASE] [--help] [--version]\n"
                            "Administration of the rate database ondavera.mdb in the current directory.\n",
                            CProgram::Database::Taken};

}  // namespace

int main(int argc, char** argv) {
  const CDatabaseSelection database = SelectDatabase(argc, argv);
  // The rest of the line is Qt's (-platform, -style…): QApplication reads it.
  const CCommandLine line = kProgram.Read(argc, argv, {}, CCommandLine::Others::Kept);
  if (const std::optional<int> answered = kProgram.Answer(line)) return *answered;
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
    const int status = kProgram.Refuse(database.error);
    ShowMessage(QString::fromUtf8(database.error.c_str()));
    return status;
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
