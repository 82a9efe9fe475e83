/*
 * Checks X11 hot keys against a running X server: first the two translation tables, then real key
 * grabs on the root window. Chords typed by xdotool travel through the server to the grabbing
 * connection and come back as a signal or a registered action, so the tests run the event loop
 * until the expected count appears. A second connection plays a rival program that already holds a
 * combination. The tests share one connection and root window, which initTestCase must fill first,
 * and the tests that grab build their own X11HotKeys for the length of one test.
 */
#include "app/HotKeyCenter.h"
#include "platform/x11/X11HotKeys.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <X11/keysym.h>
#include <cstdlib>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr quint32 controlCommand = GlobalHotKeys::controlKey | GlobalHotKeys::commandKey;
constexpr quint16 controlSuper = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_4;

QStringList loggedMessages;
// Qt takes a plain function pointer as message handler, so it can capture nothing and the messages
// have to live at namespace scope.
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message) {
    loggedMessages.append(message);
}

void xdotool(const QStringList &arguments) {
    // Blocks until xdotool has exited. A failed QCOMPARE returns from this helper only: the
    // failure is recorded, but the calling test goes on.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}

// Waits until the server has answered everything sent so far on the connection, then
// lets Qt deliver whatever that brought in (errors included).
void syncWithServer(xcb_connection_t *connection) {
    // The reply's content does not matter. The server handles one connection's requests in order,
    // so its arrival shows that the earlier ones have been processed.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    QTest::qWait(50);
}

quint16 currentModifiers(xcb_connection_t *connection, xcb_window_t root) {
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
    // The mask holds locks as well as held modifiers. A failed query gives 0, which makes a check
    // for a lock bit fail, not pass by accident.
    const quint16 mask = reply ? reply->mask : 0;
    std::free(reply);
    return mask;
}

// Another X client: a connection of its own that holds grabs.
struct OtherClient {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Closing the connection makes the server drop this client's grabs, so the keys are free again
    // for the next test.
    ~OtherClient() { xcb_disconnect(connection); }

    xcb_keycode_t keycode(xcb_keysym_t keysym) const {
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return code;
    }

    // The checked request waits for the server's verdict, so true means the grab is in force on
    // return. It covers exactly the given modifiers: the same chord with CapsLock on is a
    // different combination.
    bool grab(xcb_keysym_t keysym, quint16 modifiers) {
        xcb_generic_error_t *error = xcb_request_check(
            connection, xcb_grab_key_checked(connection, 0, root, modifiers, keycode(keysym),
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return !error;
    }
};

} // namespace

class TestX11HotKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void modifierTable_data();
    void modifierTable();
    void keyCodeTable_data();
    void keyCodeTable();
    void controlSuperVReachesTheRegisteredAction();
    void grabSurvivesLockModifiers_data();
    void grabSurvivesLockModifiers();
    void grabHeldByAnotherClientIsRefusedSilently();
    void partlyHeldCombinationIsRefusedWhole();
    void keyReleasesPassThrough();
    void grabsFollowAKeyboardMappingChange_data();
    void grabsFollowAKeyboardMappingChange();

private:
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
};

void TestX11HotKeys::initTestCase() {
    const auto display = X11HotKeys::applicationDisplay();
    // When this fails, Qt Test runs none of the test functions, so they can use the connection
    // without checking it.
    QVERIFY2(display, "the test needs the xcb platform on an X server");
    connection = display->first;
    root = display->second;
}

void TestX11HotKeys::modifierTable_data() {
    QTest::addColumn<quint32>("modifiers");
    QTest::addColumn<int>("x11Mask");

    QTest::newRow("control+command is Control+Super") << controlCommand << int(controlSuper);
    QTest::newRow("option is Alt (Mod1)") << GlobalHotKeys::optionKey << int(XCB_MOD_MASK_1);
    QTest::newRow("shift") << GlobalHotKeys::shiftKey << int(XCB_MOD_MASK_SHIFT);
    QTest::newRow("none") << 0u << 0;
    QTest::newRow("a bit X has no modifier for") << (controlCommand | 0x80u) << -1;
}

void TestX11HotKeys::modifierTable() {
    QFETCH(quint32, modifiers);
    QFETCH(int, x11Mask);
    const std::optional<quint16> mask = X11HotKeys::modifierMaskFor(modifiers);
    // -1 stands for "no mask" and must differ from 0, the valid mask of a chord without modifiers.
    // Control (0x04) and Super (0x40) give 0x44; adding the unknown bit 0x80 voids the whole
    // result, not just that bit.
    QCOMPARE(mask ? int(*mask) : -1, x11Mask);
}

// The digits do not follow a formula: 18 to 21 less 17 give 1 to 4, but 23 less 17 would give 6
// where 5 is expected.
void TestX11HotKeys::keyCodeTable_data() {
    QTest::addColumn<quint32>("keyCode");
    QTest::addColumn<int>("keysym");

    QTest::newRow("9 is V") << 9u << int(XK_v);
    QTest::newRow("18 is 1") << 18u << int(XK_1);
    QTest::newRow("19 is 2") << 19u << int(XK_2);
    QTest::newRow("20 is 3") << 20u << int(XK_3);
    QTest::newRow("21 is 4") << 21u << int(XK_4);
    QTest::newRow("23 is 5, past the 6 at 22") << 23u << int(XK_5);
    QTest::newRow("22 is not used") << 22u << -1;
}

void TestX11HotKeys::keyCodeTable() {
    QFETCH(quint32, keyCode);
    QFETCH(int, keysym);
    const std::optional<xcb_keysym_t> found = X11HotKeys::keysymForKeyCode(keyCode);
    QCOMPARE(found ? int(*found) : -1, keysym);
}

void TestX11HotKeys::controlSuperVReachesTheRegisteredAction() {
    X11HotKeys hotKeys(connection, root);
    HotKeyCenter center(hotKeys);
    int panelToggles = 0;
    int slotFires = 0;
    center.registerHotKey(9, controlCommand, 1, [&panelToggles] { ++panelToggles; });
    center.registerHotKey(18, controlCommand, 10, [&slotFires] { ++slotFires; });
    QCOMPARE(center.registrations().size(), 2);

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+super+v")});
    QTRY_COMPARE(panelToggles, 1);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+super+1")});
    QTRY_COMPARE(slotFires, 1);
    // The second chord must not have fired the first action as well.
    QCOMPARE(panelToggles, 1);
}

void TestX11HotKeys::grabSurvivesLockModifiers_data() {
    QTest::addColumn<QStringList>("lockKeys");
    QTest::addColumn<int>("lockMask");

    QTest::newRow("CapsLock") << QStringList{QStringLiteral("Caps_Lock")} << int(XCB_MOD_MASK_LOCK);
    QTest::newRow("NumLock") << QStringList{QStringLiteral("Num_Lock")} << int(XCB_MOD_MASK_2);
    QTest::newRow("both") << QStringList{QStringLiteral("Caps_Lock"), QStringLiteral("Num_Lock")}
                          << int(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
}

// A grab matches the modifier state exactly. Control+Super is 0x44, but arrives as 0x46 with
// CapsLock, 0x54 with NumLock and 0x56 with both, so one call to grab has to cover all of these.
void TestX11HotKeys::grabSurvivesLockModifiers() {
    QFETCH(QStringList, lockKeys);
    QFETCH(int, lockMask);

    X11HotKeys hotKeys(connection, root);
    QSignalSpy presses(&hotKeys, &GlobalHotKeys::pressed);
    QVERIFY(hotKeys.grab(9, controlCommand, 1));

    for (const QString &key : lockKeys)
        xdotool({QStringLiteral("key"), key});
    // Lock keys toggle, so a second press turns them off. The guard also runs when a check below
    // returns early; otherwise the lock would stay on for later tests.
    const auto unlock = qScopeGuard([&lockKeys] {
        for (const QString &key : lockKeys)
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
    });
    // Without this check the test could pass with the lock never switched on.
    QCOMPARE(currentModifiers(connection, root) & lockMask, lockMask);

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+super+v")});
    QTRY_COMPARE(presses.size(), 1);
    QCOMPARE(presses.first().first().toUInt(), 1u);
}

void TestX11HotKeys::grabHeldByAnotherClientIsRefusedSilently() {
    OtherClient other;
    QVERIFY(other.grab(XK_1, controlSuper));

    X11HotKeys hotKeys(connection, root);
    QSignalSpy presses(&hotKeys, &GlobalHotKeys::pressed);
    loggedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    const bool accepted = hotKeys.grab(18, controlCommand, 10);
    // An error from a grab may arrive only after the call has returned, so the handler stays
    // installed until the server has answered and Qt has handled the result.
    syncWithServer(connection);
    // Restored before the checks, because a failing check leaves the function at once and would
    // leave the recorder installed.
    qInstallMessageHandler(previous);
    QVERIFY(!accepted);
    QCOMPARE(loggedMessages, QStringList());

    // The other client keeps its key; ours still works. X delivers in order, so once the
    // V press has arrived, a press of 1 would have arrived before it.
    QVERIFY(hotKeys.grab(9, controlCommand, 1));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+super+1")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+super+v")});
    QTRY_COMPARE(presses.size(), 1);
    QCOMPARE(presses.first().first().toUInt(), 1u);
}

