#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <chrono>

// Times are seconds since 2001-01-01 00:00:00 UTC, held as double so that the
// property-list dates of the store files round-trip exactly.
namespace Timestamp {
inline constexpr double unixOffset = 978307200.0;

inline double fromDateTime(const QDateTime &dateTime) {
    return double(dateTime.toMSecsSinceEpoch()) / 1000.0 - unixOffset;
}

inline QDateTime toDateTime(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(qint64((seconds + unixOffset) * 1000.0),
                                          QTimeZone::utc());
}

inline double now() {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return double(sinceEpoch.count()) / 1e6 - unixOffset;
}
} // namespace Timestamp
