/*
 * Raises real signals in the test's own process and checks that TerminationSignals turns them into
 * received(), emitted later from the event loop. The object has to exist before a signal is
 * raised, because the default action of these signals ends the process.
 */
#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>

class TestTerminationSignals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signalArrivesOnTheEventLoop_data();
    void signalArrivesOnTheEventLoop();
    void signalEndsTheEventLoopThroughAboutToQuit();
    void burstOfSignalsIsDeliveredInOrder();
};

void TestTerminationSignals::signalArrivesOnTheEventLoop_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM: logout, shutdown, kill") << int(SIGTERM);
    QTest::newRow("SIGINT: Ctrl+C") << int(SIGINT);
    QTest::newRow("SIGHUP: terminal closed") << int(SIGHUP);
}

void TestTerminationSignals::signalArrivesOnTheEventLoop() {
    QFETCH(int, signalNumber);
    TerminationSignals signals;
    QVERIFY(signals.isActive());
    QSignalSpy received(&signals, &TerminationSignals::received);

    QCOMPARE(::raise(signalNumber), 0);
    // The handler only wrote to the pipe: nothing is emitted inside the signal handler.
    QCOMPARE(received.size(), 0);
    // Runs the event loop while it waits, which is what lets the signal through.
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toInt(), signalNumber);
}

void TestTerminationSignals::signalEndsTheEventLoopThroughAboutToQuit() {
    TerminationSignals signals;
    connect(&signals, &TerminationSignals::received, QCoreApplication::instance(),
            &QCoreApplication::quit);
    QSignalSpy aboutToQuit(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
    // Fires only once exec() is running, so the signal has a loop to end.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // A watchdog so that a lost signal fails the test instead of hanging it.
    QTimer::singleShot(10000, QCoreApplication::instance(), [] { QCoreApplication::exit(1); });
    // quit() gives 0 and the watchdog gives 1, so the result tells which of them ended the loop.
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(aboutToQuit.size(), 1);
}

// The event loop does not run between the three raises, so they have to wait side by side without
// being merged into one.
void TestTerminationSignals::burstOfSignalsIsDeliveredInOrder() {
    TerminationSignals signals;
    QSignalSpy received(&signals, &TerminationSignals::received);
    ::raise(SIGHUP);
    ::raise(SIGINT);
    ::raise(SIGTERM);
    QTRY_COMPARE(received.size(), 3);
    QCOMPARE(received.at(0).first().toInt(), int(SIGHUP));
    QCOMPARE(received.at(1).first().toInt(), int(SIGINT));
    QCOMPARE(received.at(2).first().toInt(), int(SIGTERM));
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
