#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

// Measures the longest time the event loop of this thread was kept from running while
// the watch lived: a hang detector for work that must never block the main thread.
class EventLoopWatch {
public:
    EventLoopWatch() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestGapMs = std::max(m_longestGapMs, m_sinceLastTick.restart());
        });
        m_sinceLastTick.start();
        m_timer.start();
    }

    qint64 longestGapMs() const { return std::max(m_longestGapMs, m_sinceLastTick.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLastTick;
    qint64 m_longestGapMs = 0;
};
