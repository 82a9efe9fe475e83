#include "store/SaveDebounce.h"

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <algorithm>

SaveDebounce::SaveDebounce(Scheduler &scheduler, const Clock &clock, double quietSeconds,
                           double maxWaitSeconds, std::function<void()> task)
    : m_scheduler(scheduler)
    , m_clock(clock)
    , m_quietSeconds(quietSeconds)
    , m_maxWaitSeconds(maxWaitSeconds)
    , m_task(std::move(task)) {}

void SaveDebounce::changed() {
    const double now = m_clock.now();
    if (!isPending())
        m_firstChangeAt = now;
    const double due = std::min(now + m_quietSeconds, m_firstChangeAt + m_maxWaitSeconds);
    if (isPending() && due == m_due)
        return;
    scheduleAt(due);
}

void SaveDebounce::cancel() {
    m_waiting.reset();
}

void SaveDebounce::scheduleAt(double due) {
    m_due = due;
    // A fresh context per run: destroying the previous one drops the run it was due for.
    m_waiting = std::make_unique<QObject>();
    m_scheduler.after(std::max(0.0, due - m_clock.now()), m_waiting.get(), [this] {
        // The context goes only once the task is over; the task may schedule a new run.
        const std::unique_ptr<QObject> ran = std::move(m_waiting);
        m_task();
    });
}
