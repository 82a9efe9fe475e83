#include "model/Timestamp.h"
#include "theme/ClipMetaLine.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>
#include <algorithm>
#include <ctime>

// The quick check that lets a clock tick skip the calendar: whenever it says an age cannot
// have changed, the age must read the same, across a change of the clocks and month ends.
class TestClipMetaLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // A zone whose clocks change: ages are read in the user's zone.
        qputenv("TZ", "America/New_York");
        tzset();
        QVERIFY(QTimeZone::systemTimeZone().hasDaylightTime());
    }

    void unchangedAgesReadTheSame_data() {
        QTest::addColumn<QDateTime>("copied");
        const QTimeZone newYork("America/New_York");
        QTest::newRow("before the change to summer time")
            << QDateTime(QDate(2024, 3, 9), QTime(12, 0, 17, 250), newYork);
        QTest::newRow("an hour before the clocks go back")
            << QDateTime(QDate(2024, 11, 3), QTime(0, 59, 59, 999), newYork);
        QTest::newRow("the last day of January")
            << QDateTime(QDate(2024, 1, 31), QTime(23, 30, 5), newYork);
        QTest::newRow("a leap day") << QDateTime(QDate(2024, 2, 29), QTime(6, 0), newYork);
    }

    void unchangedAgesReadTheSame() {
        QFETCH(QDateTime, copied);
        const double copiedAt = Timestamp::fromDateTime(copied);
        QRandomGenerator random(11);
        int skipped = 0;
        int checked = 0;
        // Readings from a few seconds to a year after the copy, each with a later one
        // between a millisecond and a minute on.
        for (double since = 1; since < 400 * 86400.0; since *= 1.0 + random.bounded(0.05)) {
            const double before = copiedAt + since;
            const double now = before + 0.001 + random.bounded(60.0);
            const QString earlier = ClipMetaLine::age(copiedAt, before);
            const QString later = ClipMetaLine::age(copiedAt, now);
            ++checked;
            if (ClipMetaLine::ageCanDiffer(copiedAt, before, now))
                continue;
            ++skipped;
            QVERIFY2(earlier == later, qPrintable(QStringLiteral("%1 s then %2 s: %3 / %4")
                                                      .arg(since)
                                                      .arg(now - copiedAt)
                                                      .arg(earlier, later)));
        }
        // The check is worth having: many readings less than a minute apart are settled
        // without it (a third of them, where neither the minute since the copy nor the
        // clock's minute turned in between).
        QVERIFY2(skipped > checked / 5,
                 qPrintable(QStringLiteral("%1 of %2").arg(skipped).arg(checked)));
    }

    // Where the clock must wake for a row: the age reads the same up to the moment found,
    // and differently from that moment on, to the millisecond.
    void nextAgeChangeIsWhereTheAgeTurns_data() { unchangedAgesReadTheSame_data(); }

    void nextAgeChangeIsWhereTheAgeTurns() {
        QFETCH(QDateTime, copied);
        const double copiedAt = Timestamp::fromDateTime(copied);
        QRandomGenerator random(5);
        for (double since = -30; since < 400 * 86400.0;
             since = std::max(since + 7.3, since * (1.1 + random.bounded(0.1)))) {
            const double now = copiedAt + since;
            const QString reading = ClipMetaLine::age(copiedAt, now);
            const double turns = ClipMetaLine::nextAgeChange(copiedAt, now);
            const auto where = [&](const QString &what, double at) {
                return QStringLiteral("%1 s after the copy, %2 at %3 s: %4 / %5")
                    .arg(since)
                    .arg(what)
                    .arg(at - copiedAt)
                    .arg(reading, ClipMetaLine::age(copiedAt, at));
            };
            QVERIFY2(turns > now, qPrintable(where(u"turns"_qs, turns)));
            QVERIFY2(ClipMetaLine::age(copiedAt, turns) != reading,
                     qPrintable(where(u"turns"_qs, turns)));
            const double justBefore = turns - 0.001;
            if (justBefore >= now)
                QVERIFY2(ClipMetaLine::age(copiedAt, justBefore) == reading,
                         qPrintable(where(u"just before"_qs, justBefore)));
            const double between = now + random.bounded(1.0) * (turns - now);
            QVERIFY2(ClipMetaLine::age(copiedAt, between) == reading,
                     qPrintable(where(u"between"_qs, between)));
        }
    }

    void nextAgeChangeOfOddTimes_data() {
        QTest::addColumn<double>("copiedAt");
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("turns");
        QTest::newRow("\"just now\" ends a minute after the copy") << 100.0 << 130.0 << 160.0;
        QTest::newRow("copied in the future") << 1000.0 << 10.0 << 1060.0;
        QTest::newRow("not a time") << qQNaN() << 100.0 << qInf();
        QTest::newRow("out of range") << -1e300 << 100.0 << qInf();
    }

    void nextAgeChangeOfOddTimes() {
        QFETCH(double, copiedAt);
        QFETCH(double, now);
        QFETCH(double, turns);
        QCOMPARE(ClipMetaLine::nextAgeChange(copiedAt, now), turns);
    }

    void minuteEdgesAndOddTimesAskTheCalendar_data() {
        QTest::addColumn<double>("copiedAt");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("now");
        QTest::addColumn<bool>("canDiffer");
        QTest::newRow("same minute since the copy") << 0.0 << 600.5 << 659.9 << false;
        QTest::newRow("the next minute begins") << 0.0 << 659.9 << 660.0 << true;
        QTest::newRow("near \"just now\"") << 0.0 << 30.0 << 60.5 << true;
        QTest::newRow("copied in the future") << 1000.0 << 0.0 << 10.0 << true;
        QTest::newRow("not a time") << qQNaN() << 100.0 << 110.0 << true;
        QTest::newRow("out of range") << -1e300 << 100.0 << 110.0 << true;
        // From 29 February, 31 January is not a month ago yet; from 1 March it is.
        const QTimeZone newYork("America/New_York");
        const auto at = [&](int month, int day, QTime time) {
            return Timestamp::fromDateTime(QDateTime(QDate(2024, month, day), time, newYork));
        };
        QTest::newRow("midnight, within a minute since the copy")
            << at(1, 31, QTime(23, 30, 5)) << at(2, 29, QTime(23, 59, 30))
            << at(3, 1, QTime(0, 0, 1)) << true;
    }

    void minuteEdgesAndOddTimesAskTheCalendar() {
        QFETCH(double, copiedAt);
        QFETCH(double, before);
        QFETCH(double, now);
        QFETCH(bool, canDiffer);
        QCOMPARE(ClipMetaLine::ageCanDiffer(copiedAt, before, now), canDiffer);
    }
};

QTEST_GUILESS_MAIN(TestClipMetaLine)
#include "tst_clipmetaline.moc"
