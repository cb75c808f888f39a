#include "ui/DatedListPager.h"

#include <QAbstractButton>

#include "platform/ui/CDialog.h"

CDatedListPager::CDatedListPager(CDialog& dlg, int& current, std::function<int()> count)
    : m_dlg(dlg), m_current(current), m_count(std::move(count)) {}

void CDatedListPager::Attach(std::function<void()> moved) {
  m_moved = std::move(moved);
  for (int id = IDC_PREMIER; id <= IDC_DERNIER; ++id)
    if (auto* button = m_dlg.Item<QAbstractButton>(id))
      QObject::connect(button, &QAbstractButton::clicked, &m_dlg, [this, id] { Go(id); });
}

int CDatedListPager::Destination(int buttonId, int current, int count) {
  const int last = count - 1;
  switch (buttonId) {
    case IDC_PREMIER:
      return current > 0 ? 0 : current;
    case IDC_PRECEDENT:
      return current > 0 ? current - 1 : current;
    case IDC_SUIVANT:
      return current >= 0 && current < last ? current + 1 : current;
    case IDC_DERNIER:
      return count > 0 ? last : current;
    default:
      return current;
  }
}

void CDatedListPager::Go(int buttonId) {
  m_current = Destination(buttonId, m_current, m_count());
  if (m_moved) m_moved();
}

void CDatedListPager::Enable(bool browsing) const {
  const int count = m_count();
  const bool onEntry = browsing && m_current >= 0 && m_current < count;
  const bool earlier = onEntry && m_current > 0;
  const bool later = onEntry && m_current < count - 1;
  m_dlg.EnableItem(IDC_PREMIER, earlier);
  m_dlg.EnableItem(IDC_PRECEDENT, earlier);
  m_dlg.EnableItem(IDC_SUIVANT, later);
  m_dlg.EnableItem(IDC_DERNIER, later);
}
