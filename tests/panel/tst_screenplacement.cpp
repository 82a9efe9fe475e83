/*
 * Feeds ScreenPlacement::keptOnScreen() a frame and a list of screen areas, row by row, and
 * compares the frame it returns.
 */
#include "panel/ScreenPlacement.h"

#include <QtTest>

// Where a remembered frame goes when the screens are not those it was saved on.
class TestScreenPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keptOnScreen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("kept");
        const QRect laptop(0, 0, 1280, 800);
        const QRect monitor(1280, 0, 1920, 1080);
        QTest::newRow("wholly on a screen stays")
            << QRect(100, 100, 400, 620) << QList<QRect>{laptop} << QRect(100, 100, 400, 620);
        QTest::newRow("no screens: as it was")
            << QRect(-5000, 0, 400, 620) << QList<QRect>{} << QRect(-5000, 0, 400, 620);
        // The monitor ends at 1280 + 1920 = 3200, so x becomes 3200 - 400 = 2800, while y fits and
        // stays.
        QTest::newRow("off every screen, right: to the nearest edge")
            << QRect(4000, 200, 400, 620) << QList<QRect>{laptop, monitor}
            << QRect(2800, 200, 400, 620);
        QTest::newRow("off every screen, above the left one")
            << QRect(100, -900, 400, 620) << QList<QRect>{laptop, monitor}
            << QRect(100, 0, 400, 620);
        // Only 40 x 62 pixels show; the frame moves to 1280 - 400 = 880 and 800 - 620 = 180.
        QTest::newRow("a corner showing: onto that screen")
            << QRect(1240, 738, 400, 620) << QList<QRect>{laptop} << QRect(880, 180, 400, 620);
        // 80 columns lie on the laptop and 320 on the monitor, so the monitor wins and x rises to
        // its left edge, 1280.
        QTest::newRow("across two screens: the one it overlaps most")
            << QRect(1200, 100, 400, 620) << QList<QRect>{laptop, monitor}
            << QRect(1280, 100, 400, 620);
        // Both sides are cut to the screen's size, which leaves (0, 0) as the one place that fits.
        QTest::newRow("larger than the screen: shrunk to it")
            << QRect(-10, -10, 1400, 900) << QList<QRect>{laptop} << QRect(0, 0, 1280, 800);
        QTest::newRow("screen with a panel on top (area starts lower)")
            << QRect(100, 0, 400, 620) << QList<QRect>{QRect(0, 30, 1600, 970)}
            << QRect(100, 30, 400, 620);
    }

    void keptOnScreen() {
        QFETCH(QRect, frame);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, kept);
        QCOMPARE(ScreenPlacement::keptOnScreen(frame, screens), kept);
    }
};

QTEST_GUILESS_MAIN(TestScreenPlacement)
#include "tst_screenplacement.moc"
