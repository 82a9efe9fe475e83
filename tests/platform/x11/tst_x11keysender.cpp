#include "model/PasteboardTypes.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11PrimarySelection.h"
#include "support/ClipboardClients.h"
#include "support/TerminalProcess.h"
#include "support/TextFieldProcess.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <X11/keysym.h>
#include <memory>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

Q_DECLARE_METATYPE(PasteChord)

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

void pressUserKey(xcb_keysym_t keysym) {
    fakeUserKey(XCB_KEY_PRESS, keysym);
    fakeUserKey(XCB_KEY_RELEASE, keysym);
}

bool hasFocus(QLineEdit &field) {
    return field.window()->isActiveWindow() && field.hasFocus();
}

const QString pasted = QStringLiteral("pasted by Stashwell");

} // namespace

// The applications the user works in are text fields and terminals in processes of their
// own; the program's own window is a field in this one.
class TestX11KeySender : public QObject {
    Q_OBJECT
private:
    X11Pasteboard *m_pasteboard = nullptr;
    QLineEdit *m_own = nullptr;
    std::unique_ptr<TextFieldProcess> m_editorA;
    std::unique_ptr<TextFieldProcess> m_editorB;

    void arm(const QString &text) {
        m_pasteboard->writeItems(
            {PasteboardItem{{{QString(PasteboardTypes::plainText), text.toUtf8()},
                             {QString(PasteboardTypes::internalMarker), QByteArray()}}}});
    }

    xcb_window_t ownWindow() const { return xcb_window_t(m_own->window()->winId()); }

    void focusOwnWindow() {
        m_own->window()->show();
        m_own->window()->activateWindow();
        m_own->setFocus();
        QTRY_VERIFY(hasFocus(*m_own));
    }

    // A sender that offers the clipboard's text as PRIMARY where a terminal needs it.
    std::unique_ptr<X11KeySender> makeSender() const {
        return std::make_unique<X11KeySender>([this] {
            const std::optional<QString> text = m_pasteboard->plainText();
            return text && X11PrimarySelection::offer(*text);
        });
    }

private Q_SLOTS:
    void init() {
        m_pasteboard = new X11Pasteboard(this);
        arm(pasted);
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
        const auto sender = makeSender();
        QSignalSpy sent(sender.get(), &X11KeySender::pasteSent);
        QVERIFY(m_editorB->start(QStringLiteral("editor B"), 500));
        QVERIFY(sender->hasPasteTarget());
        QCOMPARE(sender->chordFor(sender->pasteTarget()), PasteChord::ControlV);

        std::optional<bool> typed;
        sender->sendPaste([&typed](bool result) { typed = result; });

        QTRY_VERIFY(m_editorB->received(pasted));
        QCOMPARE(typed, std::optional(true));
        QCOMPARE(sent.count(), 1);
        QVERIFY(!m_editorA->receivedAnything());
    }

    void ownWindowsLeaveTheTargetWhereTheUserWorked() {
        X11KeySender sender;
        QSignalSpy sent(&sender, &X11KeySender::pasteSent);
        QVERIFY(m_editorB->start(QStringLiteral("editor B"), 500));
        QVERIFY(m_editorA->activate());
        // The user works in A for a moment: the sender follows the window manager's
        // notices, and then the program's own window becomes active.
        QTRY_COMPARE(sender.trackedTarget(), xcb_window_t(m_editorA->windowId()));
        focusOwnWindow();
        QTRY_COMPARE(sender.activeWindowSeen(), ownWindow());
        QCOMPARE(sender.trackedTarget(), xcb_window_t(m_editorA->windowId()));

        sender.sendPaste({});

        QTRY_VERIFY(m_editorA->received(pasted));
        QCOMPARE(TextFieldProcess::activeWindowName(), QStringLiteral("editor A"));
        QCOMPARE(m_own->text(), QString());
        QVERIFY(!m_editorB->receivedAnything());
        QCOMPARE(sent.count(), 1);
    }

