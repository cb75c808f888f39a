#pragma once
// Message boxes. Every warning the program shows goes through ShowMessage, whose
// sink the front end chooses: a modal box in the window program, stderr in the
// command-line tools, a recorder in the tests (which must never block).

#include <functional>
#include <QString>

#include "platform/CString.h"

using MessageSink = std::function<void(const QString& text)>;

// Shows one message (caption: the application's name; an OK button; a warning icon).
void ShowMessage(const QString& text);
void ShowMessage(const CString& text);
inline void ShowMessage(const char* utf8) { ShowMessage(QString::fromUtf8(utf8)); }

// Installs a sink and returns the previous one. The default sink writes to stderr.
MessageSink SetMessageSink(MessageSink sink);

// Installs a sink for the lifetime of the guard (tests, tools).
class ScopedMessageSink {
 public:
  explicit ScopedMessageSink(MessageSink sink) : m_previous(SetMessageSink(std::move(sink))) {}
  ~ScopedMessageSink() { SetMessageSink(std::move(m_previous)); }
  ScopedMessageSink(const ScopedMessageSink&) = delete;
  ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

 private:
  MessageSink m_previous;
};
