/*
 * Shares stderr between a percentage and messages: SetPos stores the position, and Message uses it
 * to redraw the bar after its text. While m_last is -1 no position has been shown, so there is no
 * bar to erase or finish.
 */
#include "tools/import/StderrProgress.h"

#include <unistd.h>

#include <cstdio>

CStderrProgress::CStderrProgress()
    : m_terminal(isatty(STDERR_FILENO) == 1), m_sink([this](const QString& text) { Message(text); }) {}

CStderrProgress::~CStderrProgress() {
  if (m_terminal && m_last >= 0) std::fputc('\n', stderr);
}

void CStderrProgress::SetPos(int percent) {
  if (percent == m_last) return;
  m_last = percent;
  if (m_terminal)
    DrawBar();
  else
    std::fprintf(stderr, "%d%%\n", percent);
  std::fflush(stderr);
}

void CStderrProgress::DrawBar() const {
  constexpr int kWidth = 40;
  // Integer division rounds down: 50 fills 20 of the 40 places, 99 fills 39.
  const int filled = m_last * kWidth / 100;
  std::fprintf(stderr, "\r[%-*.*s] %3d%%", kWidth, filled, "########################################", m_last);
}

void CStderrProgress::Message(const QString& text) {
  if (m_terminal && m_last >= 0) std::fputs("\r\033[K", stderr);  // the message replaces the bar's line
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  if (m_terminal && m_last >= 0) DrawBar();
  std::fflush(stderr);
}
