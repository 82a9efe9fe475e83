#include "model/PasteboardTypes.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11Pasteboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

xcb_connection_t *connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Presses or releases a key as the user's keyboard would.
void fakeUserKey(uint8_t type, xcb_keysym_t keysym) {
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection());
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
    xcb_test_fake_input(connection(), type, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection());
    std::free(codes);
    xcb_key_symbols_free(symbols);
}

bool hasFocus(QLineEdit &field) {
    return field.window()->isActiveWindow() && field.hasFocus();
}

} // namespace

class TestX11KeySender : public QObject {
    Q_OBJECT
private:
    X11Pasteboard *m_pasteboard = nullptr;
    QLineEdit *m_target = nullptr;
    QLineEdit *m_other = nullptr;

    void focus(QLineEdit &field) {
        field.window()->show();
        field.window()->activateWindow();
        field.setFocus();
        QTRY_VERIFY(hasFocus(field));
    }

private Q_SLOTS:
    void init() {
        m_pasteboard = new X11Pasteboard(this);
        m_pasteboard->writeItems(
            {PasteboardItem{{{QString(PasteboardTypes::plainText), "pasted by Stashwell"},
                             {QString(PasteboardTypes::internalMarker), QByteArray()}}}});
        m_target = new QLineEdit;
        m_target->setWindowTitle(QStringLiteral("target"));
        m_other = new QLineEdit;
        m_other->setWindowTitle(QStringLiteral("other"));
        m_other->move(400, 300);
    }

    void cleanup() {
        delete m_target;
        delete m_other;
        delete m_pasteboard;
    }

    void isTrustedWhereTheServerOffersXTest() {
        X11KeySender sender;
        QVERIFY(sender.isTrusted());
    }

    void pasteLandsInTheRememberedWindowEvenWhenAnotherOneTookTheFocus() {
        X11KeySender sender;
        QSignalSpy sent(&sender, &X11KeySender::pasteSent);
        focus(*m_target);
        sender.rememberFocusedWindow();
        focus(*m_other);

        sender.sendPaste();

        QTRY_COMPARE(m_target->text(), QStringLiteral("pasted by Stashwell"));
        QCOMPARE(m_other->text(), QString());
        QCOMPARE(sent.count(), 1);
    }

    void waitsUntilTheHotKeysModifiersAreReleased() {
        X11KeySender sender;
        QSignalSpy sent(&sender, &X11KeySender::pasteSent);
        focus(*m_target);
        sender.rememberFocusedWindow();
        fakeUserKey(XCB_KEY_PRESS, XK_Super_L);
        fakeUserKey(XCB_KEY_PRESS, XK_Control_L);

        sender.sendPaste();
        QTest::qWait(300);
        QCOMPARE(sent.count(), 0);
        QCOMPARE(m_target->text(), QString());

        fakeUserKey(XCB_KEY_RELEASE, XK_Control_L);
        fakeUserKey(XCB_KEY_RELEASE, XK_Super_L);
        QTRY_COMPARE(sent.count(), 1);
        QTRY_COMPARE(m_target->text(), QStringLiteral("pasted by Stashwell"));
    }

    void modifierHeldTooLongIsReleasedBeforeTheChord() {
        X11KeySender sender;
        QSignalSpy sent(&sender, &X11KeySender::pasteSent);
        focus(*m_target);
        sender.rememberFocusedWindow();
        fakeUserKey(XCB_KEY_PRESS, XK_Super_L);

        sender.sendPaste();

        QTRY_COMPARE(sent.count(), 1);
        QTRY_COMPARE(m_target->text(), QStringLiteral("pasted by Stashwell"));
    }

    void trustRequestAsksTheProgramToExplain() {
        X11KeySender sender;
        QSignalSpy requested(&sender, &X11KeySender::trustRequested);
        sender.requestTrust();
        QCOMPARE(requested.count(), 1);
        // The backend shows nothing itself: the explanation is the program's dialog.
        QTest::qWait(100);
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible() || widget == m_target,
                     qPrintable(widget->metaObject()->className()));
    }
};

QTEST_MAIN(TestX11KeySender)
#include "tst_x11keysender.moc"
