/*
 * Shows the journal as a filtered list, reads the selected line again for its detail, and can put
 * back the row that line kept. The filter widgets lead to ApplyFilters, at once or through the
 * m_typing timer, and it hands the model one CJournalFilter. The selection leads to ShowSelected,
 * which refills m_line and m_kept, and both buttons work from those two members. Where code sets a
 * filter widget it does so inside Filling, so that the widget's signal does not start a query of
 * its own.
 */
#include "ui/DlgHistorique.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "db/Schema.h"
#include "model/JournalRestore.h"
#include "model/Rights.h"
#include "model/ShownValue.h"
#include "platform/Message.h"
#include "res/dialogs/DlgHistorique.h"
#include "ui/JournalModel.h"
#include "ui/WeekTable.h"

using Ids = res::DlgHistorique;

namespace {

// How long typing in the text or a date may pause before the list is read again.
constexpr int kTypingPauseMs = 400;

// For these tables RestoreQuestion also quotes the key, as the number the deleted row comes back
// with.
bool Numbered(const CJournalLine& line) {
  const std::string table = line.NomTable.ToUtf8();
  return table == "Villes" || table == "Stations" || table == "Cibles";
}

// ApplyFilters skips the query when this is true, so a filter field left out of the comparison
// could change on screen without the list following.
bool SameFilter(const CJournalFilter& a, const CJournalFilter& b) {
  return a.table == b.table && a.key == b.key && a.text == b.text && a.from == b.from && a.until == b.until &&
         a.after == b.after;
}


// "le 01/09/2025 à 10:30:00 par alice"
QString WhenAndWho(const CJournalLine& line) {
  // The date fills the first 10 characters and one separator follows: "01/09/2025 10:30:00" gives
  // "01/09/2025" and, from position 11, "10:30:00".
  const QString local = LocalTimeText(line.Quand);
  return QStringLiteral("le %1 à %2 par %3").arg(local.left(10), local.mid(11), line.Qui.ToQString());
}

QString LaterText(std::int64_t later) {
  if (later == 0) return QStringLiteral("Aucun changement de cette ligne depuis.");
  if (later == 1) return QStringLiteral("1 changement de cette ligne depuis.");
  return QStringLiteral("%1 changements de cette ligne depuis.").arg(later);
}

// An empty later means that no count is known, and the closing sentence is left out; a count of 0
// does get its sentence. An empty kept for a line that has a row before it is reported in the text
// as unreadable.
QString DetailText(const CJournalLine& line, const std::vector<CKeptField>& kept, std::optional<std::int64_t> later) {
  QStringList text;
  text << QStringLiteral("Ligne %1 du journal : %2").arg(line.NrUnique).arg(line.Operation.ToQString());
  QString when = WhenAndWho(line);
  // WhenAndWho begins with a small "le" to fit inside the restore questions; here it opens a line.
  when[0] = when[0].toUpper();
  text << when;
  text << QStringLiteral("Table : ") + line.NomTable.ToQString();
  QString name = QStringLiteral("Nom : ") + ShownValue(line.Libelle);
  if (!line.Cle.IsEmpty()) name += QStringLiteral(" (clé %1)").arg(line.Cle.ToQString());
  text << name;
  if (!line.Detail.IsEmpty()) text << QStringLiteral("Détail : ") + line.Detail.ToQString();
  if (line.HasRowBefore()) {
    text << QString();
    if (kept.empty()) {
      text << QStringLiteral("La version gardée de la ligne ne peut pas être lue.");
    } else {
      text << QStringLiteral("La ligne avant ce changement :");
      for (const CKeptField& field : kept) text << QStringLiteral("    %1 : %2").arg(field.label, field.value);
    }
  }
  if (later) text << QString() << LaterText(*later);
  return text.join(QLatin1Char('\n'));
}

// What « Rétablir » will do, asked before it does it.
QString RestoreQuestion(const CJournalLine& line, std::int64_t later) {
  // The arg() taking two strings replaces both markers in one pass, so a name that itself contains
  // "%2" stays as it is.
  const QString row = QStringLiteral("la ligne %1 (%2)").arg(ShownValue(line.Libelle), line.NomTable.ToQString());
  QString question;
  if (line.Operation == kJournalSuppression) {
    question =
        QStringLiteral("Rétablir %1, supprimée %2 ?\n\nElle revient telle qu'elle était").arg(row, WhenAndWho(line));
    // The number goes into its own piece before it is appended: arg() on the whole question could
    // replace a marker inside a name.
    question +=
        Numbered(line) ? QStringLiteral(", avec son numéro %1.").arg(line.Cle.ToQString()) : QStringLiteral(".");
  } else {
    question = QStringLiteral("Rendre à %1 les valeurs qu'elle avait avant la modification faite %2 ?")
                   .arg(row, WhenAndWho(line));
  }
  // With later at 0 neither sentence is added; 1 has its own singular wording, and 3 gives "les 3
  // changements".
  if (later == 1) question += QStringLiteral("\n\nCela défait aussi le changement fait depuis sur cette ligne.");
  if (later > 1)
    question += QStringLiteral("\n\nCela défait aussi les %1 changements faits depuis sur cette ligne.").arg(later);
  return question;
}

}  // namespace

