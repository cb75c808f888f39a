// The main window at the keyboard, and what it and the file dialog show.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>

#include "app/AdminApp.h"
#include "app/AdminDlg.h"
#include "model/Tarif.h"
#include "platform/ui/FileDialog.h"
#include "tests/support/TestDatabase.h"

namespace {

// The main window, shown with the keyboard, as the program starts it.
struct MainWindow {
  CAdminApp app;
  CAdminDlg dlg{app.Commands()};
  MainWindow() {
    app.SetMainWindow(&dlg);
    dlg.Create();
    dlg.show();
    dlg.activateWindow();
    if (!QTest::qWaitForWindowActive(&dlg)) throw std::runtime_error("the main window never got the keyboard");
  }
  // Whatever has the keyboard: an open menu, else the focus inside the active
  // window (as the keyboard routes keys: right after a window comes up, the
  // application's focus may still name a control of the window underneath).
  static QWidget* KeyboardTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    QWidget* window = QApplication::activeWindow();
    if (!window) return QApplication::focusWidget();
    return window->focusWidget() ? window->focusWidget() : window;
  }
  // A key as the user's keyboard sends it.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = KeyboardTarget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
  }
  static void Type(QChar c) {
    QWidget* target = KeyboardTarget();
    ASSERT_NE(target, nullptr);
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
};

// Once the next modal window runs and has the keyboard, does what it is told
// there. A loaded machine may take seconds to show it, so the wait is long;
// and should the window still be open well after acting, it is closed, so
// that a broken test fails instead of waiting for a key forever.
void WhenModalRuns(const QWidget& under, std::function<void(QWidget* modal)> act) {
  auto* timer = new QTimer(QCoreApplication::instance());  // freed with the application if the test ends first
  auto deadline = std::make_shared<QDeadlineTimer>(30000);
  auto actedOn = std::make_shared<QPointer<QWidget>>();
  auto acted = std::make_shared<bool>(false);
  auto stop = [timer] {
    timer->stop();
    timer->deleteLater();
  };
  QObject::connect(timer, &QTimer::timeout, [=, &under] {
    if (*acted) {
      if (actedOn->isNull() || !(*actedOn)->isVisible()) return stop();
      if (!deadline->hasExpired()) return;
      ADD_FAILURE() << "the modal window is still open long after the test acted on it";
      if (auto* dialog = qobject_cast<QDialog*>(actedOn->data())) dialog->reject();
      return stop();
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &under) {
      if (deadline->hasExpired()) stop();  // none came: the test's own checks say so
      return;
    }
    *acted = true;
    *actedOn = modal;
    // The window system may call the new window active a moment before the
    // widgets do; keys go where the widgets say.
    (void)QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; }, 10000);
    act(modal);
    deadline->setRemainingTime(10000);
  });
  timer->start(10);
}

// The menu used from the keyboard keeps the focus in the menu bar; Escape in
// the main window must still end it afterwards, as it does at start-up.
TEST(MainWindowAtTheKeyboard, EscapeEndsItAfterAnEditorWasOpenedAndClosed) {
  TestDatabase db;
  MessageRecorder messages;
  MainWindow main;
  bool editorSeen = false;
  WhenModalRuns(main.dlg, [&](QWidget* editor) {
    editorSeen = editor->windowTitle() == "Villes";
    MainWindow::Press(Qt::Key_Escape);
  });
  MainWindow::Press(Qt::Key_B, Qt::AltModifier);  // "&Base de données"
  MainWindow::Type(QLatin1Char('v'));             // "&Villes"
  EXPECT_TRUE(editorSeen);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&main.dlg));  // the keyboard came back
  EXPECT_TRUE(main.dlg.isVisible());
  MainWindow::Press(Qt::Key_Escape);
  EXPECT_FALSE(main.dlg.isVisible());
  EXPECT_EQ(main.dlg.result(), IDCANCEL);
}

// Enter on the About box closes the About box only; a key that reaches the
// main window while the box is open does nothing; Escape afterwards ends it.
TEST(MainWindowAtTheKeyboard, EnterOnTheAboutBoxClosesOnlyTheAboutBox) {
  MainWindow main;
  QString aboutCaption;
  WhenModalRuns(main.dlg, [&](QWidget* about) {
    aboutCaption = about->windowTitle();
    QTest::keyClick(&main.dlg, Qt::Key_Return);  // a late key for the window underneath
    MainWindow::Press(Qt::Key_Return);           // Enter on the About box
  });
  MainWindow::Press(Qt::Key_B, Qt::AltModifier);  // "&Base de données", then two menus to the right: "&?"
  MainWindow::Press(Qt::Key_Right);
  MainWindow::Press(Qt::Key_Right);
  MainWindow::Press(Qt::Key_Return);  // "&A propos de kestrane..."
  EXPECT_EQ(aboutCaption, "A propos de kestrane");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(main.dlg.isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(&main.dlg));
  MainWindow::Press(Qt::Key_Escape);
  EXPECT_FALSE(main.dlg.isVisible());
}

