#pragma once
// The edit styles of the dialogs: digits only, and a limit on what the user
// may type. The limit never cuts text the program puts in the field: a stored
// name longer than the limit is shown whole (and the data exchange then refuses
// it when it is read back), but the user cannot make the text longer.

#include <QValidator>

class QLineEdit;

class CEditLimit : public QValidator {
 public:
  CEditLimit(QLineEdit* edit, bool digitsOnly);
  void SetLimit(int characters) { m_limit = characters; }
  int Limit() const { return m_limit; }
  State validate(QString& input, int& pos) const override;

 private:
  QLineEdit* m_edit;
  bool m_digitsOnly;
  int m_limit = -1;  // -1: no limit
};

// The validator of an edit built from a template (nullptr for other widgets).
CEditLimit* EditLimitOf(QLineEdit* edit);
