#pragma once
// The event loop's last resort. Every failure the program expects is handled
// where it happens (a store shows "%s,%s" and returns false, a field check
// shows its prompt). Anything that still escapes a handler — a broken
// resource, a database error outside a store, an unexpected fault — must not
// end the program without a word: it is caught where the event loop hands
// events out, and in main, and shown through the message sink.

#include <QApplication>
#include <exception>

class CApplication : public QApplication {
  Q_OBJECT
 public:
  CApplication(int& argc, char** argv);
  // Delivers the event; an exception thrown by its handler is shown, and the
  // program goes on with the next event.
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an escaped exception as a message: a database error as "%s,%s"
// (source, description), any other exception by its own text.
void ShowEscapedException(std::exception_ptr error) noexcept;
