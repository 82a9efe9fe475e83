/*
 * Checks when a paste chord is sent and when it is held back, using a fake clock, scheduler and
 * key sender so that no real time passes and no real key is typed. Each pasteSoon test sets the
 * sender's state, checks the returned outcome, then advances the scheduler and counts the chords
 * sent. Refusals must show at once in the outcome, while a chord that fails later is reported
 * through the callback.
 */
#include "capture/Paster.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeKeySender.h"
#include "platform/fake/FakeScheduler.h"

#include <QtTest>
#include <memory>

class TestPaster : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The fake sender starts untrusted, so this also shows that sendCmdV itself neither checks
    // trust nor asks for it.
    void sendCmdVSendsOnePasteChord() {
        FakeKeySender keys;
        Paster::sendCmdV(keys);
        QCOMPARE(keys.pastesSent(), 1);
        QCOMPARE(keys.trustRequests(), 0);
    }

    void pasteSoonWaitsWhileTrusted() {
        FakeClock clock(1000.0);
        FakeScheduler scheduler(clock);
        FakeKeySender keys;
        keys.setTrusted(true);
        QObject context;

        QCOMPARE(Paster::pasteSoon(scheduler, keys, &context), Paster::PasteOutcome::Scheduled);
        // The delay is pinned between two steps: nothing at 0.11 s, one chord by 0.12 s.
        scheduler.advance(0.11);
        QCOMPARE(keys.pastesSent(), 0);
        scheduler.advance(0.01);
        QCOMPARE(keys.pastesSent(), 1);
        // A further second shows that the chord is not repeated.
        scheduler.advance(1.0);
        QCOMPARE(keys.pastesSent(), 1);
    }

    // Qt Test pairs this table with the test of the same name without _data, and runs that once
    // per row.
    void pasteSoonTellsWhenTheChordCouldNotBeTyped_data() {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("notTypedCalls");
        QTest::newRow("typed: nothing to take back") << true << 0;
        QTest::newRow("the window closed before the chord was due") << false << 1;
    }

    void pasteSoonTellsWhenTheChordCouldNotBeTyped() {
        QFETCH(bool, typed);
        QFETCH(int, notTypedCalls);
        FakeClock clock(1000.0);
        FakeScheduler scheduler(clock);
        FakeKeySender keys;
        keys.setTrusted(true);
        QObject context;
        int calls = 0;

        QCOMPARE(Paster::pasteSoon(scheduler, keys, &context, [&calls] { ++calls; }),
                 Paster::PasteOutcome::Scheduled);
        // Changed only after scheduling, so the failure arises when the chord is due and the
        // outcome is still Scheduled.
        keys.setTypesChord(typed);
        scheduler.advance(0.11);
        QCOMPARE(calls, 0);
        scheduler.advance(0.01);
        QCOMPARE(calls, notTypedCalls);
        QCOMPARE(keys.pastesSent(), typed ? 1 : 0);
    }

    void pasteSoonSendsNothingWithoutTrust() {
        FakeClock clock(1000.0);
        FakeScheduler scheduler(clock);
        FakeKeySender keys;
        QObject context;

        QCOMPARE(Paster::pasteSoon(scheduler, keys, &context), Paster::PasteOutcome::NotTrusted);
        // Nothing may be left queued: the refusal comes before scheduling, not when the delay
        // ends.
        QCOMPARE(scheduler.pendingOneShots(), 0);
        scheduler.advance(1.0);
        QCOMPARE(keys.pastesSent(), 0);
        // Asking for trust is the caller's decision.
        QCOMPARE(keys.trustRequests(), 0);
    }

    void pasteSoonSendsNothingWhenTheTargetWindowIsGone() {
        FakeClock clock(1000.0);
        FakeScheduler scheduler(clock);
        FakeKeySender keys;
        keys.setTrusted(true);
        keys.setHasPasteTarget(false);
        QObject context;

        QCOMPARE(Paster::pasteSoon(scheduler, keys, &context), Paster::PasteOutcome::NoTarget);
        QCOMPARE(scheduler.pendingOneShots(), 0);
        scheduler.advance(1.0);
        QCOMPARE(keys.pastesSent(), 0);
        QCOMPARE(keys.trustRequests(), 0);
    }

    void pasteSoonSendsNothingWhenItsContextIsGone() {
        FakeClock clock(1000.0);
        FakeScheduler scheduler(clock);
        FakeKeySender keys;
        keys.setTrusted(true);
        auto context = std::make_unique<QObject>();

        QCOMPARE(Paster::pasteSoon(scheduler, keys, context.get()),
                 Paster::PasteOutcome::Scheduled);
        // Destroying the context while the one-shot is pending must cancel the paste.
        context.reset();
        scheduler.advance(1.0);
        QCOMPARE(keys.pastesSent(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPaster)
#include "tst_paster.moc"
