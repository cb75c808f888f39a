#pragma once
// Import progress and messages on stderr: on a terminal a bar redrawn in
// place, and messages printed on their own line above it; otherwise (a log
// file, a pipe) one "NN%" line per new position.

#include "import/ImportProgress.h"
#include "platform/Message.h"

class CStderrProgress : public IImportProgress {
 public:
  CStderrProgress();
  ~CStderrProgress() override;
  CStderrProgress(const CStderrProgress&) = delete;
  CStderrProgress& operator=(const CStderrProgress&) = delete;

  void SetPos(int percent) override;

 private:
  void Message(const QString& text);
  void DrawBar() const;

  bool m_terminal;
  int m_last = -1;
  ScopedMessageSink m_sink;
};
