#include "theme/ClipMetaLine.h"

#include "model/ClipboardItem.h"
#include "model/Timestamp.h"
#include "theme/Fmt.h"

#include <QStringList>

namespace ClipMetaLine {

QString age(double copiedAt, double now, const QLocale &locale) {
    if (now - copiedAt < justNowSeconds)
        return QStringLiteral("just now");
    return Fmt::relative(Timestamp::toDateTime(copiedAt), Timestamp::toDateTime(now), locale);
}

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
    // Every unit of the age (minutes up to years, across a change of the clocks too) ends
    // a whole number of minutes after the copy, so the reading changes only when the count
    // of whole minutes since the copy does.
    constexpr qint64 minute = 60'000;
    const qint64 copiedMs = copied.toMSecsSinceEpoch();
    return (earlier.toMSecsSinceEpoch() - copiedMs) / minute !=
           (later.toMSecsSinceEpoch() - copiedMs) / minute;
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