// The window takes the picture's proportions under the menu: the picture
// fills it to every edge, no margin left empty, no stripe cut off.
TEST(MainWindowPicture, IsShownWholeToEveryEdge) {
  CAdminApp app;
  CAdminDlg dlg(app.Commands());
  dlg.Create();
  const QLabel* picture = dlg.findChild<QLabel*>();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->geometry().top(), dlg.MenuBar()->geometry().bottom() + 1);
  EXPECT_EQ(picture->geometry().bottom(), dlg.height() - 1);
  EXPECT_EQ(picture->width(), dlg.width());
  const QImage image = picture->pixmap().toImage();
  ASSERT_EQ(image.size(), picture->size() * picture->devicePixelRatioF());
  // The middle of each edge is picture, not an empty margin.
  const int w = image.width(), h = image.height();
  for (const QPoint edge : {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2)})
    EXPECT_GT(image.pixelColor(edge).alpha(), 128) << edge.x() << "," << edge.y();
}

// The file dialog of the imports names the months in French and shows the
// size, type and date columns whole.
TEST(OpenFilesDialog, ShowsFrenchDatesAndUncutColumns) {
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("tarifs_radio_alize_2024.txt"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(123456, 'x'));
    file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(10, 20)), QFileDevice::FileModificationTime);
  }
  std::unique_ptr<QFileDialog> dialog = CreateOpenFilesDialog(nullptr, folder.path());
  dialog->show();
  auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(view, nullptr);
  QModelIndex row;
  for (int i = 0; i < 100 && !row.isValid(); ++i) {
    QTest::qWait(20);
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r)
      if (view->model()->index(r, 0, root).data().toString() == QStringLiteral("tarifs_radio_alize_2024.txt"))
        row = view->model()->index(r, 0, root);
  }
  ASSERT_TRUE(row.isValid());
  EXPECT_EQ(row.siblingAtColumn(3).data().toString(), QStringLiteral("05 mars 2024 10:20"));
  EXPECT_EQ(row.siblingAtColumn(1).data().toString(), QLocale().formattedDataSize(123456, 1, QLocale::DataSizeTraditionalFormat));
  QTest::qWait(20);
  // Each column is at least as wide as its title and as the text of the row.
  for (int column = 1; column <= 3; ++column) {
    const QString text = row.siblingAtColumn(column).data().toString();
    EXPECT_GE(view->header()->sectionSize(column), view->header()->sectionSizeHint(column)) << column;
    EXPECT_GT(view->header()->sectionSize(column), view->fontMetrics().horizontalAdvance(text)) << column;
  }
  QLocale::setDefault(previous);
}

}  // namespace

// From the main window to a changed price, keyboard only: Paris, Horizon FM,
// the last period, Wednesday 17:00, to 6000. Every key pressed is counted.
TEST(MainWindowAtTheKeyboard, AWednesdayPriceIsChangedInSeventeenKeystrokes) {
  TestDatabase db;
  MessageRecorder messages;
  db.Exec("INSERT INTO Stations (Libelle) VALUES ('Radio Alizé'), ('Ondes Centre'), ('Horizon FM');"
          "INSERT INTO Villes (Libelle) VALUES ('Palaiseau'), ('Pantin'), ('Paris'), ('Pau');");
  CTarif period;
  period.NrStation = 3;
  period.NrVille = 3;
  period.FraisAntenne = 335;
  for (const COleDateTime& start : {COleDateTime(2024, 1, 8), COleDateTime(2024, 9, 2), COleDateTime(2025, 1, 6)}) {
    period.DateDebut = start;
    for (int d = 0; d < kDays; ++d)
      for (int s = 0; s < kSlots; ++s) period.Grille[static_cast<size_t>(d)][s] = 2500;
    CTarifList list;
    ASSERT_TRUE(list.Add(period));
  }
  MainWindow main;
  int keystrokes = 0;
  const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ++keystrokes;
    MainWindow::Press(key, modifiers);
  };
  const auto type = [&](const char* text) {
    for (const char* c = text; *c; ++c, ++keystrokes) MainWindow::Type(QLatin1Char(*c));
  };
  WhenModalRuns(main.dlg, [&](QWidget*) {
    type("Par");                                  // the city
    press(Qt::Key_Tab);
    type("H");                                    // the station
    press(Qt::Key_End, Qt::AltModifier);          // the last period
    press(Qt::Key_F2);                            // "Modifier": Monday 05:00
    press(Qt::Key_PageDown, Qt::ControlModifier);  // Tuesday
    press(Qt::Key_PageDown, Qt::ControlModifier);  // Wednesday
    press(Qt::Key_PageDown);                      // 17:00
    type("6000");
    press(Qt::Key_Return);                        // "Mémoriser"
    MainWindow::Press(Qt::Key_Escape);            // closes the editor, not counted
  });
  press(Qt::Key_B, Qt::AltModifier);  // "&Base de données"
  type("t");                          // "&Tarifs"
  EXPECT_EQ(keystrokes, 17);
  CTarifList stored;
  ASSERT_TRUE(stored.Load(3, 3));
  ASSERT_EQ(stored.GetSize(), 3);
  for (int i = 0; i < 3; ++i)
    for (int d = 0; d < kDays; ++d)
      for (int s = 0; s < kSlots; ++s) {
        const bool changed = i == 2 && d == 2 && s == 24;
        EXPECT_EQ(stored[i].Grille[static_cast<size_t>(d)][s], changed ? 6000u : 2500u) << i << ' ' << d << ' ' << s;
      }
  EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
}
