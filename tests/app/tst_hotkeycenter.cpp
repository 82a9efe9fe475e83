/*
 * Checks how HotKeyCenter registers hot keys with a backend and runs the action stored for a
 * pressed id. Apart from the shared-center case, the tests build a center over a
 * FakeGlobalHotKeys, register actions that write into local variables, simulate a press and turn
 * the event loop until the action has run. The fake is declared before the center, so the center
 * is destroyed first. The shared center is checked from outside, through a probe process whose
 * output, error text and way of ending are compared.
 */
#include "app/HotKeyCenter.h"
#include "platform/fake/FakeGlobalHotKeys.h"

#include <QList>
#include <QProcess>
#include <QTest>

namespace {

constexpr quint32 controlCommand = GlobalHotKeys::controlKey | GlobalHotKeys::commandKey;

struct AppHotKey {
    quint32 keyCode;
    quint32 id;
};
// The program's six hot keys: V toggles the panel, the digits 1 to 5 fire the slots.
constexpr AppHotKey appHotKeys[] = {{9, 1}, {18, 10}, {19, 11}, {20, 12}, {21, 13}, {23, 14}};

// A Qt message handler is a plain function and cannot capture a local list, so the messages land
// here. A test clears the list before it installs the handler.
QList<QtMsgType> loggedMessages;
void recordMessage(QtMsgType type, const QMessageLogContext &, const QString &) {
    loggedMessages.append(type);
}

} // namespace

class TestHotKeyCenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sixRegistrationsAreKeptInOrderAndEachPressRunsOnce();
    void pressRunsTheActionInALaterTurn();
    void registeringAnIdAgainReplacesItsAction();
    void refusedGrabKeepsTheActionWithoutRegistrationOrLog();
    void pressDispatchesById_data();
    void pressDispatchesById();
    void sharedCenterTakesItsBackendOnlyBeforeFirstUse_data();
    void sharedCenterTakesItsBackendOnlyBeforeFirstUse();
};

void TestHotKeyCenter::sixRegistrationsAreKeptInOrderAndEachPressRunsOnce() {
    FakeGlobalHotKeys hotKeys;
    HotKeyCenter center(hotKeys);
    QHash<quint32, int> runs;
    // The action holds its own copy of key but refers to the local runs, which must still exist
    // when a press is delivered.
    for (const AppHotKey &key : appHotKeys)
        center.registerHotKey(key.keyCode, controlCommand, key.id,
                              [&runs, key] { ++runs[key.id]; });

    QList<HotKeyCenter::Registration> expected;
    for (const AppHotKey &key : appHotKeys)
        expected.append({key.keyCode, controlCommand, key.id});
    QCOMPARE(center.registrations(), expected);

    // One handler for all registrations: a press runs its action once, not once per key.
    QVERIFY(hotKeys.press(20, controlCommand));
    // Key code 20 is registered with id 12, so the count appears under 12 and not under 20.
    QTRY_COMPARE(runs.value(12), 1);
    // QTRY_COMPARE stops as soon as the count is 1. One more turn lets a duplicate action, queued
    // by the same press, raise it to 2.
    QCoreApplication::processEvents();
    QCOMPARE(runs.value(12), 1);
    // value() inserts nothing, so the size counts just the ids whose action ran.
    QCOMPARE(runs.size(), 1);
}

void TestHotKeyCenter::pressRunsTheActionInALaterTurn() {
    FakeGlobalHotKeys hotKeys;
    HotKeyCenter center(hotKeys);
    int runs = 0;
    center.registerHotKey(9, controlCommand, 1, [&runs] { ++runs; });

    QVERIFY(hotKeys.press(9, controlCommand));
    // No event loop has turned since press(), so an action called directly from the handler would
    // already show as 1 here.
    QCOMPARE(runs, 0);
    QTRY_COMPARE(runs, 1);
}

void TestHotKeyCenter::registeringAnIdAgainReplacesItsAction() {
    FakeGlobalHotKeys hotKeys;
    HotKeyCenter center(hotKeys);
    QStringList ran;
    center.registerHotKey(9, controlCommand, 1, [&ran] { ran << QStringLiteral("first"); });
    center.registerHotKey(18, controlCommand, 1, [&ran] { ran << QStringLiteral("second"); });
    // Registrations are listed per grabbed key while actions are kept per id. Keys 9 and 18 both
    // stay grabbed under id 1, and both now lead to the second action.
    QCOMPARE(center.registrations().size(), 2);

    QVERIFY(hotKeys.press(9, controlCommand));
    QVERIFY(hotKeys.press(18, controlCommand));
    QTRY_COMPARE(ran.size(), 2);
    QCOMPARE(ran, QStringList({QStringLiteral("second"), QStringLiteral("second")}));
}

