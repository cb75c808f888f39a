#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/Message.h"
#include "platform/ui/ModalScope.h"

void InstallMessageBoxSink() {
  SetMessageSink([](const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Under a wait cursor (an import), the box itself shows the arrow.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
    CModalScope scope;
    box.exec();
    if (waiting) QApplication::restoreOverrideCursor();
  });
}
