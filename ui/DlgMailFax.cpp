#include "ui/DlgMailFax.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "model/JournalRow.h"
#include "model/Rights.h"
#include "platform/Message.h"
#include "res/dialogs/DlgMailFax.h"
#include "ui/StationCityChoosers.h"
#include "ui/WriteConflict.h"

using Ids = res::DlgMailFax;

CDlgMailFax::CDlgMailFax(QWidget* parent) : CDialog(Ids::IDD, parent) {}

void CDlgMailFax::BindControls() {
  m_comboStation = Control<QComboBox>(Ids::IDC_STATION);
  m_comboVille = Control<QComboBox>(Ids::IDC_VILLE);
  m_faxEdit = Control<QLineEdit>(Ids::IDC_FAX);
  m_mailEdit = Control<QLineEdit>(Ids::IDC_EMAIL);
  m_ajouter = Control<QPushButton>(Ids::IDC_AJOUTER);
  m_modifier = Control<QPushButton>(Ids::IDC_MODIFIER);
  m_supprimer = Control<QPushButton>(Ids::IDC_SUPPRIMER);
  m_ok = Control<QPushButton>(IDOK);
  m_annuler = Control<QPushButton>(IDCANCEL);
}

// A contact belongs to a station in a city: without either there is nothing
// to show, and the dialog ends before it appears.
bool CDlgMailFax::OnInitDialog() {
  CDialog::OnInitDialog();
  m_stayCurrent.Start({TableOf<CTblStations>(), TableOf<CTblVilles>(), TableOf<CTblMailFax>()});
  if (!LoadStationsAndCities(m_stationList, m_villeList)) {
    EndDialog(0);
    return false;
  }

  Filling([this] {
    FillChooser(m_comboStation, m_stationList);
    FillChooser(m_comboVille, m_villeList);
  });
  connect(m_comboStation, &QComboBox::currentIndexChanged, this, &CDlgMailFax::OnSelchangeStation);
  connect(m_comboVille, &QComboBox::currentIndexChanged, this, &CDlgMailFax::OnSelchangeVille);
  OnClicked(m_ajouter, &CDlgMailFax::OnAjouter);
  OnClicked(m_modifier, &CDlgMailFax::OnModifier);
  OnClicked(m_supprimer, &CDlgMailFax::OnSupprimer);
  AddEditShortcuts(m_modifier, m_ok, [this] { return IsEditing(); });
  if (!MayWrite(TableOf<CTblMailFax>().c_str())) MakeReadOnly({m_ajouter, m_modifier, m_supprimer});

  m_curStation = m_stationList[0].NrUnique;
  m_curVille = m_villeList[0].NrUnique;
  LoadPair();
  return true;
}

// The fields are plain text. Only what is about to be written (OK in add or
// modify mode) is held to the table's width: a longer text is refused with
// the usual prompt, the focus on it, and neither stored cut nor cut in the
// field, where the user may type or paste as much as the field takes.
void CDlgMailFax::DoDataExchange(CDataExchange* pDX) {
  const auto refuseTooLong = [&](const CString& value) {
    if (pDX->SaveAndValidate() && IsEditing() && value.GetLength() > kMaxChars) pDX->Fail(ddx::MaxCharsPrompt(kMaxChars));
  };
  DDX_Text(pDX, m_faxEdit, m_fax);
  refuseTooLong(m_fax);
  DDX_Text(pDX, m_mailEdit, m_mail);
  refuseTooLong(m_mail);
}

void CDlgMailFax::OnSelchangeStation() {
  if (IsFilling() || !MayLeavePair()) return;
  const int index = m_comboStation->currentIndex();
  if (index >= 0 && index < m_stationList.GetSize()) m_curStation = m_stationList[index].NrUnique;
  LoadPair();
}

void CDlgMailFax::OnSelchangeVille() {
  if (IsFilling() || !MayLeavePair()) return;
  const int index = m_comboVille->currentIndex();
  if (index >= 0 && index < m_villeList.GetSize()) m_curVille = m_villeList[index].NrUnique;
  LoadPair();
}

