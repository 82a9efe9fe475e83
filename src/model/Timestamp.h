#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <chrono>
#include <cmath>

// Times are seconds since 2001-01-01 00:00:00 UTC, held as double so that the
// property-list dates of the store files round-trip exactly.
namespace Timestamp {
inline constexpr double unixOffset = 978307200.0;

inline double fromDateTime(const QDateTime &dateTime) {
    return double(dateTime.toMSecsSinceEpoch()) / 1000.0 - unixOffset;
}

// Invalid for a time without a date: NaN, an infinity, or one so far away that its
// milliseconds do not fit 64 bits (converting those would be undefined). A store file
// can hold any of them.
inline QDateTime toDateTime(double seconds) {
    const double msecs = (seconds + unixOffset) * 1000.0;
    if (!(std::abs(msecs) < 9.2e18))
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), QTimeZone::utc());
}

inline double now() {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return double(sinceEpoch.count()) / 1e6 - unixOffset;
}
} // namespace Timestamp
