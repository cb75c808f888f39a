/*
 * Keeps a field's typing limit in a dynamic property and derives its maximum length from it again
 * after each edit or fill.
 */
#include "platform/ui/EditLimit.h"

#include <QLineEdit>
#include <QVariant>

namespace {

constexpr const char* kLimitProperty = "kestraneLimit";
constexpr int kNoLimit = 32767;  // QLineEdit's own default

void ApplyLimit(QLineEdit* edit) {
  const QVariant limit = edit->property(kLimitProperty);
  // A limit of 10 with 20 characters held gives 20, then 19 after one deletion.
  if (limit.isValid()) edit->setMaxLength(std::max(limit.toInt(), static_cast<int>(edit->text().size())));
}

}  // namespace

QValidator::State CDigitsOnly::validate(QString& input, int& /*pos*/) const {
  for (QChar c : input)
    if (!c.isDigit()) return Invalid;
  return Acceptable;
}

void SetEditText(QLineEdit* edit, const QString& text) {
  // Lifted first, because setText cuts the text at the current maximum.
  edit->setMaxLength(kNoLimit);
  edit->setText(text);
  ApplyLimit(edit);
}

void SetEditLimit(QLineEdit* edit, int characters) {
  // A valid property means the handler is already connected.
  if (!edit->property(kLimitProperty).isValid())
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { ApplyLimit(edit); });
  edit->setProperty(kLimitProperty, characters);
  ApplyLimit(edit);
}
