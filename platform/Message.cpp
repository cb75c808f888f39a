#include "platform/Message.h"

#include <cstdio>

namespace {

void WriteToStderr(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::fprintf(stderr, "%s\n", utf8.constData());
  std::fflush(stderr);
}

MessageSink& CurrentSink() {
  static MessageSink sink = WriteToStderr;
  return sink;
}

}  // namespace

void ShowMessage(const QString& text) {
  if (CurrentSink()) CurrentSink()(text);
}

void ShowMessage(const CString& text) { ShowMessage(text.ToQString()); }

MessageSink SetMessageSink(MessageSink sink) {
  MessageSink previous = std::move(CurrentSink());
  CurrentSink() = sink ? std::move(sink) : MessageSink(WriteToStderr);
  return previous;
}
