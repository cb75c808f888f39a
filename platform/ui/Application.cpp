/*
 * Wraps Qt's event delivery so that whatever a handler throws is turned into text by its type and
 * shown with ShowMessage, or on stderr if that throws too.
 */
#include "platform/ui/Application.h"

#include <cstdio>

#include "platform/CDao.h"
#include "platform/Message.h"

CApplication::CApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowEscapedException(std::current_exception());
    // Whoever sent the event is told that the receiver did not handle it.
    return false;
  }
}

namespace {

QString TextOf(std::exception_ptr error) {
  try {
    // An exception_ptr can't be inspected directly, so it is rethrown for the clauses below to
    // sort by type; it must not be null.
    std::rethrow_exception(error);
  } catch (const CDaoException& e) {
    return e.GetErrorText().ToQString();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Erreur inattendue : l'opération en cours a été interrompue.");
  }
}

}  // namespace

void ShowEscapedException(std::exception_ptr error) noexcept {
  const QString text = TextOf(error);
  try {
    ShowMessage(text);
  } catch (...) {
    // The sink itself failed: stderr is all that is left.
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  }
}
