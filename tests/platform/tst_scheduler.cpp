#include "platform/QtScheduler.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"

#include <QElapsedTimer>
#include <QTest>
#include <functional>

namespace {

// A scheduler with its own way to let time pass and read it: real timers and the event
// loop, or the fake's hand-driven clock. Both must keep the same contract.
struct Backend {
    virtual ~Backend() = default;
    virtual Scheduler &scheduler() = 0;
    virtual void wait(double seconds) = 0;
    virtual double now() const = 0;

    // Lets time pass until `done` holds, at most `seconds`; whether it holds.
    bool waitFor(const std::function<bool()> &done, double seconds) {
        const double end = now() + seconds;
        while (!done() && now() < end)
            wait(0.01);
        return done();
    }
};

struct RealBackend final : Backend {
    QtScheduler real;
    QElapsedTimer elapsed;
    RealBackend() { elapsed.start(); }
    Scheduler &scheduler() override { return real; }
    void wait(double seconds) override { QTest::qWait(int(seconds * 1000)); }
    double now() const override { return double(elapsed.nsecsElapsed()) / 1e9; }
};

struct FakeBackend final : Backend {
    FakeClock clock;
    FakeScheduler fake{clock};
    Scheduler &scheduler() override { return fake; }
    void wait(double seconds) override { fake.advance(seconds); }
    double now() const override { return clock.now(); }
};

std::unique_ptr<Backend> makeBackend(const QString &name) {
    if (name == QLatin1String("qt"))
        return std::make_unique<RealBackend>();
    return std::make_unique<FakeBackend>();
}

constexpr double delay = 0.2;

} // namespace

// The one-shot of the scheduler, on Qt's timers and on the fake the tests use: it runs
// once per start, a start restarts the wait, cancelling or destroying it drops the run.
class TestScheduler : public QObject {
    Q_OBJECT

    static void backends() {
        QTest::addColumn<QString>("backend");
        QTest::newRow("Qt timers") << QStringLiteral("qt");
        QTest::newRow("fake") << QStringLiteral("fake");
    }

private Q_SLOTS:
    void idleUntilStarted_data() { backends(); }
    void idleUntilStarted() {
        QFETCH(QString, backend);
        auto time = makeBackend(backend);
        int runs = 0;
        const auto oneShot = time->scheduler().oneShot(delay, [&runs] { ++runs; });
        QVERIFY(!oneShot->isPending());
        time->wait(delay * 1.5);
        QCOMPARE(runs, 0);
    }

    void runsOnceAfterItsDelay_data() { backends(); }
    void runsOnceAfterItsDelay() {
        QFETCH(QString, backend);
        auto time = makeBackend(backend);
        int runs = 0;
        double ranAt = -1;
        const auto oneShot = time->scheduler().oneShot(delay, [&] {
            ++runs;
            ranAt = time->now();
        });
        const double startedAt = time->now();
        oneShot->start();
        QVERIFY(oneShot->isPending());
        QVERIFY(time->waitFor([&runs] { return runs > 0; }, 10));
        QCOMPARE(runs, 1);
        QVERIFY(!oneShot->isPending());
        QVERIFY2(ranAt - startedAt >= delay - 0.001,
                 qPrintable(QString::number(ranAt - startedAt)));
    }

    void startAgainRestartsTheWait_data() { backends(); }
    void startAgainRestartsTheWait() {
        QFETCH(QString, backend);
        // Long against the first wait, so that a busy machine does not let it run out.
        constexpr double longDelay = 0.5;
        auto time = makeBackend(backend);
        int runs = 0;
        double ranAt = -1;
        const auto oneShot = time->scheduler().oneShot(longDelay, [&] {
            ++runs;
            ranAt = time->now();
        });
        oneShot->start();
        time->wait(0.05);
        const double restartedAt = time->now();
        oneShot->start();
        QVERIFY(time->waitFor([&runs] { return runs > 0; }, 10));
        time->wait(longDelay / 5);
        QCOMPARE(runs, 1);
        QVERIFY2(ranAt - restartedAt >= longDelay - 0.001,
                 qPrintable(QString::number(ranAt - restartedAt)));
    }

    void cancelledOrDestroyedNeverRuns_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("destroy");
        QTest::newRow("Qt timers, cancelled") << QStringLiteral("qt") << false;
        QTest::newRow("Qt timers, destroyed") << QStringLiteral("qt") << true;
        QTest::newRow("fake, cancelled") << QStringLiteral("fake") << false;
        QTest::newRow("fake, destroyed") << QStringLiteral("fake") << true;
    }
    void cancelledOrDestroyedNeverRuns() {
        QFETCH(QString, backend);
        QFETCH(bool, destroy);
        auto time = makeBackend(backend);
        int runs = 0;
        auto oneShot = time->scheduler().oneShot(delay, [&runs] { ++runs; });
        oneShot->start();
        time->wait(delay / 2);
        if (destroy) {
            oneShot.reset();
        } else {
            oneShot->cancel();
            QVERIFY(!oneShot->isPending());
        }
        time->wait(delay * 1.5);
        QCOMPARE(runs, 0);
    }
};

QTEST_GUILESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"
