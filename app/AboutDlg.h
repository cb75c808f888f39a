#pragma once
// The About box, dialog 100: the banner, the version text and OK.

#include "platform/ui/CDialog.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr) : CDialog(100, parent) {}
};
