/*
 * Checks that readiness is announced after the first frame of a shown panel, or in the next turn
 * of the event loop when there is no panel or a hidden one. In both cases isReady() is still false
 * right after watch(), and the signal follows from the loop.
 */
#include "app/StartupReadiness.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// The program is ready once the panel shown at start has drawn a frame.
class TestStartupReadiness : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The backend has to be chosen before the first QQuickWindow exists; this one draws without a
    // GPU.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void aShownPanelMakesReadyAfterItsFirstFrame() {
        QQuickWindow panel;
        panel.resize(400, 300);
        panel.show();
        StartupReadiness readiness;
        QSignalSpy ready(&readiness, &StartupReadiness::ready);
        QSignalSpy frames(&panel, &QQuickWindow::frameSwapped);
        qsizetype framesWhenReady = -1;
        // The frame spy was connected before watch(), so it has counted the frame by the time
        // ready arrives.
        connect(&readiness, &StartupReadiness::ready, this,
                [&] { framesWhenReady = frames.size(); });
        readiness.watch(&panel);
        QVERIFY(!readiness.isReady());
        QVERIFY(ready.wait(5000));
        QVERIFY(readiness.isReady());
        QVERIFY(framesWhenReady >= 1);
        // Later frames change nothing.
        panel.update();
        QTRY_VERIFY(frames.size() > framesWhenReady);
        QCOMPARE(ready.size(), 1);
    }

    void withoutAShownPanelReadyInTheNextTurnOfTheLoop_data() {
        QTest::addColumn<bool>("hiddenPanel");
        QTest::newRow("no panel") << false;
        QTest::newRow("a hidden panel") << true;
    }

    void withoutAShownPanelReadyInTheNextTurnOfTheLoop() {
        QFETCH(bool, hiddenPanel);
        QQuickWindow panel;
        StartupReadiness readiness;
        QSignalSpy ready(&readiness, &StartupReadiness::ready);
        readiness.watch(hiddenPanel ? &panel : nullptr);
        QVERIFY(!readiness.isReady());
        QVERIFY(ready.wait(5000));
        QVERIFY(readiness.isReady());
    }
};

// Windows need a GUI application, unlike a guiless test.
QTEST_MAIN(TestStartupReadiness)
#include "tst_startupreadiness.moc"
