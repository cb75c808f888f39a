#pragma once
// The open-file service of the imports: several files may be chosen, and the
// current directory never changes (the database is opened by its bare name
// relative to it). Tests replace the chooser and hand it paths.

#include <functional>
#include <vector>

#include "platform/CString.h"

using FileChooser = std::function<std::vector<CString>()>;

// Asks the user for one or more files; an empty result means cancelled.
std::vector<CString> ChooseFilesToOpen();

// Replaces the chooser (tests); returns the previous one.
FileChooser SetFileChooser(FileChooser chooser);

class ScopedFileChooser {
 public:
  explicit ScopedFileChooser(FileChooser chooser) : m_previous(SetFileChooser(std::move(chooser))) {}
  ~ScopedFileChooser() { SetFileChooser(std::move(m_previous)); }
  ScopedFileChooser(const ScopedFileChooser&) = delete;
  ScopedFileChooser& operator=(const ScopedFileChooser&) = delete;

 private:
  FileChooser m_previous;
};

// Shows the wait cursor for its lifetime.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};
