/*
 * Pushes and pops one entry on Qt's override-cursor stack, so guards nest.
 */
#include "platform/ui/WaitCursor.h"

#include <QApplication>

CWaitCursor::CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
CWaitCursor::~CWaitCursor() { QApplication::restoreOverrideCursor(); }
