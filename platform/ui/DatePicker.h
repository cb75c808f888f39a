#pragma once
// The date picker of the templates ("datepicker"): a short date, day first
// (dd/MM/yyyy), with a drop-down calendar.
//
// - The calendar opens with F4, Alt+Down or Alt+Up, as a drop-down does,
//   besides a click on the arrow. Alt+Down never moves the date.
// - A keystroke that would make an impossible date (31/02/2020) is refused,
//   as a digits-only field refuses a letter: the field keeps what it showed,
//   instead of quietly turning the date into another one (29/02/2020). A
//   leading zero ("02") is the start of a day or month, not a refusal.

#include <QDateEdit>

class CDatePicker : public QDateEdit {
  Q_OBJECT
 public:
  explicit CDatePicker(QWidget* parent = nullptr);

  // Opens the calendar under the field.
  void ShowCalendar();

  QValidator::State validate(QString& input, int& pos) const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
