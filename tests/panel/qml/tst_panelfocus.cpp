/*
 * Checks which window gets a paste, with text fields in child processes, a live panel and clicks
 * and keys sent through xdotool. Before each test, editor A is started and then the panel is
 * built; a test puts clips straight into the store, shows the panel, acts on it and polls the
 * field processes for what they received. Input arrives from the X server asynchronously, so
 * results are mostly awaited with QTRY macros rather than read at once. Clipboard, key sender,
 * clock and timers are real; the frontmost application is a fake.
 */
#include "OnScreenPanel.h"
#include "model/PasteboardTypes.h"
#include "platform/Clock.h"
#include "platform/QtScheduler.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11Pasteboard.h"
#include "support/FakeServices.h"
#include "support/TextFieldProcess.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

namespace {
QString runXdotool(const QStringList &arguments) {
    return TextFieldProcess::xdotool(arguments);
}

QString activeWindowName() {
    return TextFieldProcess::activeWindowName();
}
} // namespace

// The one rule of the panel that is easy to miss: clicking it must leave the keyboard
// with the application the user works in, so that an armed clip pastes there. Text
// fields in other processes stand for the applications; the panel is clicked through
// the X server with xdotool, as a user would, and the field the user worked in last
// must receive the paste, wherever the panel was shown.
class TestPanelFocus : public QObject {
    Q_OBJECT

    // The clipboard and the keystrokes of the X server, real time and timers: the paste
    // must land in another process's text field.
    struct X11Platform {
        SystemClock clock;
        QtScheduler scheduler;
        X11Pasteboard pasteboard;
        FakeFrontmostApplication frontmost;
        X11KeySender keySender;
    };

    // The services are the base class, so they exist before the panel that is built on *this and
    // outlive it. The references must stay below onScreen: members are initialised in the order
    // they are declared.
    struct LivePanel : ServicesOver<X11Platform> {
        OnScreenPanel onScreen{*this};
        FloatingPanel &window = onScreen.assembly.window();
        PanelController &controller = onScreen.assembly.controller();
        PanelRootView &view = onScreen.assembly.view();
        PanelScene &scene = onScreen.assembly.scene();

        QQuickItem *find(const QString &name) const { return onScreen.find(name); }

        // Matches clipId as a case-sensitive string, so clipId must be in the form idText gives.
        // Returns null when no visible row shows the clip; callers verify the row before taking
        // its centre.
        QQuickItem *rowShowing(const QString &clipId) const {
            for (QQuickItem *row :
                 QuickItems::findAll(scene.rootItem(), QStringLiteral("historyRow")))
                if (row->isVisible() && row->property("clipId").toString() == clipId)
                    return row;
            return nullptr;
        }

        static QPoint screenCentreOf(const QQuickItem *item) {
            return QuickItems::screenCentreOf(item);
        }
    };

    std::unique_ptr<TextFieldProcess> editorA;
    std::unique_ptr<TextFieldProcess> editorB;
    std::unique_ptr<LivePanel> panel;

    // Toggles, so it shows the panel only when it is hidden: call it once in a test.
    void showPanel() {
        panel->controller.toggle();
        QVERIFY(QTest::qWaitForWindowExposed(&panel->window));
        QTest::qWait(300);
    }

    // Clicks into the search field (the panel takes the keyboard) and types `text`.
    void searchFor(const QString &text) {
        clickAt(panel->screenCentreOf(panel->find(QStringLiteral("searchField"))), false);
        QTRY_VERIFY_WITH_TIMEOUT(panel->window.isActive(), 5000);
        // xdotool types into whichever window has the X focus, so the X server's view is awaited
        // as well as Qt's. Typing too early would put the text into editor A.
        QTRY_VERIFY(activeWindowName() != QStringLiteral("editor A"));
        runXdotool({QStringLiteral("type"), text});
        // xdotool may finish before Qt has handled the keys; the selection is only worth reading
        // once the whole text is in.
        QTRY_COMPARE(panel->view.search().text(), text);
    }

    // Skips entries that carry no data and returns an empty string when there is no plain text, so
    // a caller can poll it until the paste text appears.
    QString plainTextOnTheClipboard() const {
        for (const PasteboardItem &item : panel->pasteboard.items()) {
            for (const PasteboardItem::Entry &entry : item.entries) {
                if (entry.type == PasteboardTypes::plainText && entry.data)
                    return QString::fromUtf8(*entry.data);
            }
        }
        return {};
    }

    // Goes past the clipboard and its monitor. The clip is read back from the head of the list,
    // which relies on the store putting a new clip first.
    ClipboardItem addText(const QString &text) {
        panel->store.add(
            ClipboardItem::make({Representation{0, PasteboardTypes::plainText, text.toUtf8()}},
                                panel->clock.now(), QStringLiteral("Editor")));
        return panel->store.items().first();
    }

    static QString idText(const ClipboardItem &item) {
        return item.id.toString(QUuid::WithoutBraces).toUpper();
    }

