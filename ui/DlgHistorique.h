#pragma once
// « Historique », dialog 147: the journal of changes (model/Journal.h), who
// changed what and when, and a change put back.
//
// The list shows the journal's lines newest first, read a page at a time as
// it is scrolled (ui/JournalModel.h), chosen by table, by a text (looked for
// in who, the name, the operation and the detail, without regard to case)
// and by dates ("Du", "Au": local days, both included). The table and the
// boxes choose at once; the text and the dates once typing pauses, or at
// once with Enter. Opened from an editor, it shows the lines of the row the
// editor has on display, until "Seulement …" is unticked.
//
// The line selected shows below: when, who, what, and when it kept the row
// as it was, that row field by field as users read it (a week grid in one
// line, whole in « Tableau de la semaine »), and how many later changes of
// the row there are. « Rétablir… » puts that row back (model/JournalRestore.h)
// after asking, Non by default, what it will do and how many later changes
// it undoes; a restore that cannot happen says why. A login that may write
// none of the tables gets the window read-only, « Rétablir… » greyed, as the
// editors are; a line of a table the login may not write cannot be put back
// either.
//
// The list stays current (ui/StayCurrent.h): lines other operators write
// come on top of it, the line selected stays selected. Enter applies the
// filters, Escape and "Fermer" close. A database made before the journal
// opens no window: a message says so and names the command that adds one.

#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "model/JournalQuery.h"
#include "model/JournalRow.h"
#include "platform/ui/CDialog.h"
#include "ui/StayCurrent.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class CJournalModel;

// The lines to show first: of one table, or of one row of it.
struct CHistoryRow {
  CString table;  // "Stations"…; empty: every table
  CString key;    // the row's key in the journal (JournalKeyOf), with table; empty: every row
  // The row as users name it now (JournalNameOf), asked once as the window
  // opens, for "Seulement …"; none, or an empty name: as its newest line does.
  std::function<CString()> nameNow;
};

class CDlgHistorique : public CDialog {
  Q_OBJECT

 public:
  explicit CDlgHistorique(CHistoryRow row = {}, QWidget* parent = nullptr);
  ~CDlgHistorique() override;

  // The list's lines, as read so far.
  CJournalModel* Model() const { return m_model; }

 protected:
  void BindControls() override;
  bool OnInitDialog() override;
  QWidget* InitialFocus() const override;
  // Enter: the filters on screen apply now.
  void OnOK() override;

 private:
  CJournalFilter FilterOnScreen() const;
  // Lists the lines the filters on screen choose, when they changed (or always).
  void ApplyFilters(bool always = false);
  void OnTableChosen();
  void OnRowOnlyToggled();
  void ShowState();
  // The line selected, read again with the row it kept.
  void ShowSelected();
  void SelectNewestIfNone();
  void OnRetablir();
  void OnSemaine();
  bool Refresh();
  int SelectedRow() const;

  CHistoryRow m_row;
  CJournalModel* m_model = nullptr;
  QTimer m_typing;  // the text and the dates apply once typing pauses

  // The line selected, with the row it kept.
  std::optional<CJournalLine> m_line;
  std::vector<CKeptField> m_kept;

  QComboBox* m_table = nullptr;
  QLineEdit* m_text = nullptr;
  QCheckBox* m_fromBox = nullptr;
  QDateEdit* m_fromDate = nullptr;
  QCheckBox* m_untilBox = nullptr;
  QDateEdit* m_untilDate = nullptr;
  QCheckBox* m_rowOnly = nullptr;
  QLabel* m_state = nullptr;
  QTableView* m_lines = nullptr;
  QPlainTextEdit* m_detail = nullptr;
  QPushButton* m_retablir = nullptr;
  QPushButton* m_semaine = nullptr;

  CStayCurrent m_stayCurrent{*this, [] { return true; }, [this](const CDbChanges&) { return Refresh(); }};
};

// The "?" menu's « Historique… »: the window, modal over owner, on every line.
void RunHistory(QWidget* owner);
