#pragma once
// The edit styles of the dialogs: digits only, and a limit on what the user
// may type. The limit never cuts text the program puts in the field: a stored
// name longer than the limit is shown whole (and the data exchange refuses it
// when it is read back), but the user cannot make the text longer.

#include <QString>
#include <QValidator>

class QLineEdit;

class CDigitsOnly : public QValidator {
 public:
  explicit CDigitsOnly(QObject* parent) : QValidator(parent) {}
  State validate(QString& input, int& pos) const override;
};

// Puts text in the field, whatever its length.
void SetEditText(QLineEdit* edit, const QString& text);
// Lets the user type at most `characters`, or no more than the field holds
// when the program put a longer text there.
void SetEditLimit(QLineEdit* edit, int characters);