CDlgHistorique::CDlgHistorique(CHistoryRow row, QWidget* parent)
    : CDialog(Ids::IDD, parent), m_row(std::move(row)), m_model(new CJournalModel(this)) {
  // Each start() begins the wait again, so a burst of keystrokes ends in a single query.
  m_typing.setSingleShot(true);
  m_typing.setInterval(kTypingPauseMs);
  connect(&m_typing, &QTimer::timeout, this, [this] { ApplyFilters(); });
}

CDlgHistorique::~CDlgHistorique() = default;

void CDlgHistorique::BindControls() {
  m_table = Control<QComboBox>(Ids::IDC_TABLE);
  m_text = Control<QLineEdit>(Ids::IDC_TEXTE);
  m_fromBox = Control<QCheckBox>(Ids::IDC_DEPUIS);
  m_fromDate = Control<QDateEdit>(Ids::IDC_DATE_DEPUIS);
  m_untilBox = Control<QCheckBox>(Ids::IDC_JUSQUA);
  m_untilDate = Control<QDateEdit>(Ids::IDC_DATE_JUSQUA);
  m_rowOnly = Control<QCheckBox>(Ids::IDC_CETTE_LIGNE);
  m_state = Control<QLabel>(Ids::IDC_ETAT);
  m_lines = Control<QTableView>(Ids::IDC_JOURNAL);
  m_detail = Control<QPlainTextEdit>(Ids::IDC_DETAIL);
  m_retablir = Control<QPushButton>(Ids::IDC_RETABLIR);
  m_semaine = Control<QPushButton>(Ids::IDC_SEMAINE);
  Control<QLabel>(Ids::IDC_LIBELLE_TABLE)->setBuddy(m_table);
  Control<QLabel>(Ids::IDC_LIBELLE_TEXTE)->setBuddy(m_text);
}

QWidget* CDlgHistorique::InitialFocus() const { return m_lines; }

