#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// The texts every view uses for ages, sizes and dates. Locale and time zone default to the
// user's; each formatter is built once per locale (and zone) and thread, then reused.
namespace Fmt {
// The age of `date` seen from `now` in its largest calendar unit, abbreviated:
// "3 min. ago", "2 hr. ago", "1 wk. ago", "in 5 days".
QString relative(const QDateTime &date, const QDateTime &now, const QLocale &locale = QLocale(),
                 const QTimeZone &zone = QTimeZone::systemTimeZone());

// A byte count in powers of 1024: "Zero KB", "1 byte", "1,023 bytes", "2 KB", "1.5 MB",
// "2.25 GB". Kilobytes are shown whole, megabytes with up to one fraction digit, larger
// units with up to two.
QString bytes(qint64 count, const QLocale &locale = QLocale());

// Medium date and medium time, e.g. "Jan 5, 2024, 3:04:05 PM" in US English.
QString full(const QDateTime &date, const QLocale &locale = QLocale(),
             const QTimeZone &zone = QTimeZone::systemTimeZone());
} // namespace Fmt
