/*
 * Reactivates the window that was active at construction, unless it was since destroyed or hidden.
 */
#include "platform/ui/ModalScope.h"

#include <QApplication>

CModalScope::CModalScope() : m_previous(QApplication::activeWindow()) {}

CModalScope::~CModalScope() {
  if (m_previous && m_previous->isVisible()) m_previous->activateWindow();
}
