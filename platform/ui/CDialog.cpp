#include "platform/ui/CDialog.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/ui/DialogTemplate.h"

CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
}

CDialog::~CDialog() = default;

void CDialog::Create() {
  if (m_created) return;
  m_created = true;
  for (const CDialogItem& item : BuildDialog(this, LoadDialogTemplate(m_templateId)))
    if (item.id != -1) m_controls[item.id] = item.widget;
  // Button 1 is OK and button 2 Cancel in every dialog that has them.
  if (auto* ok = qobject_cast<QAbstractButton*>(GetDlgItem(IDOK))) ConnectClicked(ok, [this] { OnOK(); });
  if (auto* cancel = qobject_cast<QAbstractButton*>(GetDlgItem(IDCANCEL))) ConnectClicked(cancel, [this] { OnCancel(); });
  BindControls();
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

QWidget* CDialog::GetDlgItem(int id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

void CDialog::MissingControl(int id, const char* kind) const {
  throw CResourceError(QStringLiteral(":/dialogs/%1.json").arg(m_templateId),
                       QStringLiteral("le contrôle %1 (%2) manque").arg(id).arg(QLatin1String(kind)));
}

void CDialog::ConnectClicked(QAbstractButton* button, std::function<void()> handler) {
  connect(button, &QAbstractButton::clicked, this, std::move(handler));
}

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx(saveAndValidate);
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
