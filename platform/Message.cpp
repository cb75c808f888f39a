/*
 * Hands messages and questions to one replaceable sink each, held in a function-local static so
 * that it is built on first use, even during static initialization.
 */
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

namespace {

QuestionSink& CurrentQuestionSink() {
  static QuestionSink sink;
  return sink;
}

}  // namespace

CAnswer AskQuestion(const QString& text, CAnswer byDefault) {
  // With no sink installed, nobody is asked and byDefault comes straight back.
  return CurrentQuestionSink() ? CurrentQuestionSink()(text, byDefault) : byDefault;
}

QuestionSink SetQuestionSink(QuestionSink sink) {
  QuestionSink previous = std::move(CurrentQuestionSink());
  // Moving from a std::function leaves its value unspecified, so the slot must be assigned again
  // here.
  CurrentQuestionSink() = std::move(sink);
  return previous;
}

MessageSink SetMessageSink(MessageSink sink) {
  MessageSink previous = std::move(CurrentSink());
  // An empty sink puts stderr back instead of silencing messages.
  CurrentSink() = sink ? std::move(sink) : MessageSink(WriteToStderr);
  return previous;
}