bool CDlgHistorique::OnInitDialog() {
  CDialog::OnInitDialog();
  bool kept = false;
  // A false return means the check itself failed, while kept tells whether there is a journal;
  // this method shows a message only for the second case.
  if (!DatabaseKeepsJournal(kept)) {
    EndDialog(0);
    return false;
  }
  if (!kept) {
    ShowMessage(JournalMissingText());
    EndDialog(0);
    return false;
  }
  m_stayCurrent.Start({JournalTable().name});

  Filling([this] {
    m_table->addItem(QStringLiteral("Toutes les tables"));
    for (const char* table : JournaledTables()) m_table->addItem(QString::fromUtf8(table));
    // findText gives -1 for an empty or unlisted table, which max turns into 0, "Toutes les
    // tables".
    m_table->setCurrentIndex(std::max(0, m_table->findText(m_row.table.ToQString())));
    // Both dates start at today but filter nothing until their box is ticked.
    const QDate today = QDate::currentDate();
    m_fromDate->setDate(today);
    m_untilDate->setDate(today);
    m_fromDate->setEnabled(false);
    m_untilDate->setEnabled(false);
    m_rowOnly->setVisible(!m_row.key.IsEmpty());
    m_rowOnly->setChecked(!m_row.key.IsEmpty());
  });
  // Must come before the connection to selectionModel() below: setModel() gives the view a new
  // selection model.
  m_lines->setModel(m_model);
  // Widths are measured on sample texts in the view's own font, so the columns follow the font
  // size.
  const QFontMetrics fm = m_lines->fontMetrics();
  const int pad = fm.horizontalAdvance(QStringLiteral("MM"));
  m_lines->setColumnWidth(CJournalModel::kQuand, fm.horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + pad);
  m_lines->setColumnWidth(CJournalModel::kQui, fm.horizontalAdvance(QStringLiteral("utilisateur")) + pad);
  m_lines->setColumnWidth(CJournalModel::kTable, fm.horizontalAdvance(QStringLiteral("RemiseFinanciere")) + pad);
  m_lines->setColumnWidth(CJournalModel::kNom,
                          fm.horizontalAdvance(QStringLiteral("Radio Alizé / Agde / 01/09/2025")) + 2 * pad);
  m_lines->setColumnWidth(CJournalModel::kOperation, fm.horizontalAdvance(QStringLiteral("modification")) + pad);
  m_lines->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
  GrowWith(m_lines->geometry());  // a larger window shows more lines

  connect(m_table, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!IsFilling()) OnTableChosen();
  });
  // textEdited comes from the user's typing and not from setText(), so no IsFilling() test is
  // needed.
  connect(m_text, &QLineEdit::textEdited, this, [this] { m_typing.start(); });
  for (auto [box, date] : {std::pair{m_fromBox, m_fromDate}, std::pair{m_untilBox, m_untilDate}}) {
    // A box applies at once, but a date waits for the pause, as typing or stepping through days
    // changes it several times.
    connect(box, &QCheckBox::toggled, this, [this, date](bool on) {
      date->setEnabled(on);
      if (!IsFilling()) ApplyFilters();
    });
    connect(date, &QDateEdit::dateChanged, this, [this] {
      if (!IsFilling()) m_typing.start();
    });
  }
  connect(m_rowOnly, &QCheckBox::toggled, this, [this] {
    if (!IsFilling()) OnRowOnlyToggled();
  });
  connect(m_lines->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowSelected(); });
  connect(m_model, &CJournalModel::linesRead, this, &CDlgHistorique::ShowState);
  OnClicked(m_retablir, &CDlgHistorique::OnRetablir);
  OnClicked(m_semaine, &CDlgHistorique::OnSemaine);
  // A login that may write none of the tables can put nothing back.
  const auto& tables = JournaledTables();
  if (std::none_of(tables.begin(), tables.end(), [](const char* table) { return MayWrite(table); }))
    MakeReadOnly({m_retablir});

  // Forced, as nothing has been read yet: a filter equal to the one the model starts with would
  // otherwise skip the first read. The name chosen below may come from the lines read here.
  ApplyFilters(/*always=*/true);
  if (!m_row.key.IsEmpty()) {
    // Its lines name the row as it was: a row renamed since goes by its new name here.
    const CString now = m_row.nameNow ? m_row.nameNow() : CString();
    m_row.nameNow = nullptr;  // it may read the editor, which goes on without this window
    const QString name = !now.IsEmpty()              ? ShownValue(now)
                         : m_model->rowCount() > 0 ? ShownValue(m_model->Entry(0).line.Libelle)
                                                   : QStringLiteral("la ligne de l'éditeur");
    m_rowOnly->setText(QStringLiteral("S&eulement ") + name);
  }
  return true;
}

CJournalFilter CDlgHistorique::FilterOnScreen() const {
  CJournalFilter filter;
  // Position 0 is "Toutes les tables", so position 1 stands for JournaledTables()[0].
  if (m_table->currentIndex() > 0) filter.table = JournaledTables()[static_cast<size_t>(m_table->currentIndex() - 1)];
  if (!m_row.key.IsEmpty() && m_rowOnly->isChecked()) {
    // A key means something only within its table, so the row's table replaces the drop-down's
    // choice.
    filter.table = m_row.table;
    filter.key = m_row.key;
  }
  filter.text = m_text->text().trimmed();
  // Local days, both included: from the first one's midnight to the day after the last one.
  if (m_fromBox->isChecked()) filter.from = LocalDayStart(m_fromDate->date());
  // With "Au" at 01/09/2025, until is the start of 02/09/2025, which takes in the whole of the
  // 1st.
  if (m_untilBox->isChecked()) filter.until = LocalDayStart(m_untilDate->date().addDays(1));
  return filter;
}

void CDlgHistorique::ApplyFilters(bool always) {
  // A wait still running is dropped, since its filters are being read from the screen now.
  m_typing.stop();
  const CJournalFilter filter = FilterOnScreen();
  if (!always && SameFilter(filter, m_model->Filter())) return;
  m_model->Show(filter);  // a failure has shown its message: the list is empty
  SelectNewestIfNone();
}

// The newest line is selected when none is (the list was read again); the
// line selected shows either way.
void CDlgHistorique::SelectNewestIfNone() {
  // An empty list gives an invalid index, and ShowSelected then clears the detail. Setting the
  // current line already runs ShowSelected through the signal, so calling it as well would read
  // the line twice.
  const QModelIndex newest = m_model->index(0, 0);
  if (SelectedRow() < 0 && newest.isValid())
    m_lines->setCurrentIndex(newest);  // shown by currentRowChanged
  else
    ShowSelected();
}

// Another table unticks "Seulement …", because FilterOnScreen would otherwise keep forcing the
// row's own table.
void CDlgHistorique::OnTableChosen() {
  if (m_rowOnly->isChecked() && m_table->currentText() != m_row.table.ToQString())
    Filling([this] { m_rowOnly->setChecked(false); });
  ApplyFilters();
}

