#pragma once

#include "platform/Scheduler.h"
#include "platform/fake/FakeClock.h"

#include <QList>
#include <QPointer>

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
