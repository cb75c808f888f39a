#pragma once
// A modal window (an editor, the About box, a message box, the file dialog)
// takes the keyboard while it runs. When it closes, the keyboard must come
// back to the window it was opened over: without a window manager to hand it
// back, it would go nowhere, and Escape or Enter in the main window would do
// nothing any more. This guard gives it back when the modal window's run ends.

#include <QPointer>
#include <QWidget>

class CModalScope {
 public:
  CModalScope();
  ~CModalScope();
  CModalScope(const CModalScope&) = delete;
  CModalScope& operator=(const CModalScope&) = delete;

 private:
  QPointer<QWidget> m_previous;  // the window that had the keyboard
};
