/*
 * Pins the wording that Fmt gives to ages, byte counts and full dates. Each _data method fills a
 * table, and Qt Test runs the method of the same name once per row, where QFETCH reads the columns
 * back by name and type. The checks pass the reference time, locale and zone explicitly, so the
 * machine's clock and regional settings do not decide the result. The last test alone replaces the
 * process-wide default locale, and it must put it back for whatever runs after it.
 */
#include "theme/Fmt.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);
const QTimeZone utc = QTimeZone::utc();

// An ISO string without an offset is parsed as local time. setTimeZone keeps the digits and
// relabels them as UTC, whereas toTimeZone would shift them by the machine's offset.
QDateTime utcTime(const char *iso) {
    QDateTime time = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    time.setTimeZone(utc);
    return time;
}
} // namespace

class TestFmt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void relative_data();
    void relative();
    void relativeFollowsLocaleAndZone();
    void bytes_data();
    void bytes();
    void bytesFollowsLocale();
    void full_data();
    void full();
    void defaultsAreTheDefaultLocale();
};

void TestFmt::relative_data() {
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("text");

    // Seen from 2024-03-15 12:00:00 UTC.
    QTest::newRow("same moment") << utcTime("2024-03-15T12:00:00") << u"in 0 sec."_s;
    QTest::newRow("30 seconds") << utcTime("2024-03-15T11:59:30") << u"30 sec. ago"_s;
    QTest::newRow("90 seconds") << utcTime("2024-03-15T11:58:30") << u"1 min. ago"_s;
    QTest::newRow("3 minutes") << utcTime("2024-03-15T11:57:00") << u"3 min. ago"_s;
    // 3599 seconds are 59.98 minutes: the remainder is dropped, not rounded up to an hour.
    QTest::newRow("59 minutes 59 seconds") << utcTime("2024-03-15T11:00:01") << u"59 min. ago"_s;
    QTest::newRow("2 hours") << utcTime("2024-03-15T10:00:00") << u"2 hr. ago"_s;
    // The date has already changed, but a day is counted after 24 hours, not at midnight.
    QTest::newRow("23 hours") << utcTime("2024-03-14T13:00:00") << u"23 hr. ago"_s;
    QTest::newRow("1 day") << utcTime("2024-03-14T12:00:00") << u"1 day ago"_s;
    QTest::newRow("6 days") << utcTime("2024-03-09T12:00:00") << u"6 days ago"_s;
    QTest::newRow("7 days") << utcTime("2024-03-08T12:00:00") << u"1 wk. ago"_s;
    // 20 days are 2 weeks and 6 days, and the 6 days are dropped.
    QTest::newRow("20 days") << utcTime("2024-02-24T12:00:00") << u"2 wk. ago"_s;
    // A calendar month, although February 2024 has only 29 days.
    QTest::newRow("one calendar month") << utcTime("2024-02-15T12:00:00") << u"1 mo. ago"_s;
    // Five whole months lead to 1 March; the 14 and a half days left over do not count.
    QTest::newRow("5 months") << utcTime("2023-10-01T00:00:00") << u"5 mo. ago"_s;
    QTest::newRow("400 days") << utcTime("2023-02-09T12:00:00") << u"1 yr. ago"_s;
    QTest::newRow("3 years") << utcTime("2021-01-01T00:00:00") << u"3 yr. ago"_s;
    QTest::newRow("5 minutes ahead") << utcTime("2024-03-15T12:05:00") << u"in 5 min."_s;
    QTest::newRow("2 days ahead") << utcTime("2024-03-17T12:00:00") << u"in 2 days"_s;
}

void TestFmt::relative() {
    QFETCH(QDateTime, date);
    QFETCH(QString, text);
    QCOMPARE(Fmt::relative(date, utcTime("2024-03-15T12:00:00"), usEnglish, utc), text);
}

void TestFmt::relativeFollowsLocaleAndZone() {
    const QDateTime now = utcTime("2024-03-15T12:00:00");
    QCOMPARE(Fmt::relative(utcTime("2024-03-15T11:57:00"), now, german, utc), u"vor 3 Min."_s);

    // Noon the day before the change to summer time in New York is one calendar day
    // before noon on the day of the change there, although only 23 hours passed.
    const QTimeZone newYork("America/New_York");
    // The zone rules come from the system's time zone data. Without them the comparisons below
    // would say nothing.
    QVERIFY(newYork.isValid());
    const QDateTime afterChange(QDate(2024, 3, 10), QTime(12, 0), newYork);
    const QDateTime dayBefore(QDate(2024, 3, 9), QTime(12, 0), newYork);
    // Confirms the premise first: the two noons really are 23 hours apart.
    QCOMPARE(dayBefore.secsTo(afterChange), 23 * 3600);
    QCOMPARE(Fmt::relative(dayBefore, afterChange, usEnglish, newYork), u"1 day ago"_s);
    // In UTC the same moments are 17:00 on the 9th and 16:00 on the 10th, one hour short of a day.
    QCOMPARE(Fmt::relative(dayBefore, afterChange, usEnglish, utc), u"23 hr. ago"_s);
}

