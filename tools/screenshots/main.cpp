// kestrane-screenshots: pictures of the main window and of every editor, for
// the user guide. Run in the folder of a database (the demo one), headless:
//   QT_QPA_PLATFORM=offscreen kestrane-screenshots OUTPUT_FOLDER
// scripts/screenshots.sh builds it, makes a demo database and runs it.
//
// Each editor is opened through the main window's own menu command, exactly
// as a user opens it; once it is on screen it is photographed and cancelled,
// so the database is only read.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLocale>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/AdminDlg.h"
#include "app/Commands.h"
#include "app/CommandMap.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Pictures.h"
#include "res/menus/MenuAdmin.h"

namespace {

using Menu = res::MenuAdmin;

struct Shot {
  int command;
  const char* file;
  const char* overviewFile = nullptr;  // the week overview of the period on display, when wanted
};

// In the order of the menu.
const Shot kShots[] = {
    {Menu::ID_BASE_VILLES, "villes.png"},           {Menu::ID_BASE_STATIONS, "stations.png"},
    {Menu::ID_BASE_CIBLES, "cibles.png"},           {Menu::ID_BASE_TARIFS, "tarifs.png", "apercu-semaine.png"},
    {Menu::ID_BASE_GRP, "grps.png"},                {Menu::ID_BASE_FORMATS, "formats.png"},
    {Menu::ID_BASE_REMISE_SPOT, "remise-spot.png"}, {Menu::ID_BASE_REMISE_FINANCIERE, "remise-financiere.png"},
    {Menu::ID_BASE_MAIL_FAX, "contacts.png"},       {Menu::ID_IMPORT_GRILLE_EURO, "import-grille-euro.png"},
};

bool Save(QWidget* window, const QString& path) {
  if (!window->grab().save(path)) {
    std::fprintf(stderr, "kestrane-screenshots: %s cannot be written\n", qUtf8Printable(path));
    return false;
  }
  std::printf("%s\n", qUtf8Printable(path));
  return true;
}

void Close(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
  else window->close();
}

QAction* FindAction(QWidget* window, const QString& text) {
  for (QAction* action : window->findChildren<QAction*>())
    if (action->text() == text) return action;
  return nullptr;
}

// Calls act with the modal window that comes up over `under`, once it has been
// shown and laid out; gives up after ten seconds.
void WhenModalShows(QWidget* under, std::function<void(QWidget*)> act, int triesLeft = 200) {
  QTimer::singleShot(50, qApp, [under, act = std::move(act), triesLeft]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != under && modal->isVisible()) {
      QTimer::singleShot(200, qApp, [modal, act] { act(modal); });
    } else if (triesLeft > 0) {
      WhenModalShows(under, std::move(act), triesLeft - 1);
    } else {
      std::fputs("kestrane-screenshots: an editor did not open\n", stderr);
      std::exit(1);
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: kestrane-screenshots OUTPUT_FOLDER (in the folder of a database)\n", stderr);
    return 2;
  }
  QApplication qapp(argc, argv);
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  InstallMessageBoxSink();
  QApplication::setWindowIcon(ApplicationIcon());
  const QDir output(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(output.path())) return 1;

  CCommandMap commands;
  RegisterCommands(commands);
  CAdminDlg main(commands);

  std::vector<Shot> shots;
  for (const Shot& shot : kShots)
    if (commands.Has(shot.command)) shots.push_back(shot);

  bool ok = true;
  // One editor after the other, each opened when the one before has closed:
  // the command runs modally, so the next one is queued behind it.
  std::function<void(size_t)> next = [&](size_t i) {
    if (i == shots.size()) {
      main.EndDialog(0);
      return;
    }
    WhenModalShows(&main, [&, i](QWidget* editor) {
      ok = Save(editor, output.filePath(QString::fromLatin1(shots[i].file))) && ok;
      QAction* overview = shots[i].overviewFile ? FindAction(editor, QStringLiteral("Aperçu de la semaine")) : nullptr;
      if (!overview) return Close(editor);
      // The overview opens over the editor, as from the grid's context menu.
      WhenModalShows(editor, [&, i, editor](QWidget* window) {
        ok = Save(window, output.filePath(QString::fromLatin1(shots[i].overviewFile))) && ok;
        Close(window);
        Close(editor);
      });
      overview->trigger();
    });
    commands.Run(shots[i].command, &main);
    QTimer::singleShot(0, qApp, [&, i] { next(i + 1); });
  };
  QTimer::singleShot(300, qApp, [&] {
    ok = Save(&main, output.filePath(QStringLiteral("fenetre-principale.png"))) && ok;
    next(0);
  });
  // The main window runs as it does in the program, modally; the timers above
  // work inside it and end it when the last picture is taken.
  main.DoModal();
  return ok ? 0 : 1;
}