    // Takes screen coordinates. With control, the one command reads: mousemove x y sleep 0.2
    // keydown ctrl click 1 keyup ctrl. A single xdotool run keeps these in order, and without the
    // keyup Ctrl would stay pressed on the X server for whatever follows.
    void clickAt(const QPoint &point, bool control) {
        QStringList steps{QStringLiteral("mousemove"), QString::number(point.x()),
                          QString::number(point.y()), QStringLiteral("sleep"),
                          QStringLiteral("0.2")};
        if (control)
            steps << QStringLiteral("keydown") << QStringLiteral("ctrl");
        steps << QStringLiteral("click") << QStringLiteral("1");
        if (control)
            steps << QStringLiteral("keyup") << QStringLiteral("ctrl");
        runXdotool(steps);
    }

private Q_SLOTS:
    // The graphics API has to be chosen before the first QQuickWindow is created, hence here and
    // not in init().
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void init() {
        editorA = std::make_unique<TextFieldProcess>();
        editorB = std::make_unique<TextFieldProcess>();
        // A window manager makes the field the active window (the test needs one).
        QVERIFY(editorA->start(QStringLiteral("editor A"), 500));
        panel = std::make_unique<LivePanel>();
        QVERIFY(panel->keySender.isTrusted());
    }

    void cleanup() {
        // The panel goes before the editors, so it is never alive while they are torn down here.
        panel.reset();
        editorA.reset();
        editorB.reset();
    }

    void controlClickOnRowPastesIntoTheFocusedField() {
        const ClipboardItem clip = addText(QStringLiteral("pasted from the panel"));
        // Puts another clip on top, so that pasting simply the latest one would not pass.
        addText(QStringLiteral("a newer clip"));
        showPanel();
        QCOMPARE(activeWindowName(), QStringLiteral("editor A"));

        QQuickItem *row = panel->rowShowing(idText(clip));
        QVERIFY(row);
        clickAt(panel->screenCentreOf(row), true);
        QTRY_VERIFY_WITH_TIMEOUT(editorA->received(QStringLiteral("pasted from the panel")), 5000);
        QCOMPARE(activeWindowName(), QStringLiteral("editor A"));
        QVERIFY(!panel->window.isActive());
    }

    void pasteGoesToTheEditorTheUserMovedToWhileThePanelStayedOpen() {
        const ClipboardItem clip = addText(QStringLiteral("for editor B"));
        addText(QStringLiteral("a newer clip"));
        showPanel();
        // Editor A was active when the panel appeared. Focus then goes to B, back to A and to B
        // again, so a target remembered from the showing, or from any switch but the last, would
        // be the wrong one.
        QVERIFY(editorB->start(QStringLiteral("editor B"), 300));
        QVERIFY(editorA->activate());
        QVERIFY(editorB->activate());

        QQuickItem *row = panel->rowShowing(idText(clip));
        QVERIFY(row);
        clickAt(panel->screenCentreOf(row), true);
        QTRY_VERIFY_WITH_TIMEOUT(editorB->received(QStringLiteral("for editor B")), 5000);
        QCOMPARE(activeWindowName(), QStringLiteral("editor B"));
        QVERIFY(!editorA->receivedAnything());
    }

    void headerButtonAndTileLeaveTheFocusAlone() {
        addText(QStringLiteral("latest"));
        showPanel();
        clickAt(panel->screenCentreOf(panel->find(QStringLiteral("hotSlotTile0"))), false);
        QTRY_VERIFY(panel->store.slots().at(0).has_value());
        clickAt(panel->screenCentreOf(panel->find(QStringLiteral("pauseButton"))), false);
        QTRY_VERIFY(panel->monitor.isPaused());
        // Gives a late focus change time to happen before the check.
        QTest::qWait(200);
        QCOMPARE(activeWindowName(), QStringLiteral("editor A"));
    }

    void searchFieldTakesTheFocusAndArmingGivesItBack() {
        const ClipboardItem clip = addText(QStringLiteral("found by searching"));
        addText(QStringLiteral("something else"));
        showPanel();
        searchFor(QStringLiteral("searching"));
        // Only this clip contains the typed word, so the search must have selected it although the
        // other clip is newer.
        QCOMPARE(panel->view.search().selectedIDText(), idText(clip));
        runXdotool({QStringLiteral("key"), QStringLiteral("ctrl+Return")});
        QTRY_VERIFY_WITH_TIMEOUT(editorA->received(QStringLiteral("found by searching")), 5000);
        QCOMPARE(activeWindowName(), QStringLiteral("editor A"));
    }

    void closedEditorGetsNoKeystrokeAndTheClipWaitsForAManualPaste() {
        const ClipboardItem clip = addText(QStringLiteral("nowhere to go"));
        addText(QStringLiteral("something else"));
        showPanel();
        searchFor(QStringLiteral("nowhere"));
        QCOMPARE(panel->view.search().selectedIDText(), idText(clip));
        editorA->close();
        // The key sender has to notice the closed window before the clip is armed, or it could
        // still count on a target.
        QTRY_VERIFY(!panel->keySender.hasPasteTarget());

        runXdotool({QStringLiteral("key"), QStringLiteral("ctrl+Return")});
        QTRY_COMPARE(panel->view.toast().message(),
                     std::optional<QString>(QStringLiteral("Copied — press Ctrl+V")));
        QTRY_COMPARE(plainTextOnTheClipboard(), QStringLiteral("nowhere to go"));
        // The message is compared again after a pause, so one that is replaced shortly afterwards
        // fails the test.
        QTest::qWait(300);
        QCOMPARE(panel->view.toast().message(),
                 std::optional<QString>(QStringLiteral("Copied — press Ctrl+V")));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestPanelFocus)
#include "tst_panelfocus.moc"
