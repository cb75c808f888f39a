#pragma once
// The About box, dialog 100: the banner, the version text, the database in
// use (never a password), whether it keeps a journal of changes, and OK.

#include "platform/ui/CDialog.h"
#include "res/dialogs/DlgAbout.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr) : CDialog(res::DlgAbout::IDD, parent) {}

 protected:
  bool OnInitDialog() override;
};
