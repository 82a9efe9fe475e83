#pragma once

#include "model/Timestamp.h"

// The current time, in seconds since 2001-01-01 UTC. Services that stamp or age
// things take a Clock so that tests can set the time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

class SystemClock final : public Clock {
public:
    double now() const override { return Timestamp::now(); }
};