void TestHotKeyCenter::refusedGrabKeepsTheActionWithoutRegistrationOrLog() {
    FakeGlobalHotKeys hotKeys;
    // The key has to be taken before the center asks for it, or the grab would succeed.
    hotKeys.markTaken(19, controlCommand);
    HotKeyCenter center(hotKeys);
    int runs = 0;
    loggedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    center.registerHotKey(18, controlCommand, 10, [] {});
    center.registerHotKey(19, controlCommand, 11, [&runs] { ++runs; });
    // The old handler goes back before the first check, because a failing QCOMPARE returns from
    // the function and would leave recordMessage installed.
    qInstallMessageHandler(previous);

    QCOMPARE(center.registrations(), QList<HotKeyCenter::Registration>({{18, controlCommand, 10}}));
    // The action is stored although its key was refused; a grab and an action are separate
    // records.
    QVERIFY(center.hasAction(11));
    QVERIFY(loggedMessages.isEmpty());
    QVERIFY(!hotKeys.press(19, controlCommand));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
}

void TestHotKeyCenter::pressDispatchesById_data() {
    QTest::addColumn<quint32>("pressedId");
    QTest::addColumn<QList<quint32>>("expectedRuns");

    QTest::newRow("panel key") << 1u << QList<quint32>{1};
    QTest::newRow("first slot") << 10u << QList<quint32>{10};
    QTest::newRow("last slot") << 14u << QList<quint32>{14};
    // Neither 0 nor 99 is an id in appHotKeys, so these presses must run nothing, not even a
    // neighbouring slot.
    QTest::newRow("unread id record is zero: nothing registered") << 0u << QList<quint32>{};
    QTest::newRow("unknown id") << 99u << QList<quint32>{};
}

void TestHotKeyCenter::pressDispatchesById() {
    QFETCH(quint32, pressedId);
    QFETCH(QList<quint32>, expectedRuns);

    FakeGlobalHotKeys hotKeys;
    HotKeyCenter center(hotKeys);
    QList<quint32> runs;
    for (const AppHotKey &key : appHotKeys)
        center.registerHotKey(key.keyCode, controlCommand, key.id,
                              [&runs, key] { runs << key.id; });

    // Delivers an id without a key code, which makes it possible to try ids that were never
    // registered.
    hotKeys.pressId(pressedId);
    // A marker queued after the press: once it has run, the press's turn has passed too.
    bool drained = false;
    // An empty expected list cannot be waited for, since it matches from the start. Queued calls
    // to one receiver run in posting order, so the marker gives a definite point at which to
    // compare.
    QMetaObject::invokeMethod(
        &center, [&drained] { drained = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(drained);
    QCOMPARE(runs, expectedRuns);
}

void TestHotKeyCenter::sharedCenterTakesItsBackendOnlyBeforeFirstUse_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("taken");

    QTest::newRow("backend given before first use") << QStringLiteral("before") << true;
    QTest::newRow("backend given after first use") << QStringLiteral("after") << false;
}

// The shared center lives for the whole process, so each case runs in a process of its own.
void TestHotKeyCenter::sharedCenterTakesItsBackendOnlyBeforeFirstUse() {
    QFETCH(QString, given);
    QFETCH(bool, taken);

    QProcess probe;
    probe.start(QStringLiteral(STASHWELL_HOT_KEY_CENTER_PROBE), {given});
    // False on a timeout of 20 seconds, so a probe that hangs fails the test instead of blocking
    // it.
    QVERIFY(probe.waitForFinished(20000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    const QString errors = QString::fromUtf8(probe.readAllStandardError());
    if (taken) {
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(output, QStringLiteral("grabbed"));
        // A backend accepted in time must produce no warning at all.
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        return;
    }
#ifdef QT_NO_DEBUG
    // Refused and said so; the grab still goes to the backend the center was built over.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(output, QStringLiteral("not grabbed"));
    QVERIFY2(errors.contains(QStringLiteral("refused")), qPrintable(errors));
#else
    // In a debug build the late call ends the process abnormally, so there is no "not grabbed"
    // output to compare, just the message left on the error stream.
    QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
    QVERIFY2(errors.contains(QStringLiteral("already in use")), qPrintable(errors));
#endif
}

QTEST_GUILESS_MAIN(TestHotKeyCenter)
#include "tst_hotkeycenter.moc"
