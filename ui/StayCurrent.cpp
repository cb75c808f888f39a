/*
 * Filters the shared watcher's reports down to the editor's tables, merges them into m_pending and
 * has TryNow hand them to the refresh callback. Note, ModeShown and the single-shot timer lead to
 * TryNow, which postpones while the editor is not browsing or another window or popup is in front.
 * A failed attempt puts its changes back, so they stay pending until a refresh succeeds.
 */
#include "ui/StayCurrent.h"

#include <QApplication>
#include <utility>

#include "model/Connection.h"
#include "platform/Message.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/DatabaseWatcher.h"

CStayCurrent::CStayCurrent(CDialog& dialog, std::function<bool()> browsing, CRefresh refresh)
    : m_dialog(dialog), m_browsing(std::move(browsing)), m_refresh(std::move(refresh)) {
  m_soon.setSingleShot(true);
  connect(&m_soon, &QTimer::timeout, this, &CStayCurrent::TryNow);
}

CStayCurrent::~CStayCurrent() = default;

void CStayCurrent::Start(std::vector<std::string> tables) {
  m_tables = std::move(tables);
  m_watcher = CDatabaseWatcher::Shared(CurrentDatabase());
  connect(m_watcher.get(), &CDatabaseWatcher::changed, this, &CStayCurrent::Note);
}

void CStayCurrent::ModeShown() {
  // A timer already running is left alone, so a retry delay is not cut short.
  if (m_pending.Any() && m_browsing() && !m_soon.isActive()) m_soon.start(0);
}

// Only the tables the editor shows: a list of 35,000 cities is not read
// again because an import wrote tariffs.
void CStayCurrent::Note(const CDbChanges& changes) {
  CDbChanges shown;
  shown.everyTable = changes.everyTable;
  for (const std::string& table : m_tables)
    if (!changes.everyTable && changes.Includes(table)) shown.tables.push_back(table);
  if (!shown.Any()) return;
  m_pending.Merge(shown);
  TryNow();
}

void CStayCurrent::TryNow() {
  if (!m_pending.Any() || m_dialog.HasEnded() || !m_browsing()) return;  // ModeShown tries again
  const QWidget* modal = QApplication::activeModalWidget();
  if ((modal && modal != &m_dialog) || QApplication::activePopupWidget()) {
    m_soon.start(kRetryMs);
    return;
  }
  // 200 ms after the last attempt, this waits 550 ms more; before the first attempt the timer is
  // invalid and nothing waits.
  if (m_pending.everyTable && m_sinceRefresh.isValid() && m_sinceRefresh.elapsed() < kEveryTableGapMs) {
    m_soon.start(static_cast<int>(kEveryTableGapMs - m_sinceRefresh.elapsed()));
    return;
  }
  // Emptied before the call, so a change noted during the refresh is not lost with those being
  // handled.
  const CDbChanges changes = std::exchange(m_pending, CDbChanges());
  bool failed = false;
  {
    const ScopedMessageSink quiet([&failed](const QString&) { failed = true; });
    // A message caught by the sink counts as a failure even when the callback returns true.
    failed = !m_refresh(changes) || failed;
  }
  m_sinceRefresh.start();
  if (failed) {
    m_pending.Merge(changes);
    m_soon.start(kRetryMs);
  }
}
