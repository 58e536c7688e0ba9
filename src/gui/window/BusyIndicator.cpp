#include "BusyIndicator.h"

#include <QApplication>
#include <QStatusBar>

namespace borvel {

BusyIndicator::BusyIndicator(QStatusBar& statusBar) : m_statusBar(statusBar) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_statusBar.showMessage(QStringLiteral("Ждите..."));
    // The work that follows runs without the event loop, so nothing half-done is ever painted;
    // the status bar alone is painted now, so that its text shows meanwhile.
    m_statusBar.repaint();
}

BusyIndicator::~BusyIndicator() {
    m_statusBar.clearMessage();
    QApplication::restoreOverrideCursor();
}

} // namespace borvel