// A new choice of station or city drops an edit in progress: when it holds
// changes, only once the user agreed; otherwise both drop-downs go back to
// the pair being edited.
bool CDlgMailFax::MayLeavePair() {
  if (!HoldsChanges() || ConfirmDropEdit()) return true;
  Filling([this] {
    SelectInChooser(m_comboStation, m_stationList, m_curStation);
    SelectInChooser(m_comboVille, m_villeList, m_curVille);
  });
  return false;
}

bool CDlgMailFax::HoldsChanges() const {
  return IsEditing() && (CString::FromQString(m_faxEdit->text()) != m_editStart.Fax ||
                         CString::FromQString(m_mailEdit->text()) != m_editStart.AdrMail);
}

// The contacts are read again, so another program's changes show up.
void CDlgMailFax::LoadPair() {
  Browse();
  m_infoList.Load();  // after a failure (shown), the contacts read before it
  m_current = m_infoList.FindIndex(m_curStation, m_curVille);
  if (m_current >= 0) {
    m_edited = m_infoList[m_current];
  } else {
    m_edited = CInfoStationVille();
    m_edited.NrStation = m_curStation;
    m_edited.NrVille = m_curVille;
  }
  ShowCurrent();
  UpdateButtons();
}

// The edited contact while editing; else the pair's stored contact, or
// nothing when it has none.
void CDlgMailFax::ShowCurrent() {
  if (IsEditing()) {
    m_fax = m_edited.Fax;
    m_mail = m_edited.AdrMail;
  } else if (m_current >= 0) {
    m_fax = m_infoList[m_current].Fax;
    m_mail = m_infoList[m_current].AdrMail;
  } else {
    m_fax.Empty();
    m_mail.Empty();
  }
  UpdateData(false);
  // An address is often wider than its field: a field the user is not in
  // shows the start of it, where it can be recognised.
  for (QLineEdit* edit : {m_faxEdit, m_mailEdit})
    if (!edit->hasFocus()) edit->setCursorPosition(0);
}

void CDlgMailFax::UpdateButtons() {
  const bool browsing = !IsEditing();
  const bool hasContact = m_current >= 0;
  m_ajouter->setEnabled(browsing && !hasContact);
  m_modifier->setEnabled(browsing && hasContact);
  m_supprimer->setEnabled(m_modifying || (browsing && hasContact));
  m_ok->setEnabled(true);
  m_annuler->setEnabled(!browsing);
  m_stayCurrent.ModeShown();
}

// What other operators saved, in browse mode; nothing changes on screen when
// nothing differs.
bool CDlgMailFax::RefreshScreen(const CDbChanges& changed) {
  bool stationsChanged = false, stationMoved = false, villesChanged = false, villeMoved = false;
  if (!ReadReferencesAgain(changed, m_stationList, m_curStation, stationsChanged, stationMoved) ||
      !ReadReferencesAgain(changed, m_villeList, m_curVille, villesChanged, villeMoved))
    return false;
  Filling([&] {
    if (stationsChanged) RefillChooser(m_comboStation, m_stationList, m_curStation);
    if (villesChanged) RefillChooser(m_comboVille, m_villeList, m_curVille);
  });
  const bool pairMoved = stationMoved || villeMoved;
  if (!pairMoved && !m_contactsBehind && !changed.Includes(TableOf<CTblMailFax>())) return true;
  const CInfoStationVilleList shown = m_infoList;
  const std::optional<CInfoStationVille> before =
      m_current >= 0 ? std::optional<CInfoStationVille>(m_infoList[m_current]) : std::nullopt;
  // As in the other editors: a failed read for the same pair changes
  // nothing; after the pair moved, what was read shows.
  m_contactsBehind = !m_infoList.Load();
  if (m_contactsBehind && !pairMoved) {
    m_infoList = shown;
    return false;
  }
  m_current = m_infoList.FindIndex(m_curStation, m_curVille);
  const std::optional<CInfoStationVille> after =
      m_current >= 0 ? std::optional<CInfoStationVille>(m_infoList[m_current]) : std::nullopt;
  if (pairMoved || before.has_value() != after.has_value() || (before && !SameRow(*before, *after))) ShowCurrent();
  UpdateButtons();
  return !m_contactsBehind;
}

