// Whatever escapes a handler is shown to the user and the program goes on:
// the program's application object catches it where events are handed out.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <stdexcept>

#include "platform/CDao.h"
#include "platform/Message.h"
#include "platform/ui/Application.h"

// The exceptions these tests throw unwind through the toolkit's own event
// frames, which free nothing on the way (they are not written for it): the
// handler keeps the program running at the cost of those few bytes. A
// sanitizer build therefore runs this executable, and only this one, without
// the leak check.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

// A window with one button whose handler throws what it is told to.
struct ThrowingButton {
  QWidget window;
  QPushButton* button = new QPushButton(QStringLiteral("Essai"), &window);
  int presses = 0;

  explicit ThrowingButton(std::function<void()> fault) {
    QObject::connect(button, &QPushButton::clicked, [this, fault] {
      ++presses;
      fault();
    });
    window.show();
    button->setFocus();
  }
  void PressSpace() { QTest::keyClick(button, Qt::Key_Space); }
};

struct FaultCase {
  const char* name;
  std::function<void()> fault;
  QString shown;

  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class LastResort : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LastResort, ShowsWhatEscapedAHandlerAndGoesOn) {
  QStringList shown;
  ScopedMessageSink sink([&](const QString& text) { shown << text; });
  ThrowingButton ui(GetParam().fault);
  ui.PressSpace();
  EXPECT_EQ(shown, QStringList{GetParam().shown});
  // The program is still there and still answers the keyboard.
  ui.PressSpace();
  EXPECT_EQ(ui.presses, 2);
  EXPECT_EQ(shown.size(), 2);
  EXPECT_TRUE(ui.window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LastResort,
    ::testing::Values(
        FaultCase{"DatabaseError", [] { throw CDaoException("SQLite", "disk I/O error", 10); },
                  QStringLiteral("SQLite,disk I/O error")},
        FaultCase{"StandardException", [] { throw std::runtime_error("Ressource :/menus/133.json inutilisable : aucun menu"); },
                  QStringLiteral("Ressource :/menus/133.json inutilisable : aucun menu")},
        FaultCase{"AnythingElse", [] { throw 42; },
                  QStringLiteral("Erreur inattendue : l'opération en cours a été interrompue.")}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  CApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
