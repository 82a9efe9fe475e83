/*
 * Checks the conversion of stored seconds to dates and back, with one table row per case. Rows
 * with an expected date pin the value, and rows with an invalid QDateTime only ask that no date
 * comes out.
 */
#include "model/Timestamp.h"

#include <QTest>
#include <limits>

// Times as the store files hold them, seconds since 2001 as a double, turned into dates.
class TestTimestamp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toDateTime_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QDateTime>("expected"); // invalid: no date

        const QTimeZone utc = QTimeZone::utc();
        QTest::newRow("2001") << 0.0 << QDateTime(QDate(2001, 1, 1), QTime(0, 0), utc);
        QTest::newRow("with milliseconds")
            << 736329600.25 << QDateTime(QDate(2024, 5, 2), QTime(8, 0, 0, 250), utc);
        // 1970 lies 978307200 seconds before 2001, so one second more gives 23:59:59 on the last
        // day of 1969.
        QTest::newRow("before 1970")
            << -978307201.0 << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), utc);
        // What a damaged or hostile store file can hold.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QDateTime();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QDateTime();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << QDateTime();
        QTest::newRow("1e300 s") << 1e300 << QDateTime();
        QTest::newRow("-1e300 s") << -1e300 << QDateTime();
        // 9.3e15 s is 9.3e18 ms, while a signed 64-bit integer ends near 9.22e18.
        QTest::newRow("milliseconds just past 64 bits") << 9.3e15 << QDateTime();
    }

    void toDateTime() {
        QFETCH(double, seconds);
        QFETCH(QDateTime, expected);
        const QDateTime dateTime = Timestamp::toDateTime(seconds);
        QCOMPARE(dateTime.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(dateTime, expected);
    }

    void ordinaryTimesRoundTrip() {
        const double seconds = 790000000.125;
        // An eighth of a second is exact both in binary and in whole milliseconds, so neither
        // direction has to round.
        QCOMPARE(Timestamp::fromDateTime(Timestamp::toDateTime(seconds)), seconds);
    }
};

QTEST_APPLESS_MAIN(TestTimestamp)
#include "tst_timestamp.moc"
