#include "theme/ClipMetaLine.h"

#include "model/ClipboardItem.h"
#include "model/Timestamp.h"
#include "theme/Fmt.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace ClipMetaLine {

QString age(double copiedAt, double now, const QLocale &locale) {
    if (now - copiedAt < justNowSeconds)
        return QStringLiteral("just now");
    return Fmt::relative(Timestamp::toDateTime(copiedAt), Timestamp::toDateTime(now), locale);
}

namespace {
constexpr qint64 minuteMs = 60'000;

qint64 wholeMinutes(qint64 ms) {
    return ms >= 0 ? ms / minuteMs : -((-ms + minuteMs - 1) / minuteMs);
}

// Half a millisecond into millisecond `ms`, so that converting it back lands on it.
double inMillisecond(qint64 ms) {
    return (double(ms) + 0.5) / 1000.0 - Timestamp::unixOffset;
}
} // namespace

// The calendar reads the age off the clock's fields: every unit of it (minutes up to years,
// across a change of the clocks too) turns either a whole number of minutes after the copy,
// or as the clock begins a minute (a midnight, where a month's count counts back from a day
// the earlier month lacks: from 1 March, 31 January is a month ago; from 29 February, not
// yet). Between those moments the reading holds.
bool ageCanDiffer(double copiedAt, double before, double now) {
    // Past the first minutes only: "just now" ends at 60 s measured in seconds, while the
    // calendar counts whole milliseconds, so near that edge the two may disagree by one.
    constexpr double settledSeconds = justNowSeconds + 1.0;
    if (!(before - copiedAt >= settledSeconds && now - copiedAt >= settledSeconds))
        return true;
    const QDateTime copied = Timestamp::toDateTime(copiedAt);
    const QDateTime earlier = Timestamp::toDateTime(before);
    const QDateTime later = Timestamp::toDateTime(now);
    if (!copied.isValid() || !earlier.isValid() || !later.isValid())
        return true;
    const qint64 copiedMs = copied.toMSecsSinceEpoch();
    const qint64 earlierMs = earlier.toMSecsSinceEpoch();
    const qint64 laterMs = later.toMSecsSinceEpoch();
    return wholeMinutes(earlierMs - copiedMs) != wholeMinutes(laterMs - copiedMs) ||
           wholeMinutes(earlierMs) != wholeMinutes(laterMs);
}

double nextAgeChange(double copiedAt, double now, const QLocale &locale) {
    const QDateTime copied = Timestamp::toDateTime(copiedAt);
    const QDateTime current = Timestamp::toDateTime(now);
    if (!copied.isValid() || !current.isValid())
        return std::numeric_limits<double>::infinity();
    const qint64 copiedMs = copied.toMSecsSinceEpoch();
    // "Just now" is measured in seconds: it ends at the first time a minute after the copy.
    double justNowEnds = copiedAt + justNowSeconds;
    while (justNowEnds - copiedAt < justNowSeconds)
        justNowEnds = std::nextafter(justNowEnds, std::numeric_limits<double>::infinity());
    // The moment minute `k` since the copy begins, as the calendar counts milliseconds.
    const auto minuteBegins = [&](qint64 k) {
        return k == 1 ? justNowEnds : inMillisecond(copiedMs + k * minuteMs);
    };
    // A reading never comes back once it has changed: gallop over the minutes since the
    // copy ahead, then halve, for the first one that reads differently.
    const QString reading = age(copiedAt, now, locale);
    const auto differsAt = [&](double moment) { return age(copiedAt, moment, locale) != reading; };
    const qint64 start =
        now - copiedAt < justNowSeconds ? 0 : wholeMinutes(current.toMSecsSinceEpoch() - copiedMs);
    constexpr qint64 farthest = qint64(1) << 23; // some sixteen years of minutes
    qint64 same = start;
    qint64 step = 1;
    while (!differsAt(minuteBegins(start + step))) {
        same = start + step;
        if (step >= farthest)
            return minuteBegins(same);
        step *= 2;
    }
    qint64 changed = start + step;
    while (changed - same > 1) {
        const qint64 middle = same + (changed - same) / 2;
        (differsAt(minuteBegins(middle)) ? changed : same) = middle;
    }
    // Before that minute the clock begins one of its own, where the reading may turn first.
    const double after = same == start ? now : minuteBegins(same);
    const QDateTime afterTime = Timestamp::toDateTime(after);
    const double clockMinute =
        inMillisecond((wholeMinutes(afterTime.toMSecsSinceEpoch()) + 1) * minuteMs);
    if (clockMinute < minuteBegins(changed) && differsAt(clockMinute))
        return clockMinute;
    return minuteBegins(changed);
}

QString compose(const ClipboardItem &item, double now, const QLocale &locale) {
    QStringList parts;
    if (item.sourceAppName)
        parts.append(*item.sourceAppName);
    parts.append(age(item.copiedAt, now, locale));
    parts.append(Fmt::bytes(item.totalBytes(), locale));
    const auto count = item.reps.size();
    parts.append(QString::number(count) +
                 (count == 1 ? QStringLiteral(" type") : QStringLiteral(" types")));
    return parts.join(QStringLiteral(" · "));
}

} // namespace ClipMetaLine
