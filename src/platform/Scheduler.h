#pragma once

#include <QObject>
#include <functional>
#include <memory>

// A task that waits to run once; the wait can be restarted and cancelled. Destroying it
// cancels it.
class OneShot {
public:
    virtual ~OneShot() = default;

    // Runs the task once, the one-shot's delay from now; a wait already running starts over.
    virtual void start() = 0;
    // Drops the waiting run, if any.
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// Timers on the main thread. Services schedule through this interface so that tests
// can run time forward by hand instead of sleeping.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Runs task once, `seconds` from now, unless `context` has been destroyed by then.
    virtual void after(double seconds, QObject *context, std::function<void()> task) = 0;

    // Runs task every `seconds` for as long as `context` lives, also while menus and
    // modal dialogs run.
    virtual void every(double seconds, QObject *context, std::function<void()> task) = 0;

    // A one-shot of `seconds` that runs task, idle until started (a debounce restarts it
    // on every change).
    virtual std::unique_ptr<OneShot> oneShot(double seconds, std::function<void()> task) = 0;
};
