#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "Message.h"

void InstallMessageBoxSink() {
  SetMessageSink([](const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
  });
}
