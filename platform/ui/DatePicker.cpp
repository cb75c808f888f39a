#include "platform/ui/DatePicker.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>

CDatePicker::CDatePicker(QWidget* parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The calendar opens where a click on the drop-down arrow opens it; the arrow
// is found the way the field itself finds it, as a combo box's.
void CDatePicker::ShowCalendar() {
  if (!isEnabled() || isReadOnly()) return;
  QStyleOptionComboBox option;
  option.initFrom(this);
  option.editable = true;
  option.subControls = QStyle::SC_All;
  const QPoint arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(arrow), mapToGlobal(QPointF(arrow)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  mousePressEvent(&press);
}

void CDatePicker::keyPressEvent(QKeyEvent* event) {
  const bool f4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier;
  const bool altArrow = (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) &&
                        (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
  if (f4 || altArrow) {
    ShowCalendar();
    event->accept();
    return;
  }
  QDateEdit::keyPressEvent(event);
}

QValidator::State CDatePicker::validate(QString& input, int& pos) const {
  static const QRegularExpression complete(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
  const QRegularExpressionMatch m = complete.match(input);
  if (m.hasMatch()) {
    const int day = m.captured(1).toInt(), month = m.captured(2).toInt(), year = m.captured(3).toInt();
    // A day or month of 0 is the first keystroke of "02" or "05", which the
    // field completes with the next one.
    if (day != 0 && month != 0 && !QDate(year, month, day).isValid()) return QValidator::Invalid;
  }
  return QDateEdit::validate(input, pos);
}
