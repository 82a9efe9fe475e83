/*
 * Formats single values as the text that stands between the tags of an XML property list, each
 * time appending to the caller's string. Integers lose their sign first and are then divided down
 * as a 128-bit pair; dates go from whole seconds to a day number and from there to a calendar
 * date. No state is kept between calls. dataBytesPerLine() and appendBase64() belong together: the
 * first gives the chunk size that lets the second pad only the final chunk.
 */
#include "inspector/PlistXmlScalars.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
constexpr char16_t replacementCharacter = 0xFFFD;
constexpr char base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 128-bit magnitude of a two's complement pair, written in decimal by long division.
void appendMagnitude(QString &out, quint64 high, quint64 low) {
    // A 128-bit value has at most 39 decimal digits. They are produced last digit first and
    // reversed at the end; the loop runs at least once, so zero gives "0".
    char digits[40];
    int count = 0;
    do {
        // Divide the 128-bit value by 10 one 32-bit piece at a time.
        quint64 remainder = 0;
        quint32 pieces[4] = {quint32(high >> 32), quint32(high), quint32(low >> 32), quint32(low)};
        for (quint32 &piece : pieces) {
            // The remainder is below 10, so the quotient always fits in 32 bits. For 2^32 the
            // third piece leaves remainder 1, and the fourth then divides 4294967296 into
            // 429496729 and the digit 6.
            const quint64 current = (remainder << 32) | piece;
            piece = quint32(current / 10);
            remainder = current % 10;
        }
        high = (quint64(pieces[0]) << 32) | pieces[1];
        low = (quint64(pieces[2]) << 32) | pieces[3];
        digits[count++] = char('0' + remainder);
    } while (high != 0 || low != 0);
    while (count > 0)
        out += QLatin1Char(digits[--count]);
}

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
void civilFromDays(qint64 days, qint64 &year, int &month, int &day) {
    // Moves day 0 to 0000-03-01, so that a leap day is the last day of its year.
    days += 719468;
    // Rounds down for negative days, where plain division would round toward zero: day -1 belongs
    // to era -1.
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // Month index 0 is March; 10 and 11 are January and February, which belong to the next
    // calendar year. Day 0 of 1970 gives index 10, hence January, and year 1969 + 1.
    month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The sign does not count toward the width: -5 at width 4 gives -0005. Longer numbers are not cut.
void appendPadded(QString &out, qint64 value, int width) {
    const QString digits = QString::number(value < 0 ? -value : value);
    if (value < 0)
        out += u'-';
    for (qsizetype i = digits.size(); i < width; ++i)
        out += u'0';
    out += digits;
}
} // namespace

namespace PlistXmlScalars {
void appendEscaped(QString &out, QStringView text) {
    out.reserve(out.size() + text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit == u'&') {
            out += QLatin1StringView("&amp;");
        } else if (unit == u'<') {
            out += QLatin1StringView("&lt;");
        } else if (unit == u'>') {
            out += QLatin1StringView("&gt;");
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text.sliced(i, 2);
            // Skips the low half, which the next round would otherwise take for an unpaired
            // surrogate.
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            out += QChar(replacementCharacter);
        } else {
            out += QChar(unit);
        }
    }
}

void appendInteger(QString &out, quint64 high, quint64 low) {
    if (high >> 63) {
        out += u'-';
        // Two's complement negation of the pair.
        high = ~high;
        // The carry reaches the high half only when the low half wraps to 0: -2^64 has a low half
        // of 0 and becomes high 1, low 0.
        low = ~low + 1;
        if (low == 0)
            ++high;
    }
    appendMagnitude(out, high, low);
}

void appendReal(QString &out, double value) {
    if (std::isnan(value)) {
        out += QLatin1StringView("nan");
    } else if (std::isinf(value)) {
        out += QLatin1StringView(value > 0 ? "+infinity" : "-infinity");
    } else if (value == 0) {
        // Negative zero compares equal to 0 too and loses its sign here.
        out += QLatin1StringView("0.0");
    } else {
        // Seventeen digits with sign, point and exponent take at most 24 characters, so the
        // conversion cannot run out of room.
        char digits[32];
        const auto result =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 17);
        out += QLatin1StringView(digits, result.ptr);
    }
}

bool appendDate(QString &out, double secondsSince2001) {
    // The XML form has whole seconds: the second that holds the instant is floor(), so
    // half a second before 2001 is still 2000-12-31T23:59:59Z. Beyond ±10^15 s (some
    // 30 million years) there is no date worth writing and the day count could overflow.
    constexpr double farthest = 1e15;
    // Tested before the conversion to an integer, which is undefined for values out of range.
    if (!std::isfinite(secondsSince2001) || std::abs(secondsSince2001) > farthest)
        return false;
    constexpr qint64 unixTimeOf2001 = 978307200;
    const qint64 unixSeconds = qint64(std::floor(secondsSince2001)) + unixTimeOf2001;
    qint64 days = unixSeconds / 86400;
    qint64 secondOfDay = unixSeconds % 86400;
    // Division rounds toward zero, so times before 1970 need a correction: second -1 becomes
    // second 86399 of day -1.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    qint64 year;
    int month;
    int day;
    civilFromDays(days, year, month, day);
    appendPadded(out, year, 4);
    out += u'-';
    appendPadded(out, month, 2);
    out += u'-';
    appendPadded(out, day, 2);
    out += u'T';
    appendPadded(out, secondOfDay / 3600, 2);
    out += u':';
    appendPadded(out, secondOfDay / 60 % 60, 2);
    out += u':';
    appendPadded(out, secondOfDay % 60, 2);
    out += u'Z';
    return true;
}

qsizetype dataBytesPerLine(int depth) {
    // Four columns carry three bytes: depth 0 gives 57 bytes, depth 1 gives 51, and depth 8 or
    // more gives 9.
    const int columns = 76 - 8 * std::min(depth, 8);
    return qsizetype(columns / 4 * 3);
}

void appendBase64(QString &out, QByteArrayView bytes) {
    // Read as unsigned, since a negative char would spread its sign bits over the whole group.
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3) {
        const quint32 group = (quint32(data[i]) << 16) | (quint32(data[i + 1]) << 8) | data[i + 2];
        out += QLatin1Char(base64Digits[group >> 18]);
        out += QLatin1Char(base64Digits[(group >> 12) & 0x3f]);
        out += QLatin1Char(base64Digits[(group >> 6) & 0x3f]);
        out += QLatin1Char(base64Digits[group & 0x3f]);
    }
    if (i < size) {
        // One leftover byte gives two digits and "==", two give three digits and "="; the missing
        // low bits are zero.
        const bool two = i + 1 < size;
        const quint32 group = (quint32(data[i]) << 16) | (two ? quint32(data[i + 1]) << 8 : 0);
        out += QLatin1Char(base64Digits[group >> 18]);
        out += QLatin1Char(base64Digits[(group >> 12) & 0x3f]);
        out += two ? QLatin1Char(base64Digits[(group >> 6) & 0x3f]) : QLatin1Char('=');
        out += QLatin1Char('=');
    }
}
} // namespace PlistXmlScalars
