#include "platform/ui/CDialog.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/DialogTemplate.h"

CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
}

CDialog::~CDialog() = default;

void CDialog::Create() {
  if (m_created) return;
  m_created = true;
  BuildDialog(this, LoadDialogTemplate(m_templateId));
  // Button 1 is OK and button 2 Cancel in every dialog.
  ConnectClicked(IDOK, [this] { OnOK(); });
  ConnectClicked(IDCANCEL, [this] { OnCancel(); });
  OnInitDialog();
}

int CDialog::DoModal() {
  Create();
  if (m_ended) return result();
  return exec();
}

void CDialog::EndDialog(int result) {
  m_ended = true;
  QDialog::done(result);
}

void CDialog::showEvent(QShowEvent* event) {
  Create();
  QDialog::showEvent(event);
}

QWidget* CDialog::GetDlgItem(int id) const { return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly); }

void CDialog::EnableItem(int id, bool enable) {
  if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable);
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkedId) {
  Filling([&] {
    for (int id = firstId; id <= lastId; ++id)
      if (auto* r = Item<QAbstractButton>(id)) r->setChecked(id == checkedId);
  });
}

void CDialog::ConnectClicked(int id, std::function<void()> handler) {
  if (auto* b = Item<QAbstractButton>(id)) connect(b, &QAbstractButton::clicked, this, std::move(handler));
}

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    if (saveAndValidate)
      DoDataExchange(&dx);
    else
      Filling([&] { DoDataExchange(&dx); });
  } catch (const CDataExchangeFailure&) {
    return false;
  }
  return true;
}

void CDialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Enter is the dialog's OK, whichever control has the focus, except a push
// button, which Enter presses; Escape is Cancel.
void CDialog::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
          if (button->isEnabled()) button->click();
        } else {
          OnOK();
        }
        return;
      case Qt::Key_Escape:
        OnCancel();
        return;
      default:
        break;
    }
  }
  QDialog::keyPressEvent(event);
}
