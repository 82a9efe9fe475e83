#include "XClients.h"
#include "app/AppDelegate.h"
#include "app/HotKeyCenter.h"
#include "app/HotKeyRoads.h"
#include "app/LaunchAtLogin.h"
#include "app/PlatformBackends.h"
#include "app/ProgramServices.h"
#include "app/StatusBarController.h"
#include "app/StatusMenu.h"
#include "capture/ClipboardMonitor.h"
#include "model/PasteboardTypes.h"
#include "panel/qml/FloatingPanel.h"
#include "platform/NotificationCenter.h"
#include "platform/x11/X11Pasteboard.h"
#include "store/HistoryStore.h"
#include "support/ClipboardClients.h"
#include "support/EventLoopWatch.h"
#include "support/QuickItems.h"
#include "support/TextFieldProcess.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Whether `window` sits inside a window of the tray host (WM_CLASS class "trayer"):
// a tray icon that was really embedded, not merely created.
bool isInsideTrayHost(xcb_window_t window) {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    bool inside = false;
    // Climbs from the icon's window through its parents, since embedding makes it a descendant of
    // the host's window. The walk ends at a match, at a top-level window or when the connection
    // fails.
    while (!inside && window != XCB_NONE && !xcb_connection_has_error(connection)) {
        xcb_get_property_reply_t *wmClass = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
            nullptr);
        if (wmClass) {
            const QByteArray value(static_cast<const char *>(xcb_get_property_value(wmClass)),
                                   xcb_get_property_value_length(wmClass));
            // WM_CLASS holds two NUL-terminated strings, instance and class: "panel\0trayer\0"
            // splits into "panel", "trayer" and an empty piece, so a match in either string
            // counts.
            inside = value.split('\0').contains("trayer");
            free(wmClass);
        }
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        // A window whose parent is the root is top-level and has nothing left to climb to. A null
        // reply, as for a window destroyed meanwhile, ends the walk the same way.
        window = tree && tree->parent != tree->root ? tree->parent : XCB_NONE;
        free(tree);
    }
    xcb_disconnect(connection);
    return inside;
}

QList<xcb_window_t> visibleWindowsOfThisProcess() {
    QList<xcb_window_t> windows;
    const QString found = runTool(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--pid"), QString::number(getpid())});
    // The tool prints one decimal window id per line; skipping empty parts makes no output an
    // empty list instead of a window 0.
    for (const QString &id : found.split(u'\n', Qt::SkipEmptyParts))
        windows << xcb_window_t(id.toULong());
    return windows;
}

// Clicks the button titled `answer` of the modal alert once it is on screen.
void answerAlertWith(const QString &answer) {
    // The answer has to come from a timer because the code that opens the alert does not return
    // until it is closed. Call this before triggering the action; the timer then fires inside the
    // alert's own event loop.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!alert)
            return;
        for (QAbstractButton *button : alert->buttons()) {
            if (button->text() == answer)
                button->click();
        }
        // The timer is the sender of the signal being handled, so it is deleted later, not here.
        // Until then no second round can click anything, as the modal widget is looked up only
        // every 50 ms.
        poll->deleteLater();
    });
    poll->start(50);
}

QStringList titlesOf(const QMenu *menu) {
    QStringList titles;
    for (const QAction *action : menu->actions())
        if (action->isVisible())
            titles << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return titles;
}