void TestX11HotKeys::partlyHeldCombinationIsRefusedWhole() {
    // Another client holds the combination only while CapsLock is on: taking the rest
    // would make the key work in some lock states and not in others.
    OtherClient other;
    QVERIFY(other.grab(XK_2, controlSuper | XCB_MOD_MASK_LOCK));

    X11HotKeys hotKeys(connection, root);
    QSignalSpy presses(&hotKeys, &GlobalHotKeys::pressed);
    // Plain Control+Super+2 (0x44) is free and only the CapsLock form (0x46) is taken, yet the
    // whole grab must be refused.
    QVERIFY(!hotKeys.grab(19, controlCommand, 11));
    QVERIFY(hotKeys.grab(9, controlCommand, 1));

    // CapsLock is off here, so a leftover grab of the plain form would deliver id 11 ahead of the
    // V press and fail the check on the first id.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+super+2")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+super+v")});
    QTRY_COMPARE(presses.size(), 1);
    QCOMPARE(presses.first().first().toUInt(), 1u);
}

void TestX11HotKeys::keyReleasesPassThrough() {
    X11HotKeys hotKeys(connection, root);
    QVERIFY(hotKeys.grab(9, controlCommand, 1));
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, XK_v);
    QVERIFY(codes);
    // Press and release events have the same layout in xcb, so one structure serves for both and
    // only its type changes.
    xcb_key_press_event_t event{};
    event.detail = codes[0];
    event.state = controlSuper;
    event.root = root;
    event.event = root;
    std::free(codes);
    xcb_key_symbols_free(symbols);

    event.response_type = XCB_KEY_RELEASE;
    QVERIFY(!hotKeys.nativeEventFilter("xcb_generic_event_t", &event, nullptr));
    event.response_type = XCB_KEY_PRESS;
    // True keeps the event from Qt. The same key and modifiers are accepted as a press, so the
    // release above was let through for its type alone.
    QVERIFY(hotKeys.nativeEventFilter("xcb_generic_event_t", &event, nullptr));
}

