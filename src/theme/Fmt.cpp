/*
 * Turns dates and byte counts into localized text through ICU. The public functions share one
 * pattern: fetch a formatter cached per thread, work out the value to show, let ICU write it and
 * convert the result to a QString. An empty string comes back when a formatter could not be built
 * or ICU reports a failure. The relative age also needs a cached calendar, which each calculation
 * sets and moves, so it carries no meaning from one call to the next.
 */
#include "theme/Fmt.h"

#include "theme/IcuSupport.h"

#include <array>
#include <cmath>
#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/numberformatter.h>
#include <unicode/reldatefmt.h>

namespace {
// Pairs the field ICU counts on the calendar with the unit its relative formatter words, so that a
// count and its wording stay together.
struct CalendarUnit {
    UCalendarDateFields field;
    URelativeDateTimeUnit unit;
};

// The calendar fields in the order they are taken off the difference, largest first.
constexpr std::array<CalendarUnit, 6> calendarUnits{{
    {UCAL_YEAR, UDAT_REL_UNIT_YEAR},
    {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
    {UCAL_DATE, UDAT_REL_UNIT_DAY},
    {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},
    {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
    {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
}};

// The key is the locale name alone, because the wording of an age does not depend on the zone. The
// null argument leaves the number format to ICU's default for the locale.
const icu::RelativeDateTimeFormatter *relativeFormatter(const QLocale &locale) {
    thread_local IcuSupport::Cache<icu::RelativeDateTimeFormatter> cache;
    return cache.get(locale.name(), [&] {
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = std::make_unique<icu::RelativeDateTimeFormatter>(
            IcuSupport::locale(locale), nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE,
            status);
        // ICU reports a failed construction through the status instead of throwing, so a
        // half-built formatter is dropped here and null is cached in its place.
        return U_SUCCESS(status) ? std::move(formatter) : nullptr;
    });
}

// The zone belongs in the key because the calendar is built with it, and day boundaries differ
// between zones. The cached calendar is returned for changing, so a caller must set its time
// before reading from it.
icu::Calendar *calendar(const QLocale &locale, const QTimeZone &zone) {
    thread_local IcuSupport::Cache<icu::Calendar> cache;
    return cache.get(locale.name() + QLatin1Char('/') + QString::fromLatin1(zone.id()), [&] {
        UErrorCode status = U_ZERO_ERROR;
        // createInstance adopts the time zone it is given, so the raw pointer must not be deleted
        // here.
        std::unique_ptr<icu::Calendar> result(icu::Calendar::createInstance(
            IcuSupport::timeZone(zone), IcuSupport::locale(locale), status));
        return U_SUCCESS(status) ? std::move(result) : nullptr;
    });
}

// The signed count of whole units between now and date (negative for the past) in the
// largest unit that is not zero, the way calendar component differences are reported.
std::pair<double, URelativeDateTimeUnit> largestUnit(icu::Calendar &cal, UDate date, UDate now) {
    UErrorCode status = U_ZERO_ERROR;
    // The cached calendar still holds the time of its last use. Each fieldDifference call below
    // then moves it towards the date by the units counted, so the next field sees only the
    // remainder: 1 day and 3 hours ago gives -1 for the day and -3 for the hour. This is why the
    // units must run from largest to smallest.
    cal.setTime(now, status);
    std::array<int32_t, calendarUnits.size()> counts{};
    for (size_t i = 0; i < calendarUnits.size(); ++i)
        counts[i] = cal.fieldDifference(date, calendarUnits[i].field, status);
    // ICU calls do nothing once the status holds a failure, so one check after the loop covers
    // setTime and all the differences.
    if (U_FAILURE(status))
        return {0.0, UDAT_REL_UNIT_SECOND};

    // Position of the day entry in calendarUnits; it must change if that table is reordered.
    constexpr size_t dayIndex = 2;
    // Integer division drops the fraction towards zero in both directions: -10 days is -1 week,
    // and -6 days is 0 weeks and stays in days.
    const int32_t weeks = counts[dayIndex] / 7;
    for (size_t i = 0; i < calendarUnits.size(); ++i) {
        // Weeks have no entry in the table and are tried just before days, so a difference of 1
        // month and 10 days has already returned as 1 month.
        if (i == dayIndex && weeks != 0)
            return {double(weeks), UDAT_REL_UNIT_WEEK};
        const int32_t count = i == dayIndex ? counts[i] % 7 : counts[i];
        if (count != 0)
            return {double(count), calendarUnits[i].unit};
    }
    // Less than a second apart: keep the direction, so a moment ago reads "0 sec. ago".
    return {date < now ? -0.0 : 0.0, UDAT_REL_UNIT_SECOND};
}

const icu::number::LocalizedNumberFormatter *numberFormatter(const QLocale &locale,
                                                             int fractionDigits) {
    // The precision is fixed when the formatter is built, so the number of fraction digits is part
    // of the key along with the locale.
    thread_local IcuSupport::Cache<icu::number::LocalizedNumberFormatter> cache;
    return cache.get(locale.name() + QLatin1Char('/') + QString::number(fractionDigits), [&] {
        return std::make_unique<icu::number::LocalizedNumberFormatter>(
            icu::number::NumberFormatter::withLocale(IcuSupport::locale(locale))
                .precision(icu::number::Precision::maxFraction(fractionDigits)));
    });
}

// Rounding before formatting lets the caller see the number that will be shown and choose a larger
// unit if needed. With one digit, 1.25 becomes 12.5, then 12, then 1.2.
double roundedTo(double value, int fractionDigits) {
    const double scale = std::pow(10.0, fractionDigits);
    return std::nearbyint(value * scale) / scale; // ties to even, like ICU's default rounding
}
} // namespace

namespace Fmt {
// For a date 3 minutes 20 seconds before now, the counts are -3 minutes and -20 seconds; the
// minutes win and the text is "3 min. ago". formatNumeric keeps the number in the text, so one day
// back does not turn into "yesterday".
QString relative(const QDateTime &date, const QDateTime &now, const QLocale &locale,
                 const QTimeZone &zone) {
    const auto *formatter = relativeFormatter(locale);
    auto *cal = calendar(locale, zone);
    if (!formatter || !cal)
        return {};
    const auto [offset, unit] =
        largestUnit(*cal, UDate(date.toMSecsSinceEpoch()), UDate(now.toMSecsSinceEpoch()));
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    formatter->formatNumeric(offset, unit, text, status);
    return U_SUCCESS(status) ? IcuSupport::toQString(text) : QString();
}

// Only the number follows the locale; the unit names and the text for zero are fixed English. A
// negative count keeps its sign, since the unit is chosen from the magnitude.
QString bytes(qint64 count, const QLocale &locale) {
    // The platform byte-count formatter's wording, counting in powers of 1024.
    if (count == 0)
        return QStringLiteral("Zero KB");
    static constexpr std::array<const char *, 7> unitNames{"bytes", "KB", "MB", "GB",
                                                           "TB",    "PB", "EB"};
    // Parallel to unitNames: both arrays are indexed by the same unit and must keep the same
    // length and order.
    static constexpr std::array<int, 7> fractionDigits{0, 0, 1, 2, 2, 2, 2};

    const double magnitude = std::abs(double(count));
    size_t unit = 0;
    // Stops at the largest unit that fits, or at the last name. 1,572,864 bytes reach 2^20 but not
    // 2^30, so the unit is MB and the value 1.5.
    while (unit + 1 < unitNames.size() && magnitude >= std::ldexp(1.0, 10 * int(unit + 1)))
        ++unit;
    double value = roundedTo(double(count) / std::ldexp(1.0, 10 * int(unit)), fractionDigits[unit]);
    // 1,048,575 bytes round to 1,024 KB: that is 1 MB.
    if (unit > 0 && unit + 1 < unitNames.size() && std::abs(value) >= 1024.0) {
        ++unit;
        // Starts again from the exact count, since the new unit may allow more fraction digits:
        // 1,048,575 / 1,048,576 rounds to 1.
        value = roundedTo(double(count) / std::ldexp(1.0, 10 * int(unit)), fractionDigits[unit]);
    }

    const auto *formatter = numberFormatter(locale, fractionDigits[unit]);
    if (!formatter)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const auto number = formatter->formatDouble(value, status).toString(status);
    if (U_FAILURE(status))
        return {};
    // A count of 1 stays in the first unit, so the singular can replace only "bytes".
    const char *name = count == 1 ? "byte" : unitNames[unit];
    return IcuSupport::toQString(number) + QLatin1Char(' ') + QLatin1StringView(name);
}

// The formatter keeps the zone it was built with, so locale and zone together form the key.
QString full(const QDateTime &date, const QLocale &locale, const QTimeZone &zone) {
    thread_local IcuSupport::Cache<icu::DateFormat> cache;
    auto *formatter =
        cache.get(locale.name() + QLatin1Char('/') + QString::fromLatin1(zone.id()), [&] {
            std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
                icu::DateFormat::kMedium, icu::DateFormat::kMedium, IcuSupport::locale(locale)));
            // adoptTimeZone hands the zone to the formatter, which deletes it. ICU may return no
            // formatter at all; that null is then cached and gives an empty text below.
            if (format)
                format->adoptTimeZone(IcuSupport::timeZone(zone));
            return format;
        });
    if (!formatter)
        return {};
    icu::UnicodeString text;
    formatter->format(UDate(date.toMSecsSinceEpoch()), text);
    return IcuSupport::toQString(text);
}
} // namespace Fmt