// Ticking brings the drop-down back to the row's table, so that it agrees with the list. Unticking
// leaves it there, and the list widens to that table only.
void CDlgHistorique::OnRowOnlyToggled() {
  if (m_rowOnly->isChecked()) Filling([this] { m_table->setCurrentIndex(m_table->findText(m_row.table.ToQString())); });
  ApplyFilters();
}

// The base class is not called, so Enter leaves the window open.
void CDlgHistorique::OnOK() { ApplyFilters(); }

// Until the model is at its end, count covers only the pages read so far, hence the other wording.
void CDlgHistorique::ShowState() {
  const int count = m_model->rowCount();
  if (count == 0)
    m_state->setText(QStringLiteral("Aucune ligne"));
  else if (!m_model->AtEnd())
    m_state->setText(QStringLiteral("%1 premières lignes (la suite en descendant)").arg(count));
  else
    m_state->setText(count == 1 ? QStringLiteral("1 ligne") : QStringLiteral("%1 lignes").arg(count));
}

int CDlgHistorique::SelectedRow() const {
  const QModelIndex current = m_lines->currentIndex();
  return current.isValid() && current.row() < m_model->rowCount() ? current.row() : -1;
}

// m_line and m_kept are emptied first, so no selection or a failed read leaves a blank detail and
// both buttons disabled.
void CDlgHistorique::ShowSelected() {
  const int row = SelectedRow();
  m_line.reset();
  m_kept.clear();
  QString text;
  if (row >= 0) {
    std::optional<CJournalLine> line;
    std::int64_t later = 0;
    if (ReadJournalLine(m_model->Entry(row).line.NrUnique, line) && line) {
      KeptRowFields(*line, m_kept);
      // A line without a key cannot be matched to later ones, so it gets no count rather than 0.
      const bool counted = !line->Cle.IsEmpty() && CountLaterLines(*line, later);
      text = DetailText(*line, m_kept, counted ? std::optional<std::int64_t>(later) : std::nullopt);
      m_line = std::move(line);
    }
  }
  // setPlainText() sends the cursor and the scrolling back to the top, so an unchanged text is
  // left alone when the list refreshes.
  if (m_detail->toPlainText() != text) m_detail->setPlainText(text);
  const bool restorable = m_line && !m_kept.empty() &&
                          (m_line->Operation == kJournalModification || m_line->Operation == kJournalSuppression) &&
                          MayWrite(m_line->NomTable.ToUtf8().c_str());
  m_retablir->setEnabled(restorable);
  m_semaine->setEnabled(std::any_of(m_kept.begin(), m_kept.end(), [](const CKeptField& f) { return f.week.has_value(); }));
}

void CDlgHistorique::OnRetablir() {
  if (!m_line || !m_retablir->isEnabled()) return;
  // A copy, because ShowSelected resets m_line; the question, the restore and the refusal must
  // concern the same line.
  const CJournalLine line = *m_line;
  std::int64_t later = 0;
  // Counted again, as the number in the detail may have aged; if the count fails, nothing is asked
  // or restored.
  if (CountLaterLines(line, later) && AskQuestion(RestoreQuestion(line, later), CAnswer::Non) == CAnswer::Oui) {
    const CRestoreOutcome outcome = RestoreJournalLine(line);
    const QString refusal = RestoreRefusal(outcome, line);
    if (!refusal.isEmpty()) ShowMessage(refusal);
    m_model->ReadNewer();  // the restore's own line, at once
    ShowSelected();
  }
  FocusSafePlace();  // never left on the button, where Enter would ask again
}

void CDlgHistorique::OnSemaine() {
  if (!m_line) return;
  // Opens the first kept field that holds a week, then returns.
  for (const CKeptField& field : m_kept) {
    if (!field.week) continue;
    const QString subtitle = QStringLiteral("%1 — %2 avant le changement du %3")
                                 .arg(ShownValue(m_line->Libelle), field.label, LocalTimeText(m_line->Quand));
    // open() returns at once, so the table lives on the heap and is deleted when it closes, or
    // with this dialog, its parent.
    auto* table = new CWeekTableDlg(*field.week, UINT32_MAX, /*editable=*/false, subtitle, this);
    table->setAttribute(Qt::WA_DeleteOnClose);
    table->open();
    return;
  }
}

// Lines other operators wrote come on top; the line selected stays, and
// its count of later changes is told again.
bool CDlgHistorique::Refresh() {
  // After a failed read the detail stays as it was, and false goes back to m_stayCurrent.
  if (!m_model->ReadNewer()) return false;
  SelectNewestIfNone();
  return true;
}

// The empty row hides "Seulement …" and starts on every table. DoModal() returns once the window
// is closed, so dlg can be a local variable.
void RunHistory(QWidget* owner) {
  CDlgHistorique dlg({}, owner);
  dlg.DoModal();
}