void TestX11HotKeys::grabsFollowAKeyboardMappingChange_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    // Both move V from the key of the US layout's V (which becomes K) to another key.
    QTest::newRow("setxkbmap, another layout")
        << "setxkbmap" << QStringList{"-layout", "us", "-variant", "dvorak"};
    QTest::newRow("xmodmap, two keys swapped")
        << "xmodmap" << QStringList{"-e", "keycode 55 = k K", "-e", "keycode 60 = v V"};
}

void TestX11HotKeys::grabsFollowAKeyboardMappingChange() {
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    // Starts from a known layout; the guard puts it back even if a check fails, since the mapping
    // belongs to the server and outlives the test.
    QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")}), 0);
    const auto restore =
        qScopeGuard([] { QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")}); });
    X11HotKeys hotKeys(connection, root);
    HotKeyCenter center(hotKeys);
    int toggles = 0;
    center.registerHotKey(9, controlCommand, 1, [&toggles] { ++toggles; });
    QCOMPARE(center.registrations().size(), 1);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+super+v")});
    QTRY_COMPARE(toggles, 1);

    QCOMPARE(QProcess::execute(tool, arguments), 0);
    // The wait lets the notice of the new mapping reach the event loop; the sync after it makes
    // sure that requests sent in response have been processed before the next key is typed.
    QTest::qWait(200);
    syncWithServer(connection);
    // xdotool types by the mapping now in force: V is on another key.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+super+v")});
    QTRY_COMPARE(toggles, 2);
    // The key that was V is K now: its chord is not the panel's.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+super+k")});
    // A press that must not come cannot be waited for, so the test allows a fixed time. A grab
    // left on the old key would raise the count to 3.
    QTest::qWait(200);
    QCOMPARE(toggles, 2);
}

QTEST_MAIN(TestX11HotKeys)
#include "tst_x11hotkeys.moc"
