#pragma once
// The data exchange between a dialog's members and its controls. In one
// direction it shows values; in the other it reads and checks them in a fixed
// order and stops at the first failure with the standard French prompt, the
// focus and the selection on the failing field.

#include <QString>
#include <cstdint>

#include "platform/COleDateTime.h"
#include "platform/CString.h"

class QDateEdit;
class QLineEdit;
class QWidget;

// One pass of the exchange, in one direction. The exchange functions take the
// dialog's controls themselves (typed members bound once), never ids.
class CDataExchange {
 public:
  // A quiet pass only checks: a failure stops it without a prompt and leaves
  // the focus where it is (a view of the values that must not interrupt the
  // user, such as a preview).
  explicit CDataExchange(bool saveAndValidate, bool quiet = false)
      : m_saveAndValidate(saveAndValidate), m_quiet(quiet) {}

  // True when reading and checking the controls, false when showing values.
  bool SaveAndValidate() const { return m_saveAndValidate; }

  // Records the control being exchanged: a failure puts the focus there.
  void PrepareCtrl(QWidget* control) { m_last = control; }
  QWidget* LastCtrl() const { return m_last; }
  // Shows the prompt, puts the focus on the last prepared control and stops
  // the exchange (a quiet pass only stops).
  [[noreturn]] void Fail(const QString& prompt);

 private:
  bool m_saveAndValidate;
  bool m_quiet;
  QWidget* m_last = nullptr;
};

// Thrown by CDataExchange::Fail; caught by CDialog::UpdateData.
struct CDataExchangeFailure {};

// Standard prompts.
namespace ddx {
QString IntegerPrompt();          // "Tapez un nombre entier."
QString NumberPrompt();           // "Tapez un nombre."
QString PositiveIntegerPrompt();  // "Veuillez entrer un entier positif."
QString IntegerRangePrompt(long long min, long long max);
QString NumberRangePrompt(double min, double max);
QString MaxCharsPrompt(int n);
}  // namespace ddx

void DDX_Text(CDataExchange* pDX, QLineEdit* edit, CString& value);
void DDX_Text(CDataExchange* pDX, QLineEdit* edit, std::int32_t& value);
void DDX_Text(CDataExchange* pDX, QLineEdit* edit, std::uint32_t& value);
void DDX_Text(CDataExchange* pDX, QLineEdit* edit, double& value);
void DDX_Text(CDataExchange* pDX, QLineEdit* edit, float& value);
// The date picker: shows the date, reads it back at 00:00:00.
void DDX_DateTimeCtrl(CDataExchange* pDX, QDateEdit* picker, COleDateTime& value);

// A value the database holds may lie beyond what the user may type (a price
// an import wrote): shown as it is, it is kept as it is while the user leaves
// its field alone. The range check is for what the user types.
template <class T>
class CShownValue {
 public:
  // After showing value in the field.
  void Shown(const QLineEdit* edit, T value);
  // When reading: true, with value, when the field still holds what was shown.
  bool Untouched(const QLineEdit* edit, T& value) const;

 private:
  QString m_text;
  T m_value{};
};

// Limits what can be typed when showing; refuses a longer text when reading.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* pDX, std::int32_t value, std::int32_t min, std::int32_t max);
void DDV_MinMaxUInt(CDataExchange* pDX, std::uint32_t value, std::uint32_t min, std::uint32_t max);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double min, double max);
