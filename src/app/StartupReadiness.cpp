#include "app/StartupReadiness.h"

#include <QQuickWindow>
#include <QTimer>

void StartupReadiness::watch(QQuickWindow *panel) {
    if (!panel || !panel->isVisible()) {
        becomeReadyAfterThisTurn();
        return;
    }
    m_firstFrame = connect(panel, &QQuickWindow::frameSwapped, this, [this] {
        disconnect(m_firstFrame);
        becomeReadyAfterThisTurn();
    });
}

void StartupReadiness::becomeReadyAfterThisTurn() {
    // What the first frame, or launching, left for the loop comes first.
    QTimer::singleShot(0, this, [this] {
        m_ready = true;
        Q_EMIT ready();
    });
}
