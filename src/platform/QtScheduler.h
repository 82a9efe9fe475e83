#pragma once

#include "platform/Scheduler.h"

// Scheduler on QTimer: precise timers, bound to their context object's lifetime.
class QtScheduler final : public Scheduler {
public:
    void after(double seconds, QObject *context, std::function<void()> task) override;
    void every(double seconds, QObject *context, std::function<void()> task) override;
    std::unique_ptr<OneShot> oneShot(double seconds, std::function<void()> task) override;
};
