#pragma once

#include <QObject>

class QQuickWindow;

// When the program is at rest after its start: the panel shown at start has drawn its
// first frame (building its scene takes the main thread for a while after the window is
// mapped, and a copy made meanwhile waits for it), and the loop has turned once more for
// what that left behind. What a script or test that drives the program waits for,
// instead of a guess.
class StartupReadiness : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts watching, once launching has finished. `panel` may be null or hidden: then
    // only that turn of the loop is waited for.
    void watch(QQuickWindow *panel);
    bool isReady() const { return m_ready; }

Q_SIGNALS:
    void ready();

private:
    void becomeReadyAfterThisTurn();

    bool m_ready = false;
    QMetaObject::Connection m_firstFrame;
};
