#pragma once
// The data exchange between a dialog's members and its controls. In one
// direction it shows values; in the other it reads and checks them in a fixed
// order and stops at the first failure with the standard French prompt, the
// focus and the selection on the failing field.

#include <cstdint>
#include <functional>

#include "platform/COleDateTime.h"
#include "platform/CString.h"

class CDialog;
class QWidget;

class CDataExchange {
 public:
  CDataExchange(CDialog* dlg, bool saveAndValidate) : m_pDlg(dlg), m_bSaveAndValidate(saveAndValidate) {}

  CDialog* m_pDlg;
  bool m_bSaveAndValidate;

  QWidget* PrepareCtrl(int id);
  QWidget* LastCtrl() const { return m_last; }
  // Shows the prompt, puts the focus on the last prepared control and stops the exchange.
  [[noreturn]] void Fail(const QString& prompt);

 private:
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

void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, std::int32_t& value);
void DDX_Text(CDataExchange* pDX, int id, std::uint32_t& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
// The date picker: shows the date, reads it back at 00:00:00.
void DDX_DateTimeCtrl(CDataExchange* pDX, int id, COleDateTime& value);

// Limits what can be typed when showing; refuses a longer text when reading.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* pDX, std::int32_t value, std::int32_t min, std::int32_t max);
void DDV_MinMaxUInt(CDataExchange* pDX, std::uint32_t value, std::uint32_t min, std::uint32_t max);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double min, double max);
