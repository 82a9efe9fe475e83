/*
 * Checks the program's global hot keys against a fake backend: what is registered, which action a
 * key press runs, and that presses after the owner's destruction run nothing. Each test builds its
 * own backend and center, so no registration carries over, and sets the keys up through
 * registerAll.
 */
#include "app/AppHotKeys.h"
#include "app/HotKeyCenter.h"
#include "platform/fake/FakeGlobalHotKeys.h"

#include <QTest>

class TestAppHotKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sixKeysWithControlCommandInOrder();
    void keyRunsItsAction_data();
    void keyRunsItsAction();
    void actionsDoNothingOnceTheOwnerIsGone();
};

void TestAppHotKeys::sixKeysWithControlCommandInOrder() {
    FakeGlobalHotKeys hotKeys;
    HotKeyCenter center(hotKeys);
    QObject owner;
    AppHotKeys::registerAll(
        center, &owner, [] {}, [](int) {});

    QCOMPARE(AppHotKeys::modifiers, 0x1100u);
    // The list is compared in order. The key codes are not consecutive: 18 to 21 are followed by
    // 23 for the fifth slot.
    const QList<HotKeyCenter::Registration> expected = {
        {9, 0x1100, 1},   {18, 0x1100, 10}, {19, 0x1100, 11},
        {20, 0x1100, 12}, {21, 0x1100, 13}, {23, 0x1100, 14},
    };
    QCOMPARE(center.registrations(), expected);
}

void TestAppHotKeys::keyRunsItsAction_data() {
    QTest::addColumn<quint32>("keyCode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("V toggles the panel") << 9u << QStringLiteral("toggle");
    QTest::newRow("1 fires slot 0") << 18u << QStringLiteral("slot 0");
    QTest::newRow("3 fires slot 2") << 20u << QStringLiteral("slot 2");
    QTest::newRow("5 (key code 23) fires slot 4") << 23u << QStringLiteral("slot 4");
}

void TestAppHotKeys::keyRunsItsAction() {
    QFETCH(quint32, keyCode);
    QFETCH(QString, expected);
    FakeGlobalHotKeys hotKeys;
    HotKeyCenter center(hotKeys);
    QObject owner;
    QStringList ran;
    AppHotKeys::registerAll(
        center, &owner, [&ran] { ran << QStringLiteral("toggle"); },
        [&ran](int index) { ran << QStringLiteral("slot %1").arg(index); });

    QVERIFY(hotKeys.press(keyCode, AppHotKeys::modifiers));
    // Retries while processing events, so an action that the press only queued is seen as well.
    QTRY_COMPARE(ran, QStringList{expected});
}

void TestAppHotKeys::actionsDoNothingOnceTheOwnerIsGone() {
    FakeGlobalHotKeys hotKeys;
    HotKeyCenter center(hotKeys);
    int runs = 0;
    {
        QObject owner;
        AppHotKeys::registerAll(
            center, &owner, [&runs] { ++runs; }, [&runs](int) { ++runs; });
    }
    QVERIFY(hotKeys.press(9, AppHotKeys::modifiers));
    QVERIFY(hotKeys.press(18, AppHotKeys::modifiers));
    // A zero count proves nothing while calls may still be queued. This marker is queued after
    // both presses, and events of equal priority for one thread are delivered in order, so once it
    // has run, calls they queued there have been handled.
    bool drained = false;
    QMetaObject::invokeMethod(
        &center, [&drained] { drained = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(drained);
    QCOMPARE(runs, 0);
}

QTEST_GUILESS_MAIN(TestAppHotKeys)
#include "tst_apphotkeys.moc"
