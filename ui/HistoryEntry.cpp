#include "ui/HistoryEntry.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "platform/ui/CDialog.h"

bool IsMenuKey(const QKeyEvent& key) {
  const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
  return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
         (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

CHistoryEntry::CHistoryEntry(CDialog& editor, std::function<CHistoryRow()> rowAtHand, std::function<bool()> browsing)
    : m_editor(editor),
      m_rowAtHand(std::move(rowAtHand)),
      m_browsing(std::move(browsing)),
      m_action(new QAction(QStringLiteral("Historique…"), this)) {
  m_action->setObjectName(QString::number(IDM_HISTORIQUE));
  connect(m_action, &QAction::triggered, this, &CHistoryEntry::Open);
  // The dialog sees the context menus and the keys its controls leave to it.
  editor.installEventFilter(this);
}

QAction* CHistoryEntry::Action() {
  m_action->setEnabled(m_browsing() && !m_rowAtHand().key.IsEmpty());
  return m_action;
}

bool CHistoryEntry::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &m_editor) {
    if (event->type() == QEvent::ContextMenu) {
      ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    if (event->type() == QEvent::KeyPress && IsMenuKey(*static_cast<QKeyEvent*>(event))) {
      const QWidget* focus = m_editor.focusWidget();
      ShowMenu(focus ? focus->mapToGlobal(focus->rect().center()) : m_editor.mapToGlobal(m_editor.rect().center()));
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void CHistoryEntry::ShowMenu(QPoint globalPos) {
  auto* menu = new QMenu(&m_editor);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(Action());
  if (m_action->isEnabled()) menu->setActiveAction(m_action);
  menu->popup(globalPos);
}

// Over the editor, window-modal: the editor's handler returns at once, and
// the editor shows what a restore changed once the window is closed.
void CHistoryEntry::Open() {
  const CHistoryRow row = m_rowAtHand();
  if (!m_browsing() || row.key.IsEmpty()) return;
  auto* history = new CDlgHistorique(row, &m_editor);
  history->setAttribute(Qt::WA_DeleteOnClose);
  history->Create();
  if (history->HasEnded()) {  // no journal: the message was shown
    delete history;
    return;
  }
  history->open();
}