// Units step by 1024. KB are shown whole, MB with up to one decimal and GB with up to two, without
// trailing zeros.
void TestFmt::bytes_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << qint64(0) << u"Zero KB"_s;
    QTest::newRow("1") << qint64(1) << u"1 byte"_s;
    QTest::newRow("2") << qint64(2) << u"2 bytes"_s;
    QTest::newRow("1023") << qint64(1023) << u"1,023 bytes"_s;
    QTest::newRow("1024") << qint64(1024) << u"1 KB"_s;
    // 1.5 KB is a tie as well, and the even neighbour is 2, so this row and the 2560 row give the
    // same text.
    QTest::newRow("1536") << qint64(1536) << u"2 KB"_s;
    QTest::newRow("2560, tie to even") << qint64(2560) << u"2 KB"_s;
    QTest::newRow("16384") << qint64(16384) << u"16 KB"_s;
    QTest::newRow("16385") << qint64(16385) << u"16 KB"_s;
    // One byte short of 1 MiB rounds to 1024 KB, which has to be carried into the next unit as 1
    // MB.
    QTest::newRow("1048575") << qint64(1048575) << u"1 MB"_s;
    QTest::newRow("1048576") << qint64(1048576) << u"1 MB"_s;
    QTest::newRow("1.5 MiB") << qint64(1572864) << u"1.5 MB"_s;
    QTest::newRow("8 MiB") << qint64(8 << 20) << u"8 MB"_s;
    // 1023.999 MiB rounds to 1024.0 at one decimal, so it is carried to 1 GB.
    QTest::newRow("1023 MiB + 1023 KiB")
        << (qint64(1023) << 20) + (qint64(1023) << 10) << u"1 GB"_s;
    // The cast comes before the shift because 9 << 28 no longer fits a 32-bit int.
    QTest::newRow("2.25 GiB") << (qint64(9) << 28) << u"2.25 GB"_s;
    QTest::newRow("5 TiB") << (qint64(5) << 40) << u"5 TB"_s;
    // 1234 / 1024 is 1.2051, yet 1.21 is expected.
    QTest::newRow("1234 PiB") << (qint64(1234) << 50) << u"1.21 EB"_s;
}

void TestFmt::bytes() {
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(Fmt::bytes(count, usEnglish), text);
}

void TestFmt::bytesFollowsLocale() {
    QCOMPARE(Fmt::bytes(1572864, german), u"1,5 MB"_s);
    // The locale changes the digit grouping, while the unit word stays English.
    QCOMPARE(Fmt::bytes(1000, german), u"1.000 bytes"_s);
}

void TestFmt::full_data() {
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");

    // ICU puts a narrow no-break space (U+202F) before AM and PM.
    QTest::newRow("afternoon, UTC")
        << utcTime("2024-01-05T15:04:05") << "UTC"_ba << u"Jan 5, 2024, 3:04:05\u202FPM"_s;
    // Hour 0 is written as 12 on the 12-hour clock.
    QTest::newRow("just after midnight, UTC")
        << utcTime("2023-12-31T00:00:09") << "UTC"_ba << u"Dec 31, 2023, 12:00:09\u202FAM"_s;
    // New York is five hours behind UTC in January, so 15:04:05 becomes 10:04:05.
    QTest::newRow("same moment in New York")
        << utcTime("2024-01-05T15:04:05") << "America/New_York"_ba
        << u"Jan 5, 2024, 10:04:05\u202FAM"_s;
}

void TestFmt::full() {
    QFETCH(QDateTime, date);
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    QCOMPARE(Fmt::full(date, usEnglish, QTimeZone(zone)), text);
}

// Both results are taken before the first comparison, because a failing QCOMPARE returns at once
// and would leave German as the default for later tests.
void TestFmt::defaultsAreTheDefaultLocale() {
    const QLocale previous;
    QLocale::setDefault(german);
    const QString germanBytes = Fmt::bytes(1572864);
    // A QLocale built without arguments copies the default in force at that moment, so it has to
    // be made while German is set.
    const QString germanAge = Fmt::relative(utcTime("2024-03-15T11:57:00"),
                                            utcTime("2024-03-15T12:00:00"), QLocale(), utc);
    QLocale::setDefault(previous);
    QCOMPARE(germanBytes, u"1,5 MB"_s);
    QCOMPARE(germanAge, u"vor 3 Min."_s);
}

QTEST_GUILESS_MAIN(TestFmt)
#include "tst_fmt.moc"
