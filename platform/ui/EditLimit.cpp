#include "EditLimit.h"

#include <QLineEdit>

CEditLimit::CEditLimit(QLineEdit* edit, bool digitsOnly) : QValidator(edit), m_edit(edit), m_digitsOnly(digitsOnly) {}

QValidator::State CEditLimit::validate(QString& input, int& /*pos*/) const {
  if (m_digitsOnly)
    for (QChar c : input)
      if (!c.isDigit()) return Invalid;
  if (m_limit >= 0 && input.size() > m_limit && input.size() > m_edit->text().size()) return Invalid;
  return Acceptable;
}

CEditLimit* EditLimitOf(QLineEdit* edit) {
  return edit ? dynamic_cast<CEditLimit*>(const_cast<QValidator*>(edit->validator())) : nullptr;
}
