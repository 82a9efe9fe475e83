/*
 * Implements the timers on QTimer, so tasks run from the event loop and not inside the scheduling
 * call. All delays pass through one conversion from seconds to whole milliseconds.
 */
#include "platform/QtScheduler.h"

#include <QTimer>
#include <cmath>

namespace {
int toMilliseconds(double seconds) {
    // Rounds to the nearest millisecond: 0.25 gives 250, 0.0004 gives 0, which runs as soon as the
    // event loop gets to it.
    return int(std::lround(seconds * 1000.0));
}

class TimerOneShot final : public OneShot {
public:
    TimerOneShot(double seconds, std::function<void()> task) {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(toMilliseconds(seconds));
        // The timer is its own context, so destroying the one-shot ends both the wait and the
        // connection.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(task));
    }

    void start() override { m_timer.start(); }
    void cancel() override { m_timer.stop(); }
    bool isPending() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
} // namespace

void QtScheduler::after(double seconds, QObject *context, std::function<void()> task) {
    QTimer::singleShot(toMilliseconds(seconds), Qt::PreciseTimer, context, std::move(task));
}

void QtScheduler::every(double seconds, QObject *context, std::function<void()> task) {
    // The context owns the timer and deletes it with itself, which ends the repetition. The first
    // run comes after one full interval.
    auto *timer = new QTimer(context);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(toMilliseconds(seconds));
    QObject::connect(timer, &QTimer::timeout, context, std::move(task));
    timer->start();
}

std::unique_ptr<OneShot> QtScheduler::oneShot(double seconds, std::function<void()> task) {
    return std::make_unique<TimerOneShot>(seconds, std::move(task));
}