    void closedTargetGetsNoKeystrokeAndNothingElseDoes() {
        X11KeySender sender;
        QSignalSpy sent(&sender, &X11KeySender::pasteSent);
        QTRY_COMPARE(sender.trackedTarget(), xcb_window_t(m_editorA->windowId()));
        focusOwnWindow();
        QTRY_COMPARE(sender.activeWindowSeen(), ownWindow());
        QVERIFY(sender.hasPasteTarget());
        m_editorA->close();
        QTRY_VERIFY(!sender.hasPasteTarget());

        std::optional<bool> typed;
        sender.sendPaste([&typed](bool result) { typed = result; });

        // Answered at once: nothing is left waiting to type later.
        QCOMPARE(typed, std::optional(false));
        QCOMPARE(sent.count(), 0);
        QCOMPARE(m_own->text(), QString());
    }

    void waitsUntilTheHotKeysModifiersAreReleased() {
        X11KeySender sender;
        QSignalSpy sent(&sender, &X11KeySender::pasteSent);
        fakeUserKey(XCB_KEY_PRESS, XK_Super_L);
        fakeUserKey(XCB_KEY_PRESS, XK_Control_L);

        std::optional<bool> typed;
        sender.sendPaste([&typed](bool result) { typed = result; });
        // Nothing to wait for but time: the sender looks at the keyboard every 10 ms and
        // must still be waiting after many looks.
        QTest::qWait(300);
        QCOMPARE(sent.count(), 0);
        QCOMPARE(typed, std::nullopt);
        QVERIFY(!m_editorA->receivedAnything());

        fakeUserKey(XCB_KEY_RELEASE, XK_Control_L);
        fakeUserKey(XCB_KEY_RELEASE, XK_Super_L);
        QTRY_COMPARE(sent.count(), 1);
        QCOMPARE(typed, std::optional(true));
        QTRY_VERIFY(m_editorA->received(pasted));
    }

    void modifierHeldTooLongIsReleasedBeforeTheChord() {
        X11KeySender sender;
        QSignalSpy sent(&sender, &X11KeySender::pasteSent);
        fakeUserKey(XCB_KEY_PRESS, XK_Super_L);

        sender.sendPaste({});

        QTRY_COMPARE(sent.count(), 1);
        QTRY_VERIFY(m_editorA->received(pasted));
    }

    void terminalGetsItsOwnPasteChord_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<PasteChord>("chord");
        const QString title = QStringLiteral("terminal");
        QTest::newRow("VTE: Xfce Terminal, Control+Shift+V")
            << QStringLiteral("xfce4-terminal")
            << QStringList{"--disable-server", "--title", title, "-x"} << PasteChord::ControlShiftV;
        QTest::newRow("xterm, Shift+Insert from PRIMARY")
            << QStringLiteral("xterm") << QStringList{"-T", title, "-e"} << PasteChord::ShiftInsert;
    }

    // Control+V in bash is quoted-insert: the clip would not arrive, and the user's next
    // Return would be inserted as ^M instead of running the line.
    void terminalGetsItsOwnPasteChord() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(PasteChord, chord);
        TerminalProcess terminal;
        if (!terminal.start(program, arguments, QStringLiteral("terminal"))) {
            const QByteArray why = program.toUtf8() + " did not start on this display";
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(why.constData());
            QSKIP(why.constData());
        }
        // What the user selected last elsewhere is PRIMARY: xterm must paste the clip.
        ClipboardOwner selection;
        selection.startXclip(QStringLiteral("UTF8_STRING"), "echo selected elsewhere",
                             QStringLiteral("primary"));
        const QString out = terminal.filePath(QStringLiteral("out"));
        const QString command = QStringLiteral("echo 'from the clip' >'%1'").arg(out);
        arm(command);
        const auto sender = makeSender();
        QCOMPARE(sender->chordFor(sender->pasteTarget()), chord);

        std::optional<bool> typed;
        sender->sendPaste([&typed](bool result) { typed = result; });
        QTRY_COMPARE(typed, std::optional(true));
        // The clip is on the line, and the user's next keys are keys again: Control+T
        // reports the line, Return runs it.
        QVERIFY(terminal.waitForLine(command));
        pressUserKey(XK_Return);

        QVERIFY(terminal.waitForPrompts(2));
        QCOMPARE(TerminalProcess::contents(out), QByteArray("from the clip\n"));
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
