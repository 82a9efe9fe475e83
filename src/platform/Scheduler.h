#pragma once

#include <QObject>
#include <functional>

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
};
