#include "platform/ui/CDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ModalScope.h"

CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
}

CDialog::~CDialog() = default;

void CDialog::Create() {
  if (m_created) return;
  m_created = true;
  for (const CDialogItem& item : BuildDialog(this, LoadDialogTemplate(m_templateId))) {
    if (item.id != -1) m_controls[item.id] = item.widget;
    m_tabOrder.push_back(item.widget);
    item.widget->installEventFilter(this);  // to see it become disabled
  }
  // Button 1 is OK and button 2 Cancel in every dialog that has them.
  if (auto* ok = qobject_cast<QAbstractButton*>(GetDlgItem(IDOK))) ConnectClicked(ok, [this] { OnOK(); });
  if (auto* cancel = qobject_cast<QAbstractButton*>(GetDlgItem(IDCANCEL))) ConnectClicked(cancel, [this] { OnCancel(); });
  BindControls();
  OnInitDialog();
}

int CDialog::DoModal() {
  Create();
  if (m_ended) return result();
  CModalScope scope;
  return exec();
}

void CDialog::EndDialog(int result) {
  m_ended = true;
  QDialog::done(result);
}

void CDialog::GrowWith(const QRect& area) {
  m_growArea = area;
  m_templateSize = size();
  m_templateGeometry.clear();
  for (const QWidget* w : m_tabOrder) m_templateGeometry.push_back(w->geometry());
  setMinimumSize(m_templateSize);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setSizeGripEnabled(true);
}

namespace {

// Where a control lies on one axis against the area: wholly before it,
// wholly after it, or overlapping it.
enum class CZone { Before, Overlapping, After };
CZone ZoneOf(int start, int end, int a0, int a1) {
  return end <= a0 ? CZone::Before : start >= a1 ? CZone::After : CZone::Overlapping;
}

// One axis of a control's place, [start, end), for an area [a0, a1) grown by
// delta; across is where the control lies on the other axis. Past the area it
// moves with its far edge; beside the area and after it (buttons right of a
// list, below a grid) it stays; a control as wide as the area (a frame, a
// field above a list) stretches; within the area (a list, the grid's fields)
// it scales with the area, and beside it but before it (the grid's row
// labels, its day buttons) it follows the scale keeping its size. keepSize:
// a control that scales keeps its own size on this axis, centred.
std::pair<int, int> Grown(int start, int end, int a0, int a1, int delta, CZone across, bool keepSize) {
  switch (ZoneOf(start, end, a0, a1)) {
    case CZone::Before: return {start, end};
    case CZone::After: return {start + delta, end + delta};
    case CZone::Overlapping: break;
  }
  if (across == CZone::After) return {start, end};
  if (start <= a0 && end >= a1) return {start, end + delta};
  const double k = static_cast<double>(a1 - a0 + delta) / (a1 - a0);
  const auto scaled = [&](int v) { return a0 + static_cast<int>(std::lround((std::min(v, a1) - a0) * k)) + std::max(v - a1, 0); };
  const int s = start < a0 ? start : scaled(start), e = scaled(end);
  if (!keepSize && across == CZone::Overlapping) return {s, e};
  const int from = (s + e - (end - start)) / 2;
  return {from, from + (end - start)};
}

// Lists and frames take the height they are given; a line of text, a field,
// a button or a drop-down keeps its own.
bool KeepsItsHeight(const QWidget* w) {
  return !qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QGroupBox*>(w);
}

}  // namespace

void CDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (m_templateGeometry.empty()) return;
  const int dx = width() - m_templateSize.width(), dy = height() - m_templateSize.height();
  const QRect& a = m_growArea;
  for (size_t i = 0; i < m_tabOrder.size(); ++i) {
    const QRect& g = m_templateGeometry[i];
    const int ax0 = a.left(), ax1 = a.left() + a.width(), ay0 = a.top(), ay1 = a.top() + a.height();
    const int gx0 = g.left(), gx1 = g.left() + g.width(), gy0 = g.top(), gy1 = g.top() + g.height();
    const auto [x0, x1] = Grown(gx0, gx1, ax0, ax1, std::max(dx, 0), ZoneOf(gy0, gy1, ay0, ay1), false);
    const auto [y0, y1] =
        Grown(gy0, gy1, ay0, ay1, std::max(dy, 0), ZoneOf(gx0, gx1, ax0, ax1), KeepsItsHeight(m_tabOrder[i]));
    m_tabOrder[i]->setGeometry(x0, y0, x1 - x0, y1 - y0);
  }
}

