#include "platform/ui/DataExchange.h"

#include <QDateEdit>
#include <QLineEdit>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/ui/EditLimit.h"
#include "platform/Message.h"

namespace ddx {
QString IntegerPrompt() { return QStringLiteral("Tapez un nombre entier."); }
QString NumberPrompt() { return QStringLiteral("Tapez un nombre."); }
QString PositiveIntegerPrompt() { return QStringLiteral("Veuillez entrer un entier positif."); }
QString IntegerRangePrompt(long long min, long long max) {
  return QStringLiteral("Tapez un nombre entier compris entre %1 et %2.").arg(min).arg(max);
}
QString NumberRangePrompt(double min, double max) {
  return QStringLiteral("Tapez un nombre compris entre %1 et %2.").arg(min).arg(max);
}
QString MaxCharsPrompt(int n) { return QStringLiteral("Tapez %1 caractères au maximum.").arg(n); }
}  // namespace ddx

void CDataExchange::Fail(const QString& prompt) {
  if (m_quiet) throw CDataExchangeFailure{};
  ShowMessage(prompt);
  if (m_last) {
    m_last->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(m_last)) edit->selectAll();
  }
  throw CDataExchangeFailure{};
}

namespace {

// A whole number with optional blanks around it and an optional sign.
bool ParseInteger(const QString& text, long long& out) {
  const std::string s = text.trimmed().toStdString();
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

// A decimal number with optional blanks around it: an optional sign, digits
// with "." as the decimal point, an optional exponent. The point is "."
// whatever the desktop's regional settings (the program runs under a French
// locale, where strtod would want a comma), and a comma is not a number.
// Infinity, NaN and hexadecimal forms are not numbers a user types either.
bool ParseNumber(const QString& text, double& out) {
  const std::string s = text.trimmed().toStdString();
  if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  char* end = nullptr;
  errno = 0;
  out = strtod_l(s.c_str(), &end, cLocale);
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

}  // namespace

template <class T>
void CShownValue<T>::Shown(const QLineEdit* edit, T value) {
  m_text = edit->text();
  m_value = value;
}

template <class T>
bool CShownValue<T>::Untouched(const QLineEdit* edit, T& value) const {
  if (edit->text() != m_text) return false;
  value = m_value;
  return true;
}

template class CShownValue<std::int32_t>;
template class CShownValue<std::uint32_t>;

void DDX_Text(CDataExchange* pDX, QLineEdit* e, CString& value) {
  pDX->PrepareCtrl(e);
  if (pDX->SaveAndValidate())
    value = CString::FromQString(e->text());
  else
    SetEditText(e, value.ToQString());
}

namespace {

// An integer field of type T: a text that is not a whole number of T's range
// fails with the prompt of that type.
template <class T>
void ExchangeInteger(CDataExchange* pDX, QLineEdit* e, T& value, const QString& prompt) {
  pDX->PrepareCtrl(e);
  if (!pDX->SaveAndValidate()) {
    e->setText(QString::number(value));
    return;
  }
  long long v = 0;
  if (!ParseInteger(e->text(), v) || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
    pDX->Fail(prompt);
  value = static_cast<T>(v);
}

}  // namespace

void DDX_Text(CDataExchange* pDX, QLineEdit* edit, std::int32_t& value) {
  ExchangeInteger(pDX, edit, value, ddx::IntegerPrompt());
}

void DDX_Text(CDataExchange* pDX, QLineEdit* edit, std::uint32_t& value) {
  ExchangeInteger(pDX, edit, value, ddx::PositiveIntegerPrompt());
}

void DDX_Text(CDataExchange* pDX, QLineEdit* e, double& value) {
  pDX->PrepareCtrl(e);
  if (!pDX->SaveAndValidate()) {
    e->setText(QString::number(value, 'g', 15));
    return;
  }
  double v = 0;
  if (!ParseNumber(e->text(), v)) pDX->Fail(ddx::NumberPrompt());
  value = v;
}

// A single-precision field shows its value in the shortest form with up to
// 6 significant digits (12.5, not 12.5000000001 or 1.250000e+01): the digits
// a float holds. Reading refuses a number beyond the range of a float.
void DDX_Text(CDataExchange* pDX, QLineEdit* e, float& value) {
  pDX->PrepareCtrl(e);
  if (!pDX->SaveAndValidate()) {
    e->setText(QString::number(static_cast<double>(value), 'g', std::numeric_limits<float>::digits10));
    return;
  }
  double v = 0;
  if (!ParseNumber(e->text(), v) || std::fabs(v) > std::numeric_limits<float>::max()) pDX->Fail(ddx::NumberPrompt());
  value = static_cast<float>(v);
}

void DDX_DateTimeCtrl(CDataExchange* pDX, QDateEdit* picker, COleDateTime& value) {
  pDX->PrepareCtrl(picker);
  if (pDX->SaveAndValidate()) {
    const QDate d = picker->date();
    value = COleDateTime(d.year(), d.month(), d.day());
  } else {
    picker->setDate(QDate(value.GetYear(), value.GetMonth(), value.GetDay()));
  }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars) {
  if (pDX->SaveAndValidate()) {
    if (value.GetLength() > maxChars) pDX->Fail(ddx::MaxCharsPrompt(maxChars));
  } else if (auto* edit = qobject_cast<QLineEdit*>(pDX->LastCtrl())) {
    SetEditLimit(edit, maxChars);
  }
}

void DDV_MinMaxInt(CDataExchange* pDX, std::int32_t value, std::int32_t min, std::int32_t max) {
  if (pDX->SaveAndValidate() && (value < min || value > max)) pDX->Fail(ddx::IntegerRangePrompt(min, max));
}

void DDV_MinMaxUInt(CDataExchange* pDX, std::uint32_t value, std::uint32_t min, std::uint32_t max) {
  if (pDX->SaveAndValidate() && (value < min || value > max)) pDX->Fail(ddx::IntegerRangePrompt(min, max));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double min, double max) {
  if (pDX->SaveAndValidate() && (value < min || value > max)) pDX->Fail(ddx::NumberRangePrompt(min, max));
}
