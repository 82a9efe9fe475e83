/*
 * Checks how PasteRoads picks among key senders, with two fakes standing in for the real ones.
 * Each test sets what the fakes report, hands them over in order of preference, and reads their
 * counters afterwards to see which one was used.
 */
#include "platform/PasteRoads.h"
#include "platform/fake/FakeKeySender.h"

#include <QTest>

// A Wayland session's paste: XTEST for the windows of XWayland, the compositor's road for
// the native ones, the first that reaches the target types.
class TestPasteRoads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pasteGoesByTheFirstRoadThatReachesTheTarget_data() {
        QTest::addColumn<bool>("xtestReaches");
        QTest::addColumn<bool>("compositorTrusted");
        QTest::addColumn<int>("byXTest");
        QTest::addColumn<int>("byCompositor");
        QTest::addColumn<bool>("typed");
        // Both roads could paste here, so this row pins the order: the first in the list gets the
        // one paste, the second none.
        QTest::newRow("an XWayland window: XTEST") << true << true << 1 << 0 << true;
        QTest::newRow("a native window: the compositor's road") << false << true << 0 << 1 << true;
        QTest::newRow("a native window, no road of the compositor (GNOME, weston)")
            << false << false << 0 << 0 << false;
    }

    void pasteGoesByTheFirstRoadThatReachesTheTarget() {
        QFETCH(bool, xtestReaches);
        QFETCH(bool, compositorTrusted);
        QFETCH(int, byXTest);
        QFETCH(int, byCompositor);
        QFETCH(bool, typed);
        FakeKeySender xtest;
        xtest.setTrusted(true);
        xtest.setHasPasteTarget(xtestReaches);
        FakeKeySender compositor;
        compositor.setTrusted(compositorTrusted);
        PasteRoads roads({&xtest, &compositor}, {});

        // XTEST is trusted in every row, so this holds even in the last one, where no target is
        // reached and the paste reports false.
        QVERIFY(roads.isTrusted());
        QCOMPARE(roads.hasPasteTarget(), typed);
        // Starts empty so that a callback that never ran differs from one that reported false; it
        // must run before sendPaste returns.
        std::optional<bool> result;
        roads.sendPaste([&result](bool sent) { result = sent; });

        QCOMPARE(result, std::optional(typed));
        QCOMPARE(xtest.pastesSent(), byXTest);
        QCOMPARE(compositor.pastesSent(), byCompositor);
    }

    void noTrustedRoadExplainsOnceAndTypesNothing() {
        FakeKeySender xtest;
        FakeKeySender compositor;
        int explained = 0;
        PasteRoads roads({&xtest, &compositor}, [&explained] { ++explained; });

        QVERIFY(!roads.isTrusted());
        QVERIFY(!roads.hasPasteTarget());
        roads.requestTrust();
        QCOMPARE(explained, 1);
        // The request ends in the explanation callback and is not passed on to the roads.
        QCOMPARE(xtest.trustRequests() + compositor.trustRequests(), 0);
        roads.sendPaste({});
        QCOMPARE(xtest.pastesSent() + compositor.pastesSent(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPasteRoads)
#include "tst_pasteroads.moc"
