#include "model/PasteboardTypes.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11Pasteboard.h"
#include "support/TextFieldProcess.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <X11/keysym.h>
#include <memory>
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

const QString pasted = QStringLiteral("pasted by Stashwell");

} // namespace

// The applications the user works in are text fields in processes of their own; the
// program's own window is a field in this one.
class TestX11KeySender : public QObject {
    Q_OBJECT
private:
    X11Pasteboard *m_pasteboard = nullptr;
    QLineEdit *m_own = nullptr;
    std::unique_ptr<TextFieldProcess> m_editorA;
    std::unique_ptr<TextFieldProcess> m_editorB;

    void focusOwnWindow() {
        m_own->window()->show();
        m_own->window()->activateWindow();
        m_own->setFocus();
        QTRY_VERIFY(hasFocus(*m_own));
    }

private Q_SLOTS:
    void init() {
        m_pasteboard = new X11Pasteboard(this);
        m_pasteboard->writeItems(
            {PasteboardItem{{{QString(PasteboardTypes::plainText), pasted.toUtf8()},
                             {QString(PasteboardTypes::internalMarker), QByteArray()}}}});
        m_own = new QLineEdit;
        m_own->setWindowTitle(QStringLiteral("own window"));
        m_own->move(500, 100);
        m_editorA = std::make_unique<TextFieldProcess>();
        m_editorB = std::make_unique<TextFieldProcess>();
        QVERIFY(m_editorA->start(QStringLiteral("editor A"), 300));
    }

    void cleanup() {
        m_editorA.reset();
        m_editorB.reset();
        delete m_own;
        delete m_pasteboard;
    }

    void isTrustedWhereTheServerOffersXTest() {
        X11KeySender sender;
        QVERIFY(sender.isTrusted());
    }

    void pasteFollowsTheUserToTheWindowActiveLast() {
        X11KeySender sender;
        QSignalSpy sent(&sender, &X11KeySender::pasteSent);
        QVERIFY(m_editorB->start(QStringLiteral("editor B"), 500));
        QVERIFY(sender.hasPasteTarget());

        sender.sendPaste();

        QTRY_VERIFY(m_editorB->received(pasted));
        QCOMPARE(sent.count(), 1);
        QVERIFY(!m_editorA->receivedAnything());
    }

    void ownWindowsLeaveTheTargetWhereTheUserWorked() {
        X11KeySender sender;
        QSignalSpy sent(&sender, &X11KeySender::pasteSent);
        QVERIFY(m_editorB->start(QStringLiteral("editor B"), 500));
        QVERIFY(m_editorA->activate());
        // The user works in A for a moment: the sender reads the active window when it
        // hears of a change, so a switch it never saw in between cannot be its target.
        QTest::qWait(200);
        focusOwnWindow();
        QTest::qWait(200);

        sender.sendPaste();

        QTRY_VERIFY(m_editorA->received(pasted));
        QCOMPARE(TextFieldProcess::activeWindowName(), QStringLiteral("editor A"));
        QCOMPARE(m_own->text(), QString());
        QVERIFY(!m_editorB->receivedAnything());
        QCOMPARE(sent.count(), 1);
    }

    void closedTargetGetsNoKeystrokeAndNothingElseDoes() {
        X11KeySender sender;
        QSignalSpy sent(&sender, &X11KeySender::pasteSent);
        focusOwnWindow();
        QTest::qWait(200);
        QVERIFY(sender.hasPasteTarget());
        m_editorA->close();
        QTRY_VERIFY(!sender.hasPasteTarget());

        sender.sendPaste();

        QTest::qWait(300);
        QCOMPARE(sent.count(), 0);
        QCOMPARE(m_own->text(), QString());
    }

    void waitsUntilTheHotKeysModifiersAreReleased() {
        X11KeySender sender;
        QSignalSpy sent(&sender, &X11KeySender::pasteSent);
        fakeUserKey(XCB_KEY_PRESS, XK_Super_L);
        fakeUserKey(XCB_KEY_PRESS, XK_Control_L);

        sender.sendPaste();
        QTest::qWait(300);
        QCOMPARE(sent.count(), 0);
        QVERIFY(!m_editorA->receivedAnything());

        fakeUserKey(XCB_KEY_RELEASE, XK_Control_L);
        fakeUserKey(XCB_KEY_RELEASE, XK_Super_L);
        QTRY_COMPARE(sent.count(), 1);
        QTRY_VERIFY(m_editorA->received(pasted));
    }

    void modifierHeldTooLongIsReleasedBeforeTheChord() {
        X11KeySender sender;
        QSignalSpy sent(&sender, &X11KeySender::pasteSent);
        fakeUserKey(XCB_KEY_PRESS, XK_Super_L);

        sender.sendPaste();

        QTRY_COMPARE(sent.count(), 1);
        QTRY_VERIFY(m_editorA->received(pasted));
    }

    void trustRequestAsksTheProgramToExplain() {
        X11KeySender sender;
        QSignalSpy requested(&sender, &X11KeySender::trustRequested);
        sender.requestTrust();
        QCOMPARE(requested.count(), 1);
        // The backend shows nothing itself: the explanation is the program's dialog.
        QTest::qWait(100);
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible() || widget == m_own,
                     qPrintable(widget->metaObject()->className()));
    }
};

QTEST_MAIN(TestX11KeySender)
#include "tst_x11keysender.moc"
