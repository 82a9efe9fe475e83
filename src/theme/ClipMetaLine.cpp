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
