#pragma once
// Message boxes. Every warning the program shows goes through ShowMessage, whose
// sink the front end chooses: a modal box in the window program, stderr in the
// command-line tools, a recorder in the tests (which must never block).

#include <QString>
#include <functional>

#include "platform/CString.h"
#include "platform/ScopedOverride.h"

using MessageSink = std::function<void(const QString& text)>;

// Shows one message (caption: the application's name; an OK button; a warning icon).
void ShowMessage(const QString& text);
void ShowMessage(const CString& text);
inline void ShowMessage(const char* utf8) { ShowMessage(QString::fromUtf8(utf8)); }

// Installs a sink and returns the previous one. The default sink writes to stderr.
MessageSink SetMessageSink(MessageSink sink);

// Installs a sink for the lifetime of the guard (tests, tools).
using ScopedMessageSink = CScopedOverride<MessageSink, &SetMessageSink>;

// Questions with two answers, "Oui" and "Non", asked before something the
// user may not have meant (deleting a row others refer to, dropping an edit).
// byDefault is the answer Enter gives, and Escape too: the one that loses
// nothing. Like messages, questions go through a replaceable service: a modal
// box in the window program, a scripted answerer in the tests. Without a
// window (the tools) the default answer is taken.
enum class CAnswer { Oui, Non };
using QuestionSink = std::function<CAnswer(const QString& text, CAnswer byDefault)>;

CAnswer AskQuestion(const QString& text, CAnswer byDefault);
QuestionSink SetQuestionSink(QuestionSink sink);
using ScopedQuestionSink = CScopedOverride<QuestionSink, &SetQuestionSink>;
