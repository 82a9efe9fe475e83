/*
 * A clock that stands still until set() or advance() moves it, counting in seconds.
 */
#pragma once

#include "platform/Clock.h"

class FakeClock final : public Clock {
public:
    explicit FakeClock(double start = 800000000.0)
        : current(start) {}
    double now() const override { return current; }
    void set(double seconds) { current = seconds; }
    void advance(double seconds) { current += seconds; }

private:
    double current;
};