void CDialog::showEvent(QShowEvent* event) {
  Create();
  QDialog::showEvent(event);
  // The controls are visible now; the dialog gives the focus to its window's
  // focus control right after this event.
  if (QWidget* initial = InitialFocus(); initial && initial->isEnabled()) initial->setFocus(Qt::OtherFocusReason);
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

void CDialog::AddShortcut(const QKeySequence& keys, QAbstractButton* button, std::function<bool()> when) {
  auto* shortcut = new QShortcut(keys, this);
  connect(shortcut, &QShortcut::activated, button, [button, when = std::move(when)] {
    if (button->isEnabled() && button->isVisible() && (!when || when())) button->click();
  });
  QString name = button->text();
  name.remove(QLatin1Char('&'));
  button->setToolTip(QStringLiteral("%1 (%2)").arg(name, keys.toString(QKeySequence::NativeText)));
}

void CDialog::MakeReadOnly(std::initializer_list<QWidget*> writers) {
  if (m_readOnly) return;
  m_readOnly = true;
  m_writers.assign(writers);
  for (QWidget* writer : m_writers) writer->setEnabled(false);
  setWindowTitle(windowTitle() + QStringLiteral(" (lecture seule)"));
}

void CDialog::AddEditShortcuts(QAbstractButton* modifier, QAbstractButton* save, std::function<bool()> editing) {
  AddShortcut(QKeySequence(Qt::Key_F2), modifier);
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), save, std::move(editing));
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
// button, which Enter presses; Escape is Cancel. Neither reaches a dialog
// while another one runs over it (a key that arrives before the new dialog
// has the keyboard), so a late Enter never closes the window underneath.
void CDialog::keyPressEvent(QKeyEvent* event) {
  const QWidget* topModal = QApplication::activeModalWidget();
  if (topModal && topModal != this) return;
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

namespace {

bool Usable(const QWidget* w) { return w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus; }

bool IsArrowKey(const QKeyEvent& key) {
  const int k = key.key();
  return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
         (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down);
}

bool IsField(const QWidget* w) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly();
  return qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

}  // namespace

// The control the user most likely wants next: in browse mode the list; in
// modify or add mode (the list is then disabled) the first field; in a screen
// without either, the checked radio button (a day of the grid); else a
// drop-down. Never a push button or a check box.
QWidget* CDialog::SafeFocus() const {
  const auto first = [this](auto matches) -> QWidget* {
    for (QWidget* w : m_tabOrder)
      if (Usable(w) && matches(w)) return w;
    return nullptr;
  };
  if (QWidget* list = first([](QWidget* w) { return qobject_cast<QAbstractItemView*>(w) != nullptr; })) return list;
  if (QWidget* field = first(IsField)) return field;
  if (QWidget* radio = first([](QWidget* w) {
        const auto* r = qobject_cast<QRadioButton*>(w);
        return r && r->isChecked();
      }))
    return radio;
  return first([](QWidget* w) { return qobject_cast<QComboBox*>(w) != nullptr; });
}

void CDialog::FocusSafePlace() {
  if (QWidget* safe = SafeFocus()) {
    safe->setFocus(Qt::OtherFocusReason);
  } else if (QWidget* focus = focusWidget()) {
    focus->clearFocus();
  }
}

// Qt moves the focus off a control that becomes disabled by asking its window
// for the next one in tab order; this dialog answers with a safe control
// instead. A real Tab or Backtab (the focus control still enabled) goes on
// as usual.
bool CDialog::focusNextPrevChild(bool next) {
  const QWidget* focus = focusWidget();
  if (focus && (!focus->isEnabled() || !focus->isVisible())) {
    FocusSafePlace();
    return true;
  }
  return QDialog::focusNextPrevChild(next);
}

// Some controls (the date picker) drop the focus altogether when disabled
// instead of passing it on; the dialog then places it as above. And the
// arrow keys move through a set of radio buttons here rather than in the
// button itself, focus first and click second, so that a handler which
// refuses the change and puts the focus on the refused field keeps it there.
bool CDialog::eventFilter(QObject* watched, QEvent* event) {
  // A read-only dialog's writers go back to disabled as soon as the
  // dialog's enabling turns them on (MakeReadOnly).
  if (event->type() == QEvent::EnabledChange && m_readOnly) {
    auto* control = static_cast<QWidget*>(watched);
    if (control->isEnabled() && std::find(m_writers.begin(), m_writers.end(), control) != m_writers.end())
      control->setEnabled(false);
  }
  if (event->type() == QEvent::EnabledChange && isVisible() && !focusWidget()) {
    const auto* control = static_cast<QWidget*>(watched);
    if (!control->isEnabled()) FocusSafePlace();
  }
  if (event->type() == QEvent::FocusIn) {
    if (auto* radio = qobject_cast<QRadioButton*>(watched)) FocusCheckedOfGroup(radio, static_cast<QFocusEvent*>(event));
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (auto* radio = qobject_cast<QRadioButton*>(watched)) {
      if (MoveAmongRadioButtons(radio, key)) return true;
    } else if (qobject_cast<QAbstractButton*>(watched) && IsArrowKey(*key)) {
      return true;  // never onto the next button, which may delete or change the mode
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Tab and Shift+Tab enter a set of radio buttons on its checked button (the
// day shown), from whichever side they come.
void CDialog::FocusCheckedOfGroup(QRadioButton* radio, const QFocusEvent* focus) {
  const Qt::FocusReason reason = focus->reason();
  QButtonGroup* group = radio->group();
  if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) || radio->isChecked() || !group ||
      !group->exclusive())
    return;
  QAbstractButton* checked = group->checkedButton();
  if (checked && checked->isEnabled() && checked->isVisible()) checked->setFocus(reason);
}

// Right and Down go to the next button of the set, Left and Up to the
// previous one, round the ends; a checked button hands its check on.
bool CDialog::MoveAmongRadioButtons(QRadioButton* radio, QKeyEvent* event) {
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
  const bool backward = key == Qt::Key_Left || key == Qt::Key_Up;
  QButtonGroup* group = radio->group();
  if (modifiers != Qt::NoModifier || !(forward || backward) || !group || !group->exclusive()) return false;
  const QList<QAbstractButton*> buttons = group->buttons();
  const qsizetype count = buttons.size();
  const qsizetype at = buttons.indexOf(radio);
  for (qsizetype step = 1; step < count; ++step) {
    QAbstractButton* candidate = buttons.at((at + (forward ? step : count - step)) % count);
    if (!candidate->isEnabled() || !candidate->isVisible()) continue;
    // Not a Tab reason: entering the set by Tab would send the focus back to
    // the checked button before the click below hands the check on.
    candidate->setFocus(Qt::OtherFocusReason);
    if (radio->isChecked()) candidate->click();
    break;
  }
  return true;
}
