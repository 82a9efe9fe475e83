#pragma once

#include <QObject>
#include <functional>
#include <memory>

class Clock;
class Scheduler;

// Runs a task once changes have stopped for `quietSeconds`, but never later than
// `maxWaitSeconds` after the first change it has not run for yet: a burst is written once,
// and a steady stream of changes (a copy every half second) is still written every
// `maxWaitSeconds` instead of never.
class SaveDebounce {
public:
    SaveDebounce(Scheduler &scheduler, const Clock &clock, double quietSeconds,
                 double maxWaitSeconds, std::function<void()> task);

    void changed();
    void cancel();
    bool isPending() const { return m_waiting != nullptr; }

private:
    void scheduleAt(double due);

    Scheduler &m_scheduler;
    const Clock &m_clock;
    const double m_quietSeconds;
    const double m_maxWaitSeconds;
    const std::function<void()> m_task;
    std::unique_ptr<QObject> m_waiting; // the context of the scheduled run; gone: cancelled
    double m_firstChangeAt = 0;
    double m_due = 0;
};
