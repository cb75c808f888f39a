#pragma once
// The base of every dialog: built from its template, OK (button 1, Enter) and
// Cancel (button 2, Escape, the close box) routed to overridable handlers, and
// the data exchange between members and controls.
//
// Life of a dialog: DoModal() builds the controls from the template, calls
// BindControls() once (the dialog keeps typed pointers to the controls it
// drives, resolved by id there and never looked up again), then
// OnInitDialog() once, and runs the dialog; a dialog that ends itself during
// OnInitDialog (nothing to edit) returns at once. When it ends, the keyboard
// goes back to the window it was opened over. Tests call Create() and show()
// instead, and never block.
//
// Keyboard safety, for every dialog: Enter presses a focused push button, so
// the focus must never land on one by itself. When the control with the
// focus becomes disabled (a button that greys out once pressed, a field that
// closes with its mode), the focus goes to SafeFocus() — by default the
// list, else the first enabled field, else the checked radio button, else a
// drop-down — never to the next control in tab order, which may be a button
// that deletes or changes the mode. For the same reason the arrow keys never
// move the focus from one push button to another (Qt's default), and a
// dialog's handler that leaves the focus on the button it ran from (a
// "Supprimer" still enabled for the next row) moves it to FocusSafePlace().

#include <QDialog>
#include <QString>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Resource.h"

class QAbstractButton;
class QFocusEvent;
class QKeyEvent;
class QKeySequence;
class QRadioButton;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

class CDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CDialog(int templateId, QWidget* parent = nullptr);
  ~CDialog() override;

  // Builds the controls, binds them and runs OnInitDialog, once.
  void Create();
  int DoModal();
  void EndDialog(int result);
  bool HasEnded() const { return m_ended; }

  // The control with that id, or nullptr when the template has none.
  QWidget* GetDlgItem(int id) const;
  // The control with that id as a T; a template without it, or with a control
  // of another kind, is a broken resource (CResourceError).
  template <class T>
  T* Control(int id) const {
    if (auto* control = qobject_cast<T*>(GetDlgItem(id))) return control;
    MissingControl(id, T::staticMetaObject.className());
  }

  // Shows the members in the controls (false) or reads and checks them (true),
  // stopping at the first field that fails. Returns false after a failure.
  bool UpdateData(bool saveAndValidate = true);
  // True while the program itself fills the controls: change notifications
  // raised meanwhile are not the user's and are ignored.
  bool IsFilling() const { return m_filling > 0; }

  // Where the focus goes when the control holding it becomes disabled; null
  // leaves no control focused, so keys go to the dialog (Enter = OK, Escape
  // = Cancel).
  virtual QWidget* SafeFocus() const;
  // Moves the focus to SafeFocus() (or to the dialog itself when there is none).
  void FocusSafePlace();

  // A key sequence that presses a button of the dialog whenever the button
  // is enabled (and, given when, when it says so); the button's tooltip
  // names the keys ("Modifier (F2)").
  void AddShortcut(const QKeySequence& keys, QAbstractButton* button, std::function<bool()> when = {});
  // Read-only, for a login (or a user of the file) that may only read what
  // the dialog writes: the controls given — every button that writes or
  // starts an edit — are disabled and stay so whatever the dialog's own
  // enabling says later, so their shortcuts (which press only an enabled
  // button) and Enter on them do nothing either; the caption ends with
  // " (lecture seule)". Called once, when the controls are bound.
  void MakeReadOnly(std::initializer_list<QWidget*> writers);

  // The editors' shortcuts: F2 presses "Modifier"; Ctrl+S presses save (an
  // editor's "Mémoriser", or OK in the editors without it) while an edit is
  // in progress (editing), never to close a browsing editor.
  void AddEditShortcuts(QAbstractButton* modifier, QAbstractButton* save, std::function<bool()> editing);

 protected:
  // Resolves the dialog's typed control members, once the template is built.
  virtual void BindControls() {}
  virtual bool OnInitDialog() { return true; }
  virtual void DoDataExchange(CDataExchange* /*pDX*/) {}
  virtual void OnOK();
  virtual void OnCancel();
  // The control that has the focus when the dialog opens; null keeps the
  // template's first control in tab order.
  virtual QWidget* InitialFocus() const { return nullptr; }

  // Connects a button's click to a handler of the derived dialog.
  template <class TDialog>
  void OnClicked(QAbstractButton* button, void (TDialog::*handler)()) {
    ConnectClicked(button, [this, handler] { (static_cast<TDialog*>(this)->*handler)(); });
  }

  // Lets the user make the dialog larger than its template and gives the
  // extra room to area (a list, a grid), in the dialog's coordinates as the
  // template built it: what lies within the area grows with it, what lies
  // past it moves, what frames it stretches, and controls beside it keep
  // their place (see Grown in CDialog.cpp). The template's size stays the
  // smallest.
  void GrowWith(const QRect& area);
  void resizeEvent(QResizeEvent* event) override;

  void accept() override { OnOK(); }
  void reject() override { OnCancel(); }
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Runs f with change notifications marked as the program's own; the mark
  // goes away however f ends.
  template <class F>
  void Filling(F&& f) {
    CFillingScope scope(m_filling);
    f();
  }

 private:
  class CFillingScope {
   public:
    explicit CFillingScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~CFillingScope() { --m_depth; }
    CFillingScope(const CFillingScope&) = delete;
    CFillingScope& operator=(const CFillingScope&) = delete;

   private:
    int& m_depth;
  };

  [[noreturn]] void MissingControl(int id, const char* kind) const;
  void ConnectClicked(QAbstractButton* button, std::function<void()> handler);

  int m_templateId;
  bool m_created = false;
  bool m_ended = false;
  int m_filling = 0;
  void FocusCheckedOfGroup(QRadioButton* radio, const QFocusEvent* focus);
  bool MoveAmongRadioButtons(QRadioButton* radio, QKeyEvent* event);

  bool m_readOnly = false;
  std::vector<QWidget*> m_writers;  // kept disabled in a read-only dialog (MakeReadOnly)
  std::unordered_map<int, QWidget*> m_controls;  // by id, from the template
  std::vector<QWidget*> m_tabOrder;              // every control, in template order
  // GrowWith: the area that takes the extra room, the template's size and
  // every control's place in it.
  QRect m_growArea;
  QSize m_templateSize;
  std::vector<QRect> m_templateGeometry;  // in m_tabOrder's order
};

// Finds a control of a built dialog by its id, through its objectName ("1026"),
// as tests and tools outside the dialog do.
template <class T = QWidget>
T* FindControl(const QWidget& dialog, int id) {
  return dialog.findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly);
}