QAction *actionTitled(const QMenu *menu, const QString &title) {
    for (QAction *action : menu->actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

ClipboardItem textClip(const QString &text, double copiedAt) {
    return ClipboardItem::make({Representation{0, PasteboardTypes::plainText, text.toUtf8()}},
                               copiedAt, QStringLiteral("Editor"));
}

} // namespace

// The application delegate in this process on the real X11 backends, as the program
// entry builds it: the hot keys are pressed through the X server, the tray menu is
// opened and its actions triggered, and the toasts are read where they are posted.
class TestAppDelegateX11 : public QObject {
    Q_OBJECT

    // What differs from the program: its files go to a temporary folder.
    struct Live {
        explicit Live(const PlatformBackends &platform)
            : platform(platform)
            , delegate(withTrayAnswer(services)) {}

        // The desktop's answer whether a tray host is there, unless the test gives its own.
        ProgramServices &withTrayAnswer(ProgramServices &bundle) {
            bundle.trayAvailable = [this, asked = bundle.trayAvailable] {
                return trayAnswer.value_or(asked());
            };
            return bundle;
        }

        const PlatformBackends &platform;
        std::optional<bool> trayAnswer;
        QTemporaryDir folder;
        ProgramServices services{
            platform,
            HotKeyCenter::shared(),
            std::make_unique<QSettings>(folder.filePath(QStringLiteral("settings.ini")),
                                        QSettings::IniFormat),
            LaunchAtLogin{folder.filePath(QStringLiteral("autostart")), QStringLiteral("stashwell"),
                          QCoreApplication::applicationFilePath(), [] { return QString(); }},
            {.finaleCachesRoot = {}, .appDataRoot = folder.filePath(QStringLiteral("data"))}};
        AppDelegate delegate;

        QMenu &menu() const { return *delegate.statusBar()->menu(); }
        // Positions count all entries of the menu's action list, so an entry inserted or removed
        // in the menu shifts the position constants of this class.
        QAction *action(int position) const { return menu().actions().at(position); }

        // Opens the tray menu as a click on the icon does, and closes it again: the
        // titles and check marks are those of that opening.
        void openMenu() const {
            // popup() returns at once, unlike exec(), so the wait below can run the event loop
            // until the menu is up.
            menu().popup(QPoint(200, 200));
            QTRY_VERIFY(menu().isVisible());
            menu().hide();
        }

        bool panelViewableFromOutside() const {
            return windowInfo(QString::number(delegate.panelWindow()->winId())).viewable;
        }

        // Opens the panel's ⋯ menu with a click on its button, as a user does.
        QMenu *openPanelMenu() const {
            QQuickItem *button = QuickItems::findVisible(delegate.panelWindow()->contentItem(),
                                                         QStringLiteral("actionsMenuButton"));
            if (!button)
                return nullptr;
            if (!QTest::qWaitForWindowExposed(delegate.panelWindow()))
                return nullptr;
            // From outside the button, so that the panel sees the pointer come to it.
            const QPoint centre = QuickItems::screenCentreOf(button);
            runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(centre.x() - 40),
                     QString::number(centre.y() + 40), QStringLiteral("mousemove"),
                     QString::number(centre.x()), QString::number(centre.y()),
                     QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"),
                     QStringLiteral("1")});
            QMenu *menu = nullptr;
            const bool opened = QTest::qWaitFor(
                [&] {
                    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                    return menu && menu->isVisible();
                },
                5000);
            return opened ? menu : nullptr;
        }

        QQuickItem *searchField() const {
            return QuickItems::findVisible(delegate.panelWindow()->contentItem(),
                                           QStringLiteral("searchField"));
        }

        // The plain text of the clipboard as the program has read it.
        QString pasteboardText() const {
            // Returns the first plain-text entry whose data is present. An entry still without
            // data is passed over, and the result is empty if none is left, which is why callers
            // poll this until the expected text appears.
            for (const PasteboardItem &item : platform.pasteboard().items()) {
                for (const PasteboardItem::Entry &entry : item.entries) {
                    if (entry.type == PasteboardTypes::plainText && entry.data)
                        return QString::fromUtf8(*entry.data);
                }
            }
            return {};
        }

        QString searchText() const {
            QQuickItem *field = searchField();
            return field ? field->property("text").toString() : QString();
        }

        // Clicks into the search field as a user would; the panel then takes the keyboard.
        bool focusSearchField() const {
            // Finds only a visible field, so a hidden panel or a scene not yet built gives false
            // here instead of a click at a meaningless place.
            QQuickItem *field = searchField();
            if (!field)
                return false;
            const QPoint centre = QuickItems::screenCentreOf(field);
            runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(centre.x()),
                     QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
            // The keyboard goes to the field once the panel is the X server's focused
            // window as well.
            return QTest::qWaitFor(
                [&] { return field->hasActiveFocus() && delegate.panelWindow()->isActive(); },
                5000);
        }
    };

    // Chosen once, as the program chooses them at start: the hot-key center keeps using
    // the hot keys of the first choice.
    std::unique_ptr<PlatformBackends> platform;
    // Declared after the backends it refers to, so that it is destroyed before them even if
    // cleanup did not run.
    std::unique_ptr<Live> live;

    static constexpr int togglePosition = 0, pausePosition = 1, clearPosition = 3,
                         autoPastePosition = 5, loginPosition = 6;

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // An X11 session, whatever session the tests were started from: the program's
        // choice then falls on the X11 backends.
        qunsetenv("WAYLAND_DISPLAY");
        platform = PlatformBackends::choose(QStringLiteral("stashwell"));
        QVERIFY(platform);
        QVERIFY(dynamic_cast<X11Pasteboard *>(&platform->pasteboard()));
        QVERIFY(platform->hotKeyRoads().firesInEveryWindow());
        HotKeyCenter::useSharedBackend(platform->hotKeyRoads());
    }

    void init() {
        live = std::make_unique<Live>(*platform);
        QVERIFY(live->folder.isValid());
        live->delegate.applicationDidFinishLaunching();
        // Waits for the X server's view of the panel and not just Qt's, because the tests that
        // follow toggle it by hot key and count on it being shown.
        QTRY_VERIFY(live->panelViewableFromOutside());
    }

    // Drops the delegate, the services and the folder, while the chosen backends stay for the next
    // test.
    void cleanup() { live.reset(); }

    void trayIconIsEmbeddedInTheTrayHost() {
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        QVERIFY(live->delegate.statusBar()->trayIcon()->isVisible());
        // The lambda is called anew on each poll, so windows that appear or get embedded during
        // the 5 s are found.
        QTRY_VERIFY_WITH_TIMEOUT(
            [] {
                for (xcb_window_t window : visibleWindowsOfThisProcess()) {
                    if (isInsideTrayHost(window))
                        return true;
                }
                return false;
            }(),
            5000);
    }

    // An image larger than one representation may be, offered in no form that fits: no
    // clip, and the toast tells the user, with the image's size.
    void imageTooLargeToKeepIsToldInAToast() {
        QTemporaryDir folder;
        QFile png(folder.filePath(QStringLiteral("large.png")));
        QVERIFY(png.open(QIODevice::WriteOnly));
        QVERIFY(png.write(QByteArray(9 * 1024 * 1024 + 512 * 1024, 'p')) > 0);
        png.close();
        QSignalSpy toasts(&live->services.notifications, &NotificationCenter::toast);

        ClipboardOwner owner;
        QVERIFY(owner.startTool(
            {QStringLiteral("--exact"), QStringLiteral("image/png=@") + png.fileName()}));
        QTRY_COMPARE_WITH_TIMEOUT(toasts.size(), 1, 10000);
        QCOMPARE(toasts.first().first().toString(),
                 QStringLiteral("Image too large to keep — 9.5 MB"));
        QVERIFY(live->delegate.store().items().isEmpty());
        // Its end is a change of the clipboard: over before the next test looks.
        const qint64 owned = live->platform.pasteboard().changeCount();
        owner.end();
        QTRY_COMPARE(live->platform.pasteboard().changeCount(), owned + 1);
    }

    void slotKey_data() {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty") << false << QStringLiteral("Slot 3 is empty");
        // Xvfb offers XTest, so the program is trusted to paste.
        QTest::newRow("filled") << true << QStringLiteral("Slot 3 pasted");
    }

    void slotKey() {
        QFETCH(bool, filled);
        QFETCH(QString, toast);
        const QString text = QStringLiteral("in slot three");
        HistoryStore &store = live->delegate.store();
        if (filled) {
            store.add(textClip(text, live->services.clock.now()));
            // Slots are counted from 0 in the store and from 1 on the keyboard and in the toasts:
            // index 2 is Ctrl+Super+3 and "Slot 3". The clip just added is the first item.
            store.setSlot(2, store.items().first());
        }
        // Read before the key press, as the empty row compares against it to show that the
        // clipboard was left alone.
        const int changeCount = live->platform.pasteboard().changeCount();
        // The spy must exist before the key is pressed, or an early toast would be missed.
        QSignalSpy toasts(&live->services.notifications, &NotificationCenter::toast);

        pressKeys(QStringLiteral("ctrl+super+3"));
        QTRY_COMPARE_WITH_TIMEOUT(toasts.size(), 1, 5000);
        QCOMPARE(toasts.first().first().toString(), toast);
        if (filled) {
            QCOMPARE(readWithXclip({}), std::optional<QByteArray>(text.toUtf8()));
        } else {
            // Something that should not happen cannot be polled for, so a wrong write gets 300 ms
            // to show up before the count is compared.
            QTest::qWait(300);
            QCOMPARE(live->platform.pasteboard().changeCount(), changeCount);
        }
    }

    void slotKeyPastesWhereTheUserWorksNow() {
        TextFieldProcess editorA;
        TextFieldProcess editorB;
        QVERIFY(editorA.start(QStringLiteral("editor A"), 500));
        HistoryStore &store = live->delegate.store();
        store.add(textClip(QStringLiteral("from slot one"), live->services.clock.now()));
        store.setSlot(0, store.items().first());
        // The panel is shown over A, then the user moves on to B.
        pressKeys(QStringLiteral("ctrl+super+v"));
        // The first press hides the panel that init left open; only the second one shows it again,
        // now with editor A as the window in use.
        QTRY_VERIFY(!live->panelViewableFromOutside());
        pressKeys(QStringLiteral("ctrl+super+v"));
        QTRY_VERIFY(live->panelViewableFromOutside());
        QVERIFY(editorB.start(QStringLiteral("editor B"), 300));

        pressKeys(QStringLiteral("ctrl+super+1"));
        // Editor B got the keyboard after the panel was shown, so a paste target remembered from
        // that moment would send the text to A. The check on A follows once B has its text.
        QTRY_VERIFY_WITH_TIMEOUT(editorB.received(QStringLiteral("from slot one")), 5000);
        QVERIFY(!editorA.receivedAnything());
    }

    void heldSlotKeyFiresOnce() {
        HistoryStore &store = live->delegate.store();
        store.add(textClip(QStringLiteral("held"), live->services.clock.now()));
        store.setSlot(1, store.items().first());
        QSignalSpy toasts(&live->services.notifications, &NotificationCenter::toast);
        // Held past the X server's auto-repeat delay (660 ms by default), the key repeats.
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("keydown"), QStringLiteral("ctrl+super+2"), QStringLiteral("sleep"),
                 QStringLiteral("1.5"), QStringLiteral("keyup"), QStringLiteral("ctrl+super+2")});
        // runTool held this thread for the full 1.5 s without an event loop, so whatever was
        // queued for it meanwhile runs in this wait. Repeats would have had about 840 ms of that
        // hold (1500 - 660) to add toasts beyond the first.
        QTest::qWait(300);
        QCOMPARE(toasts.size(), 1);
    }

    void toggleTitleFollowsThePanel() {
        const QString key = QStringLiteral("  (") + StatusMenu::panelKeyText() + u')';
        live->openMenu();
        // Titles are compared after an opening, since a title shows the state at the latest
        // opening and not the present one.
        QCOMPARE(live->action(togglePosition)->text(), QStringLiteral("Hide Stashwell") + key);

        live->action(togglePosition)->trigger();
        QTRY_VERIFY(!live->panelViewableFromOutside());
        live->openMenu();
        QCOMPARE(live->action(togglePosition)->text(), QStringLiteral("Show Stashwell") + key);

        // The hot key shows the panel again; the menu follows.
        pressKeys(QStringLiteral("ctrl+super+v"));
        QTRY_VERIFY(live->panelViewableFromOutside());
        live->openMenu();
        QCOMPARE(live->action(togglePosition)->text(), QStringLiteral("Hide Stashwell") + key);
    }

    void pauseAndTrustAreReadWhenTheMenuOpens() {
        ClipboardMonitor &monitor = *live->delegate.monitor();
        // Set on the monitor, past the menu's own action, so the check mark below can only be
        // right if opening the menu reads the state.
        monitor.setPaused(true); // as the panel's pause button does
        live->openMenu();
        QVERIFY(live->action(pausePosition)->isChecked());
        QCOMPARE(live->action(autoPastePosition)->text(), QStringLiteral("Auto-Paste Enabled"));
        QVERIFY(live->action(autoPastePosition)->isChecked());
        // Choosing it while trusted has nothing to explain.
        live->action(autoPastePosition)->trigger();
        QTest::qWait(300);
        // Looks through all top-level widgets, as an alert need not be the active modal one; a
        // message box that exists but is hidden is accepted.
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<QMessageBox *>(widget) || !widget->isVisible(),
                     qPrintable(widget->windowTitle()));

        // The monitor is paused at this point, so triggering the action resumes it, and the next
        // opening must show it unchecked.
        live->action(pausePosition)->trigger();
        QVERIFY(!monitor.isPaused());
        live->openMenu();
        QVERIFY(!live->action(pausePosition)->isChecked());
    }

    void clearHistoryAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("kept");
        // The expected lists are in store order, newest first: pinning does not lift a clip above
        // newer ones, and only the pinned one survives "Clear".
        QTest::newRow("Cancel") << QStringLiteral("Cancel")
                                << QStringList{QStringLiteral("newest"), QStringLiteral("middle"),
                                               QStringLiteral("pinned")};
        QTest::newRow("Clear") << QStringLiteral("Clear") << QStringList{QStringLiteral("pinned")};
    }

    void clearHistoryAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(QStringList, kept);
        HistoryStore &store = live->delegate.store();
        const double now = live->services.clock.now();
        store.add(textClip(QStringLiteral("pinned"), now - 3));
        // Pinned right after it was added, while it is still the first item; once "middle" is in,
        // first() would mean another clip.
        store.togglePin(store.items().first());
        store.add(textClip(QStringLiteral("middle"), now - 2));
        store.add(textClip(QStringLiteral("newest"), now - 1));
        store.setSlot(0, store.items().first());

        // Comes before the trigger, which returns only after the alert has been answered; that is
        // also why the history can be compared below without waiting.
        answerAlertWith(answer);
        live->action(clearPosition)->trigger();

        QStringList texts;
        for (const ClipboardItem &item : store.items())
            texts << item.plainText().value_or(QString());
        QCOMPARE(texts, kept);
        // Slot 1 was filled with "newest", which "Clear" removes from the history, so a slot has
        // to keep its content independently of the history.
        QVERIFY(store.slots().at(0).has_value());
    }

    // A clipboard owner that stops right after taking the clipboard must not stall the
    // program: Qt's text fields would ask it "can paste?" and wait 5 s each.
    void stoppedClipboardOwnerLeavesThePanelAnswering() {
        EventLoopWatch watch;
        // Compared after the toggles: a higher count shows that the program noticed the new owner,
        // so the timings were taken with a stopped owner in place.
        const qint64 before = live->platform.pasteboard().changeCount();
        ClipboardOwner stopped;
        QVERIFY(stopped.startTool(
            {QStringLiteral("--stop-when-owned"), QStringLiteral("text/plain=never delivered")}));

        qint64 slowestToggleMs = 0;
        // An even number of toggles leaves the panel as it was, shown, which the search-field part
        // below needs.
        for (int toggle = 0; toggle < 10; ++toggle) {
            const bool wasVisible = live->delegate.panelWindow()->isVisible();
            QElapsedTimer answer;
            answer.start();
            pressKeys(QStringLiteral("ctrl+super+v"));
            // The generous 30 s let a slow answer be measured and reported; the real limit of 1000
            // ms is checked at the end.
            QTRY_VERIFY_WITH_TIMEOUT(live->delegate.panelWindow()->isVisible() != wasVisible,
                                     30000);
            slowestToggleMs = std::max(slowestToggleMs, answer.elapsed());
        }
        QVERIFY(live->platform.pasteboard().changeCount() > before);

        QTRY_VERIFY(live->panelViewableFromOutside());
        QVERIFY(live->focusSearchField());
        QElapsedTimer keystroke;
        keystroke.start();
        pressKeys(QStringLiteral("q"));
        QTRY_COMPARE_WITH_TIMEOUT(live->searchText(), QStringLiteral("q"), 30000);
        const qint64 keystrokeMs = keystroke.elapsed();
        // Pasting asks nobody: the content is still being read, so nothing is inserted.
        pressKeys(QStringLiteral("ctrl+v"));
        QTest::qWait(300);
        QCOMPARE(live->searchText(), QStringLiteral("q"));

        // Printed before the checks, so the three figures appear in the log even when one of them
        // fails the test.
        qInfo("slowest of 10 toggles %lld ms, search keystroke %lld ms, longest stall %lld ms",
              slowestToggleMs, keystrokeMs, watch.longestGapMs());
        QVERIFY2(slowestToggleMs < 1000, qPrintable(QString::number(slowestToggleMs)));
        QVERIFY2(keystrokeMs < 1000, qPrintable(QString::number(keystrokeMs)));
        QVERIFY2(watch.longestGapMs() < 1000, qPrintable(QString::number(watch.longestGapMs())));
    }

    void pasteIntoTheSearchFieldTakesTheCurrentCopy() {
        ClipboardOwner first;
        first.startXclip(QStringLiteral("UTF8_STRING"), "first words");
        // A paste inserts what the program has already read, so the key may be pressed only after
        // the copy has arrived there.
        QTRY_COMPARE(live->pasteboardText(), QStringLiteral("first words"));
        QVERIFY(live->focusSearchField());
        pressKeys(QStringLiteral("ctrl+v"));
        QTRY_COMPARE(live->searchText(), QStringLiteral("first words"));

        ClipboardOwner second;
        second.startXclip(QStringLiteral("UTF8_STRING"), "second words");
        QTRY_COMPARE(live->pasteboardText(), QStringLiteral("second words"));
        // Selects the old text so that the paste replaces it; without this the field would hold
        // both copies, one after the other.
        pressKeys(QStringLiteral("ctrl+a"));
        pressKeys(QStringLiteral("ctrl+v"));
        QTRY_COMPARE(live->searchText(), QStringLiteral("second words"));
    }

    // This X server has a tray host: the tray menu holds About and Launch at Login, and the
    // panel's ⋯ menu leaves them to it.
    void withATrayThePanelMenuLeavesTheTrayEntriesToIt() {
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        QMenu *menu = live->openPanelMenu();
        QVERIFY(menu);
        const QStringList titles = titlesOf(menu);
        menu->close();
        for (const QString &title :
             {QStringLiteral("About Stashwell"), QStringLiteral("Launch at Login"),
              QStringLiteral("Auto-Paste Enabled")})
            QVERIFY2(!titles.contains(title), qPrintable(titles.join(u", ")));
        QCOMPARE(titles.first(), QStringLiteral("Clear History (keep pinned)"));
    }

    // Without a tray host (GNOME has none, or it went away) the panel's ⋯ menu carries the
    // tray menu's own entries, as the tray menu shows them, and they do their work from there.
    void withoutATrayThePanelMenuCarriesTheTrayEntries() {
        live->trayAnswer = false;

        QMenu *menu = live->openPanelMenu();
        QVERIFY(menu);
        const QStringList titles = titlesOf(menu);
        // In the tray menu's order, where "Set Up Hot Keys…" stands (which the tray menu
        // offers too while the keys miss windows: after a first delegate of this process, the
        // shared hot keys refuse the next one's).
        QStringList carried{QStringLiteral("Auto-Paste Enabled"), QStringLiteral("Launch at Login"),
                            QStringLiteral("About Stashwell")};
        if (live->delegate.statusBar()->isHotKeySetupOffered())
            carried.insert(2, QStringLiteral("Set Up Hot Keys…"));
        const qsizetype hide = titles.indexOf(QStringLiteral("Hide Panel  Esc"));
        QCOMPARE(titles.mid(hide - carried.size(), carried.size()), carried);
        QAction *login = actionTitled(menu, QStringLiteral("Launch at Login"));
        QAction *autoPaste = actionTitled(menu, QStringLiteral("Auto-Paste Enabled"));
        QVERIFY(login && autoPaste);
        QVERIFY(autoPaste->isChecked());
        QVERIFY(login->isCheckable() && !login->isChecked());
        QVERIFY(!login->toolTip().isEmpty());
        QVERIFY(menu->toolTipsVisible());
        // The same entries as the tray menu's, help text and check marks included.
        live->openMenu();
        QCOMPARE(autoPaste->text(), live->action(autoPastePosition)->text());
        QCOMPARE(autoPaste->isChecked(), live->action(autoPastePosition)->isChecked());
        QCOMPARE(login->toolTip(), live->action(loginPosition)->toolTip());
        QCOMPARE(login->isChecked(), live->action(loginPosition)->isChecked());

        login->trigger();
        QTRY_VERIFY(QFile::exists(live->services.loginItem.entryPath()));
        menu->close();
        menu = live->openPanelMenu();
        QVERIFY(menu);
        QVERIFY(actionTitled(menu, QStringLiteral("Launch at Login"))->isChecked());
        actionTitled(menu, QStringLiteral("Launch at Login"))->trigger();
        QTRY_VERIFY(!QFile::exists(live->services.loginItem.entryPath()));
        menu->close();
    }

    void launchAtLoginWritesTheAutostartEntry() {
        live->openMenu();
        QVERIFY(!live->action(loginPosition)->isChecked());
        live->action(loginPosition)->trigger();
        // The entry's path lies in the temporary folder, so the autostart settings of the user
        // running the tests are not touched. The check mark is read only after the menu has been
        // opened again.
        QVERIFY(QFile::exists(live->services.loginItem.entryPath()));
        live->openMenu();
        QVERIFY(live->action(loginPosition)->isChecked());
        live->action(loginPosition)->trigger();
        QVERIFY(!QFile::exists(live->services.loginItem.entryPath()));
    }
};

// This macro creates a QApplication, which the tray menu, the message boxes and the panel need in
// this very process.
QTEST_MAIN(TestAppDelegateX11)
#include "tst_appdelegatex11.moc"
