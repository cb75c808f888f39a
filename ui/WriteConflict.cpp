/*
 * Words the questions and notices shown when a stored entry changed under the user's edit or
 * deletion, with the differing values listed below. The functions only ask or tell: reloading,
 * carrying edits over or dropping them is left to the caller, according to the answer returned.
 */
#include "ui/WriteConflict.h"

#include "ui/WeekOverview.h"

namespace {

QString Entry(const char* thisEntry) { return QString::fromUtf8(thisEntry); }

// No changes give an empty string, so the message carries no heading without lines under it.
QString ChangesBlock(const QStringList& changes) {
  if (changes.isEmpty()) return {};
  return QStringLiteral("\n\nChangé entre-temps :\n  ") + changes.join(QStringLiteral("\n  "));
}

}  // namespace

QString CChangeLines::CellLabel(int day, int slot) { return CellName(day, slot); }

// With "300", "320" and "310" after the label "Lundi 05:30", the line reads "Lundi 05:30 : 300 →
// 320 (à l'écran : 310)"; an empty mine drops the parenthesis. Past kMaxChangeLines a value is
// only counted.
void CChangeLines::Line(const QString& label, const QString& before, const QString& after, const QString& mine) {
  if (m_lines.size() >= kMaxChangeLines) {
    ++m_more;
    return;
  }
  QString line = label + QStringLiteral(" : ") + before + QStringLiteral(" → ") + after;
  if (!mine.isEmpty()) line += QStringLiteral(" (à l'écran : ") + mine + QLatin1Char(')');
  m_lines << line;
}

// The closing count goes into a copy, so calling this twice does not add it twice.
QStringList CChangeLines::Lines() const {
  QStringList lines = m_lines;
  if (m_more > 0)
    lines << (m_more == 1 ? QStringLiteral("… et 1 autre valeur") : QStringLiteral("… et %1 autres valeurs").arg(m_more));
  return lines;
}

// Any answer other than Oui keeps the edit.
bool ConfirmDropEdit() {
  return AskQuestion(QStringLiteral("Abandonner les modifications en cours ?"), CAnswer::Non) == CAnswer::Oui;
}

CAnswer AskToCarryEditsOver(const char* thisEntry, const QStringList& changes) {
  const QString text =
      Entry(thisEntry) +
      QStringLiteral(" a changé dans la base depuis son affichage (un autre poste ou un import) : vos modifications "
                     "n'ont pas été enregistrées.") +
      ChangesBlock(changes) +
      QStringLiteral("\n\nOui : reporter vos modifications sur la version enregistrée, pour les vérifier avant "
                     "d'enregistrer.\nNon : abandonner vos modifications et afficher la version enregistrée.");
  return AskQuestion(text, CAnswer::Oui);
}

// The text says the stored version is on display, so the caller has to show it as well.
void TellNotDeleted(const char* thisEntry, const QStringList& changes) {
  ShowMessage(Entry(thisEntry) +
              QStringLiteral(" a changé dans la base depuis son affichage (un autre poste ou un import) : rien n'a été "
                             "supprimé. La version enregistrée est maintenant affichée.") +
              ChangesBlock(changes));
}
