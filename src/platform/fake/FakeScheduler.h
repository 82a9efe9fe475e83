#pragma once

#include "platform/Scheduler.h"
#include "platform/fake/FakeClock.h"

#include <QList>
#include <QPointer>
#include <memory>

// Runs scheduled tasks only when the test advances time, in due-time order, moving
// the shared FakeClock along so that tasks see the time they were due at.
class FakeScheduler final : public Scheduler {
public:
    explicit FakeScheduler(FakeClock &clock)
        : clock(clock) {}

    void after(double seconds, QObject *context, std::function<void()> task) override {
        tasks.append({clock.now() + seconds, 0, context, std::move(task), nextOrder++});
    }

    void every(double seconds, QObject *context, std::function<void()> task) override {
        tasks.append({clock.now() + seconds, seconds, context, std::move(task), nextOrder++});
    }

    std::unique_ptr<OneShot> oneShot(double seconds, std::function<void()> task) override;

    // Runs every task due within the next `seconds`, then leaves the clock there.
    void advance(double seconds) {
        const double end = clock.now() + seconds;
        while (true) {
            qsizetype next = -1;
            for (qsizetype i = 0; i < tasks.size(); ++i) {
                if (tasks[i].context.isNull() || tasks[i].due > end + 1e-9)
                    continue;
                if (next < 0 || tasks[i].due < tasks[next].due ||
                    (tasks[i].due == tasks[next].due && tasks[i].order < tasks[next].order))
                    next = i;
            }
            if (next < 0)
                break;
            Task task = tasks[next];
            if (task.interval > 0) {
                tasks[next].due += task.interval;
                tasks[next].order = nextOrder++;
            } else {
                tasks.removeAt(next);
            }
            clock.set(std::max(clock.now(), task.due));
            task.run();
        }
        clock.set(end);
    }

    qsizetype pendingOneShots() const {
        qsizetype count = 0;
        for (const Task &task : tasks)
            count += task.interval == 0 && !task.context.isNull();
        return count;
    }

private:
    struct Task {
        double due;
        double interval;
        QPointer<QObject> context;
        std::function<void()> run;
        quint64 order;
    };
    FakeClock &clock;
    QList<Task> tasks;
    quint64 nextOrder = 0;
};

// A one-shot on the fake's task list: each start schedules a run bound to a fresh context
// object, and cancelling destroys that object, so the run it was due for never happens.
class FakeOneShot final : public OneShot {
public:
    FakeOneShot(FakeScheduler &scheduler, double seconds, std::function<void()> task)
        : m_scheduler(scheduler)
        , m_seconds(seconds)
        , m_task(std::move(task)) {}

    void start() override {
        m_waiting = std::make_unique<QObject>();
        m_scheduler.after(m_seconds, m_waiting.get(), [this] {
            m_waiting.reset();
            m_task();
        });
    }
    void cancel() override { m_waiting.reset(); }
    bool isPending() const override { return m_waiting != nullptr; }

private:
    FakeScheduler &m_scheduler;
    double m_seconds;
    std::function<void()> m_task;
    std::unique_ptr<QObject> m_waiting;
};

inline std::unique_ptr<OneShot> FakeScheduler::oneShot(double seconds, std::function<void()> task) {
    return std::make_unique<FakeOneShot>(*this, seconds, std::move(task));
}
