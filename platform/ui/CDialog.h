#pragma once
// The base of every dialog: built from its template, controls found by their
// ids, OK (button 1, Enter) and Cancel (button 2, Escape, the close box) routed
// to overridable handlers, and the data exchange between members and controls.
//
// Life of a dialog: DoModal() builds the controls, calls OnInitDialog() once
// and runs the dialog; a dialog that ends itself during OnInitDialog (nothing
// to edit) returns at once. Tests call Create() and show() instead, and never
// block.

#include <QDialog>

#include "platform/ui/DataExchange.h"

class QAbstractButton;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

class CDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CDialog(int templateId, QWidget* parent = nullptr);
  ~CDialog() override;

  // Builds the controls and runs OnInitDialog, once.
  void Create();
  int DoModal();
  void EndDialog(int result);
  bool HasEnded() const { return m_ended; }

  QWidget* GetDlgItem(int id) const;
  template <class T>
  T* Item(int id) const {
    return qobject_cast<T*>(GetDlgItem(id));
  }
  void EnableItem(int id, bool enable);
  void CheckRadioButton(int firstId, int lastId, int checkedId);

  // Shows the members in the controls (false) or reads and checks them (true),
  // stopping at the first field that fails. Returns false after a failure.
  bool UpdateData(bool saveAndValidate = true);
  // True while the program itself fills the controls: change notifications
  // raised meanwhile are not the user's and are ignored.
  bool IsFilling() const { return m_filling > 0; }

 protected:
  virtual bool OnInitDialog() { return true; }
  virtual void DoDataExchange(CDataExchange* /*pDX*/) {}
  virtual void OnOK();
  virtual void OnCancel();

  // Connects a button's click to a handler of the derived dialog.
  template <class TDialog>
  void OnClicked(int id, void (TDialog::*handler)()) {
    ConnectClicked(id, [this, handler] { (static_cast<TDialog*>(this)->*handler)(); });
  }

  void accept() override { OnOK(); }
  void reject() override { OnCancel(); }
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

  // Runs f with change notifications marked as the program's own.
  template <class F>
  void Filling(F&& f) {
    ++m_filling;
    f();
    --m_filling;
  }

 private:
  void ConnectClicked(int id, std::function<void()> handler);

  int m_templateId;
  bool m_created = false;
  bool m_ended = false;
  int m_filling = 0;
};