// The pair's contact, as the journal names it whether it is there or was deleted.
CHistoryRow CDlgMailFax::ContactRow() const {
  CInfoStationVille pair;
  pair.NrStation = m_curStation;
  pair.NrVille = m_curVille;
  return {CString(TableOf<CTblMailFax>().c_str()), JournalKeyOf(pair), [pair] { return JournalNameOf(pair); }};
}

// The new contact starts from what the fields hold; nothing is written
// before OK.
void CDlgMailFax::OnAjouter() {
  UpdateData(true);
  m_adding = true;
  m_edited = CInfoStationVille();
  m_edited.NrStation = m_curStation;
  m_edited.NrVille = m_curVille;
  m_edited.AdrMail = m_mail;
  m_edited.Fax = m_fax;
  m_editStart = m_edited;
  ShowCurrent();
  UpdateButtons();
}

// Whatever was typed while browsing gives way to the stored values.
void CDlgMailFax::OnModifier() {
  UpdateData(true);
  if (m_current == -1) return;
  m_modifying = true;
  m_edited = m_infoList[m_current];
  m_editStart = m_edited;
  ShowCurrent();
  UpdateButtons();
}

// Deletes at once, without a question, in browse or modify mode; the focus
// then leaves the button.
void CDlgMailFax::OnSupprimer() {
  if (m_current == -1) return;
  DeleteCurrent();
  FocusSafePlace();
}

void CDlgMailFax::DeleteCurrent() {
  const CInfoStationVille loaded = m_infoList[m_current];
  if (!m_infoList.Delete(m_current)) return;
  Browse();
  if (m_infoList.LastOutcome() == CRowOutcome::ChangedMeanwhile)
    TellNotDeleted("Ce contact", loaded, m_infoList[m_current]);
  else
    m_current = m_infoList.FindIndex(m_curStation, m_curVille);  // a second contact of the pair, if any
  ShowCurrent();
  UpdateButtons();
}

// A contact deleted meanwhile keeps the user's values in the fields.
void CDlgMailFax::SaveModified() {
  switch (SaveModification(m_infoList, m_current, m_edited, "Ce contact")) {
    case CModifySaved::Written:
      // Modify sorted the contacts by address again: the pair's contact
      // may stand elsewhere now.
      m_current = m_infoList.FindIndex(m_curStation, m_curVille);
      break;
    case CModifySaved::CarriedOver:
      m_editStart = m_infoList[m_current];
      ShowCurrent();
      break;
    case CModifySaved::Dropped: ShowCurrent(); break;
    default: break;
  }
}

void CDlgMailFax::OnOK() {
  if (!UpdateData(true)) return;  // a text too long to store keeps its mode and the focus
  if (m_adding) {
    m_edited.NrStation = m_curStation;
    m_edited.NrVille = m_curVille;
    m_edited.AdrMail = m_mail;
    m_edited.Fax = m_fax;
    if (m_infoList.Add(m_edited)) {
      m_adding = false;
      m_current = m_infoList.FindIndex(m_curStation, m_curVille);
    }
    UpdateButtons();
  } else if (m_modifying) {
    m_edited.AdrMail = m_mail;
    m_edited.Fax = m_fax;
    SaveModified();
    UpdateButtons();
  } else {
    EndDialog(IDOK);
  }
}

// In add or modify mode Cancel (Escape, the close box) only leaves the mode.
void CDlgMailFax::OnCancel() {
  if (!IsEditing()) {
    CDialog::OnCancel();
    return;
  }
  Browse();
  ShowCurrent();
  UpdateButtons();
}
