/*
 * Routes the program's messages and questions to modal boxes. Both sinks build their box over the
 * active window and go through Run, which handles the cursor and the return of the keyboard.
 */
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "platform/Message.h"
#include "platform/ui/ModalScope.h"

namespace {

// Under a wait cursor (an import), the box itself shows the arrow.
int Run(QMessageBox& box) {
  const bool waiting = QApplication::overrideCursor() != nullptr;
  // Pushed on Qt's cursor stack, so the restore below uncovers the wait cursor again.
  if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
  // Made before exec, while the window beneath is still the active one.
  CModalScope scope;
  const int result = box.exec();
  if (waiting) QApplication::restoreOverrideCursor();
  return result;
}

}  // namespace

void InstallMessageBoxSink() {
  SetMessageSink([](const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    Run(box);
  });
  SetQuestionSink([](const QString& text, CAnswer byDefault) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Oui"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Non"));
    // Escape counts as this button, so it answers Oui when byDefault is Oui.
    const QMessageBox::StandardButton safe = byDefault == CAnswer::Oui ? QMessageBox::Yes : QMessageBox::No;
    box.setDefaultButton(safe);
    box.setEscapeButton(safe);
    return Run(box) == QMessageBox::Yes ? CAnswer::Oui : CAnswer::Non;
  });
}
