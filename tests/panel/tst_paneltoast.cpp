/*
 * Shows two toasts in a row on a fake clock and checks that the second gets its full time.
 */
#include "panel/PanelToast.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"

#include <QSignalSpy>
#include <QtTest>

class PanelToastTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aNewToastReplacesTheOldOneAndRestartsItsTime() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        PanelToast toast{scheduler};
        QSignalSpy spy(&toast, &PanelToast::changed);
        toast.show(u"one"_qs);
        scheduler.advance(1.0);
        toast.show(u"two"_qs);
        QCOMPARE(toast.message(), std::optional<QString>(u"two"_qs));
        QVERIFY(toast.isVisible());
        // At 1.69 s after the second show it is still up, at 1.71 s gone; a timer left from the
        // first would have cleared it about a second earlier.
        scheduler.advance(1.69);
        QCOMPARE(toast.message(), std::optional<QString>(u"two"_qs));
        scheduler.advance(0.02);
        QCOMPARE(toast.message(), std::nullopt);
        QVERIFY(!toast.isVisible());
        QCOMPARE(toast.text(), QString());
        // Two shows and one expiry.
        QCOMPARE(spy.count(), 3);
    }
};

QTEST_MAIN(PanelToastTest)
#include "tst_paneltoast.moc"
