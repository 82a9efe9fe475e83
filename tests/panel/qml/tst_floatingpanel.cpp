/*
 * Drives the assembled panel in a real X11 session and checks what the window manager reports
 * against what the panel's own objects report. Each test starts from a newly built panel over fake
 * services with real timers, acts through the controller or through simulated mouse and keyboard
 * input, then polls until the X server shows the expected state. Polling matters because requests
 * to a window manager are answered later, if at all; the fixed waits give a late change time to
 * show before a state is checked that must not change. The desktop, the root window's properties
 * and the compositor are shared by the whole session, so tests put back what they change there.
 */
#include "OnScreenPanel.h"
#include "model/PasteboardTypes.h"
#include "panel/PanelController.h"
#include "panel/PanelRootView.h"
#include "panel/PanelSettings.h"
#include "panel/qml/DestructiveMenuStyle.h"
#include "panel/qml/PanelScene.h"
#include "panel/qml/PopupMenu.h"
#include "support/FakeServices.h"
#include "support/WindowManagerProbe.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QQuickItem>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

namespace {
const QString screenshots = QStringLiteral(STASHWELL_SCREENSHOT_DIR);
} // namespace

// The panel as a window among others, under a real window manager (openbox): on every
// desktop, above other windows for as long as it is pinned, resizable by its edges, on a
// screen, with menus under their buttons and a backdrop that stays readable. What the
// window manager keeps is read back from the X server.
class TestFloatingPanel : public QObject {
    Q_OBJECT

    // Real timers: the panel's delays and animations run on screen.
    struct LivePanel : FakeServicesOnRealTimers {
        // The fake services are the base class and so exist before this member is built over them.
        // The references below point into its assembly, so it has to stay declared ahead of them.
        OnScreenPanel onScreen{*this};
        PanelAssembly &panel = onScreen.assembly;
        FloatingPanel &window = panel.window();
        PanelController &controller = panel.controller();
        PanelScene &scene = panel.scene();

        // The X11 id of the panel's present native window. It is asked for anew each time because
        // the id changes when the native window is destroyed and made again.
        xcb_window_t id() const { return xcb_window_t(window.winId()); }

        QQuickItem *find(const QString &name) const { return onScreen.find(name); }

        static QRect globalRectOf(const QQuickItem *item) { return QuickItems::screenRectOf(item); }

        // Puts the clip straight into the store, so no pasteboard and no monitor take part.
        void addText(const QString &text) {
            store.add(
                ClipboardItem::make({Representation{0, PasteboardTypes::plainText, text.toUtf8()}},
                                    clock.now(), QStringLiteral("Editor")));
        }
    };

    // Lives as long as the test object, while the panel below is replaced for every test.
    WindowManagerProbe wm;
    std::unique_ptr<LivePanel> panel;
    // A window full of text behind the panel.
    std::unique_ptr<QPlainTextEdit> busyWindow;

    // Toggles rather than shows, so the panel must be hidden when this is called; on a visible
    // panel it would hide it and then wait for an exposure in vain.
    void showPanel() {
        panel->controller.toggle();
        QVERIFY(QTest::qWaitForWindowExposed(&panel->window));
        // Exposure only says that Qt can draw into the window. A place in the stacking order says
        // that the window manager has taken it up, and its desktop and states mean something only
        // from then on.
        QTRY_VERIFY_WITH_TIMEOUT(wm.stackingIndex(panel->id()) >= 0, 5000);
        QTest::qWait(200);
    }

    // Covers the available area of the primary screen, so that the panel has a window to be
    // stacked against and dense, bold text to hide, wherever it stands.
    void showBusyWindow() {
        busyWindow = std::make_unique<QPlainTextEdit>();
        QString text;
        for (int line = 0; line < 80; ++line)
            text += QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG %1 — ")
                        .arg(line)
                        .repeated(3) +
                    QLatin1Char('\n');
        busyWindow->setPlainText(text);
        QFont font = busyWindow->font();
        font.setPixelSize(15);
        font.setBold(true);
        busyWindow->setFont(font);
        busyWindow->setWindowTitle(QStringLiteral("busy background"));
        busyWindow->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        busyWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(busyWindow.get()));
        QTest::qWait(300);
    }

private Q_SLOTS:
    // Runs once, before the first panel is built. The graphics API has to be chosen before the
    // first Qt Quick window exists, and test mode keeps standard paths away from the user's own
    // files.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // A window manager that follows EWMH lists its features in this root property. With none
        // there, the states read back in the tests would never appear, so the run stops here with
        // a reason.
        QVERIFY2(!wm.atoms(wm.root(), "_NET_SUPPORTED").isEmpty(),
                 "needs an EWMH window manager (scripts/test starts openbox)");
    }

    void init() {
        // The desktop is set before the panel is built, so each test starts on the first one.
        WindowManagerProbe::setDesktop(0);
        panel = std::make_unique<LivePanel>();
    }

    void cleanup() {
        // Runs after failed tests as well, so a panel or a switched desktop is not carried into
        // the next one.
        panel.reset();
        busyWindow.reset();
        WindowManagerProbe::setDesktop(0);
    }

    void thePanelIsOnEveryDesktop() {
        showPanel();
        // EWMH uses 0xFFFFFFFF as the desktop number of a window that is on all desktops.
        QTRY_COMPARE(wm.desktopOf(panel->id()), std::optional<uint32_t>(0xFFFFFFFF));
        // Not every window manager knows the sticky state; the desktop number above is the check
        // that holds for all.
        if (wm.supports("_NET_WM_STATE_STICKY"))
            QTRY_VERIFY(wm.hasState(panel->id(), "_NET_WM_STATE_STICKY"));
        // Desktops count from zero: 2 is the third one, hence the screenshot's name.
        WindowManagerProbe::setDesktop(2);
        QTRY_COMPARE(wm.currentDesktop(), std::optional<uint32_t>(2));
        QTest::qWait(200);
        // Asks the X server and Qt separately, since Qt may still call a window visible that the
        // window manager has unmapped.
        QVERIFY(wm.isViewable(panel->id()));
        QVERIFY(panel->window.isVisible());
        QVERIFY(WindowManagerProbe::screenshot(screenshots, QStringLiteral("window-desktop-3")));
    }

    // The panel belongs to no task of its own, also after it was hidden and shown again.
    void thePanelIsInNoTaskBarOrPager() {
        showPanel();
        QTRY_VERIFY(wm.hasState(panel->id(), "_NET_WM_STATE_SKIP_TASKBAR"));
        QTRY_VERIFY(wm.hasState(panel->id(), "_NET_WM_STATE_SKIP_PAGER"));
        // A window manager drops a window's states when it is withdrawn, so they have to be
        // requested again on the next show. Waiting until the window is really gone keeps the
        // checks below from reading the old states.
        panel->controller.toggle();
        QTRY_VERIFY(!wm.isViewable(panel->id()));
        showPanel();
        QTRY_VERIFY(wm.hasState(panel->id(), "_NET_WM_STATE_SKIP_TASKBAR"));
        QTRY_VERIFY(wm.hasState(panel->id(), "_NET_WM_STATE_SKIP_PAGER"));
    }

    // The window manager put the panel on one desktop (a user's choice in its menu, or a
    // window manager that ignores the request); on another desktop the panel is not seen.
    void onePressShowsThePanelFromAnotherDesktop() {
        showPanel();
        // Overrides the panel's request for all desktops from outside, as a window manager's menu
        // would.
        WindowManagerProbe::xdotool({QStringLiteral("set_desktop_for_window"),
                                     QString::number(panel->id()), QStringLiteral("0")});
        QTRY_COMPARE(wm.desktopOf(panel->id()), std::optional<uint32_t>(0));
        WindowManagerProbe::setDesktop(1);
        QTRY_COMPARE(wm.currentDesktop(), std::optional<uint32_t>(1));
        QTRY_VERIFY(!wm.isViewable(panel->id()));
        // The panel must count as hidden here although the controller never hid it. Otherwise the
        // next toggle would hide it, and the user would have to press twice.
        QVERIFY(!panel->window.isVisible());

        panel->controller.toggle();
        QTRY_VERIFY_WITH_TIMEOUT(wm.isViewable(panel->id()), 5000);
        QVERIFY(panel->window.isVisible());
        // The panel has come to the user's desktop; the user was not taken to the panel's.
        QCOMPARE(wm.currentDesktop(), std::optional<uint32_t>(1));
        QVERIFY(WindowManagerProbe::screenshot(screenshots, QStringLiteral("window-shown-here")));

        panel->controller.toggle();
        QTRY_VERIFY(!wm.isViewable(panel->id()));
        QVERIFY(!panel->window.isVisible());
    }

    void keyboardArmsKeepThePanelAbove_data() {
        QTest::addColumn<bool>("compositor");
        QTest::newRow("window manager alone") << false;
        QTest::newRow("with a compositor") << true;
    }

    // Each round clicks into the search field, which makes the panel active, and presses Return,
    // which gives the keyboard away again. After every round the panel must still be shown, above
    // the others, on all desktops and in the same native window.
    void keyboardArmsKeepThePanelAbove() {
        QFETCH(bool, compositor);
        QProcess compositing;
        if (compositor) {
            compositing.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositing.waitForStarted());
            QTest::qWait(300);
        }
        // Stops the compositor also when a check returns early, so the next test does not run
        // under it. In the row without a compositor the process was never started and both calls
        // have no effect.
        const auto stopCompositing = qScopeGuard([&] {
            compositing.terminate();
            compositing.waitForFinished(3000);
        });
        for (int i = 0; i < 3; ++i)
            panel->addText(QStringLiteral("clip %1").arg(i));
        showPanel();
        const xcb_window_t id = panel->id();
        QTRY_VERIFY(wm.hasState(id, "_NET_WM_STATE_ABOVE"));
        // Repeated because a lost state may show up only after several changes of focus; a failure
        // prints the number of the round.
        for (int arm = 0; arm < 10; ++arm) {
            QQuickItem *field = panel->find(QStringLiteral("searchField"));
            QVERIFY(field);
            const QPoint centre = panel->globalRectOf(field).center();
            WindowManagerProbe::xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                                         QString::number(centre.y()), QStringLiteral("click"),
                                         QStringLiteral("1")});
            QTRY_VERIFY_WITH_TIMEOUT(panel->window.isActive(), 5000);
            WindowManagerProbe::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            QTRY_VERIFY_WITH_TIMEOUT(!panel->window.isActive(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(wm.isViewable(id), 5000);
            // Leaves time for a late change by the window manager. The state was already set
            // before the round, so polling for it would succeed at once and prove nothing.
            QTest::qWait(250);
            QVERIFY2(wm.hasState(id, "_NET_WM_STATE_ABOVE"), qPrintable(QString::number(arm)));
            QCOMPARE(wm.desktopOf(id), std::optional<uint32_t>(0xFFFFFFFF));
            QCOMPARE(panel->id(), id);
        }
    }

    void pinTogglesKeepTheWindowAndItsPlace() {
        showBusyWindow();
        showPanel();
        const xcb_window_t id = panel->id();
        QTRY_VERIFY(wm.hasState(id, "_NET_WM_STATE_ABOVE"));
        // The widget has a window handle only once it has been shown, which showBusyWindow() has
        // done.
        const xcb_window_t busy = xcb_window_t(busyWindow->windowHandle()->winId());
        // A higher index is nearer to the user.
        QTRY_VERIFY(wm.stackingIndex(id) > wm.stackingIndex(busy));

        panel->controller.setAlwaysOnTop(false);
        QTRY_VERIFY(!wm.hasState(id, "_NET_WM_STATE_ABOVE"));
        // The panel must not drop behind when it is unpinned, so a late restacking gets time to
        // happen before the order is read.
        QTest::qWait(300);
        // Still in front of the window it was in front of, until another is raised.
        QVERIFY(wm.stackingIndex(id) > wm.stackingIndex(busy));
        QCOMPARE(panel->id(), id);
        QVERIFY(wm.isViewable(id));
        busyWindow->raise();
        QTRY_VERIFY(wm.stackingIndex(id) < wm.stackingIndex(busy));

        panel->controller.setAlwaysOnTop(true);
        QTRY_VERIFY(wm.hasState(id, "_NET_WM_STATE_ABOVE"));
        QTRY_VERIFY(wm.stackingIndex(id) > wm.stackingIndex(busy));
        QCOMPARE(panel->id(), id);

        // Hidden and shown again, the panel still floats and is on every desktop.
        panel->controller.toggle();
        QTRY_VERIFY(!wm.isViewable(id));
        showPanel();
        // Hiding only unmaps the window: the same id means that the native window was kept.
        QCOMPARE(panel->id(), id);
        QTRY_VERIFY(wm.hasState(id, "_NET_WM_STATE_ABOVE"));
        QTRY_COMPARE(wm.desktopOf(id), std::optional<uint32_t>(0xFFFFFFFF));
    }

    // Qt may give the panel a new native window (a change of screen, of its surface): the
    // new one gets every trait again.
    void aNewNativeWindowGetsTheTraitsAgain() {
        showPanel();
        panel->window.hide();
        // Releases the native window, so the next show has to create another. The id is therefore
        // read only after that show.
        panel->window.destroy();
        showPanel();
        const xcb_window_t id = panel->id();
        QTRY_VERIFY(wm.hasState(id, "_NET_WM_STATE_ABOVE"));
        QTRY_COMPARE(wm.desktopOf(id), std::optional<uint32_t>(0xFFFFFFFF));
        // The request for blur is a property on the panel's own window, so it is there even though
        // nothing in this session acts on it.
        QVERIFY(wm.hasProperty(id, "_KDE_NET_WM_BLUR_BEHIND_REGION"));
    }

    void edgesAndCornersResizeThePanel() {
        showPanel();
        panel->window.setFrame(QRect(300, 120, 400, 520), false);
        QTRY_COMPARE(panel->window.geometry().size(), QSize(400, 520));
        QTest::qWait(200);
        QRect before = panel->window.geometry();

        // The drag starts just inside the corner and moves by 120 × 80, so 400 × 520 becomes 520 ×
        // 600. Two pixels of tolerance allow for where the window manager takes hold of the edge.
        WindowManagerProbe::drag(before.bottomRight() - QPoint(2, 2),
                                 before.bottomRight() + QPoint(118, 78));
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(panel->window.width() - 520) <= 2,
                                  qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                 .arg(panel->window.width())
                                                 .arg(panel->window.height())
                                                 .arg(panel->window.x())
                                                 .arg(panel->window.y())),
                                  5000);
        QTRY_VERIFY(qAbs(panel->window.height() - 600) <= 2);
        // Pulling the bottom right corner must leave the opposite one in place.
        QCOMPARE(panel->window.geometry().topLeft(), before.topLeft());
        QVERIFY(WindowManagerProbe::screenshot(screenshots, QStringLiteral("window-resized")));

        // Far past the minimum: the window manager stops at 340 × 400.
        before = panel->window.geometry();
        // Pulls the left edge almost to the right one: from a width of 520 this would leave about
        // 13 pixels if nothing stopped it.
        WindowManagerProbe::drag(QPoint(before.left() + 2, before.center().y()),
                                 QPoint(before.right() - 10, before.center().y()));
        QTRY_COMPARE_WITH_TIMEOUT(panel->window.width(), 340, 5000);
        before = panel->window.geometry();
        WindowManagerProbe::drag(QPoint(before.center().x(), before.top() + 2),
                                 QPoint(before.center().x(), before.bottom() - 10));
        QTRY_COMPARE_WITH_TIMEOUT(panel->window.height(), 400, 5000);

        // The height the user gave it comes back after collapsing.
        panel->controller.setCollapsed(true);
        QTRY_COMPARE(panel->window.height(), 66);
        panel->controller.setCollapsed(false);
        QTRY_COMPARE(panel->window.height(), 400);
    }

    // An expansion that is interrupted must not save the height it had reached. Here the panel is
    // collapsed from 560, expanded for about 60 ms and collapsed again; the saved height has to be
    // 560, not the one in between.
    void collapsingWhileExpandingRemembersTheTargetHeight() {
        showPanel();
        panel->window.setFrame(QRect(300, 120, 400, 560), false);
        QTRY_COMPARE(panel->window.height(), 560);
        panel->controller.setCollapsed(true);
        QTRY_COMPARE(panel->window.height(), 66);
        QTest::qWait(100);
        panel->controller.setCollapsed(false);
        QTest::qWait(60); // inside the 200 ms animation
        // Makes sure the expansion is still under way; had it finished, the check of the saved
        // height would prove nothing.
        QVERIFY(panel->window.height() < 560);
        panel->controller.setCollapsed(true);
        // Compared without polling: the height is saved by the time setCollapsed() returns, not
        // when the animation ends.
        QCOMPARE(panel->settings.value(PanelSettings::expandedHeight).toDouble(), 560.0);
        QTRY_COMPARE(panel->window.height(), 66);
    }

    void buttonMenusDropDownUnderTheirButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("destructiveEntry");
        QTest::newRow("header menu")
            << QStringLiteral("actionsMenuButton") << QStringLiteral("Clear Everything");
        QTest::newRow("slot sets") << QStringLiteral("slotSetsMenuButton") << QString();
    }

    void buttonMenusDropDownUnderTheirButton() {
        QFETCH(QString, button);
        QFETCH(QString, destructiveEntry);
        panel->addText(QStringLiteral("something to clear"));
        showPanel();
        QQuickItem *item = panel->find(button);
        QVERIFY(item);
        const QRect buttonRect = panel->globalRectOf(item);
        WindowManagerProbe::xdotool({QStringLiteral("mousemove"),
                                     QString::number(buttonRect.center().x()),
                                     QString::number(buttonRect.center().y()),
                                     QStringLiteral("click"), QStringLiteral("1")});
        PopupMenu &menus = panel->scene.menus();
        // There is no current menu until the click has arrived, so the pointer is tested before it
        // is used.
        QTRY_VERIFY_WITH_TIMEOUT(menus.currentMenu() && menus.currentMenu()->isVisible(), 5000);
        QMenu *menu = menus.currentMenu();
        QTest::qWait(200);
        const QRect menuRect = menu->geometry();
        // QRect::bottom() is the last row inside the button: one with its top at 100 and a height
        // of 24 ends at 123, and the menu belongs at 124.
        QVERIFY2(qAbs(menuRect.top() - (buttonRect.bottom() + 1)) <= 2,
                 qPrintable(QStringLiteral("menu %1,%2 button bottom %3")
                                .arg(menuRect.left())
                                .arg(menuRect.top())
                                .arg(buttonRect.bottom())));
        // Left edges aligned, or right edges where the screen ends.
        QVERIFY(qAbs(menuRect.left() - buttonRect.left()) <= 2 ||
                qAbs(menuRect.right() - buttonRect.right()) <= 2);
        // The tolerance above would let the menu cover the button's last rows; this does not.
        QVERIFY(!menuRect.intersects(buttonRect));
        QVERIFY(
            WindowManagerProbe::screenshot(screenshots, QStringLiteral("window-menu-") + button));

        if (!destructiveEntry.isEmpty()) {
            // The menu is drawn into an image of its own, so nothing on the screen can colour it.
            // Action rectangles are used as pixel positions directly, which holds at a scale
            // factor of one.
            const QImage drawn = menu->grab().toImage();
            const QColor red = DestructiveMenuStyle::destructiveColor(menu->palette());
            // Counts exact matches only. Smoothed edges of letters are blends and do not count, so
            // the threshold below is low.
            const auto redPixels = [&](const QRect &area) {
                int count = 0;
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        if (drawn.pixelColor(x, y) == red)
                            ++count;
                return count;
            };
            QAction *destructive = nullptr;
            QAction *plain = nullptr;
            // Finds the destructive entry by its text and, to compare with, the first other entry
            // that is enabled and no separator; a disabled one would be drawn in a different
            // colour anyway.
            for (QAction *action : menu->actions()) {
                if (action->text() == destructiveEntry)
                    destructive = action;
                else if (!action->isSeparator() && action->isEnabled() && !plain)
                    plain = action;
            }
            QVERIFY(destructive && plain);
            QVERIFY(redPixels(menu->actionGeometry(destructive)) > 10);
            QCOMPARE(redPixels(menu->actionGeometry(plain)), 0);
        }
        menu->close();
    }

    // Nothing here blurs (openbox, no compositor): the backdrop hides what lies behind. A
    // compositor announcing blur gets the translucent backdrop over its blur.
    void theBackdropIsReadableWithAndWithoutBlur() {
        showBusyWindow();
        showPanel();
        QQuickItem *backdrop = panel->find(QStringLiteral("visualEffectBackground"));
        QVERIFY(backdrop);
        QVERIFY(!panel->window.blursBehind());
        QVERIFY(backdrop->property("color").value<QColor>().alphaF() >= 0.95);
        QVERIFY(WindowManagerProbe::screenshot(screenshots, QStringLiteral("window-no-blur")));

        const xcb_atom_t blur = wm.atom("_KDE_NET_WM_BLUR_BEHIND_REGION");
        const QList<xcb_atom_t> supported = wm.atoms(wm.root(), "_NET_SUPPORTED");
        // Stands in for a compositor by adding the blur atom to the features announced on the root
        // window. The panel takes notice when it is shown again, hence the toggle before
        // showPanel().
        wm.replaceRootAtoms("_NET_SUPPORTED", supported + QList<xcb_atom_t>{blur});
        panel->controller.toggle();
        showPanel();
        // Restored before the checks, because a failing one leaves the test at once and later
        // tests would find blur still announced.
        wm.replaceRootAtoms("_NET_SUPPORTED", supported);
        QVERIFY(panel->window.blursBehind());
        QVERIFY(wm.hasProperty(panel->id(), "_KDE_NET_WM_BLUR_BEHIND_REGION"));
        QVERIFY(backdrop->property("color").value<QColor>().alphaF() < 0.8);
        QVERIFY(
            WindowManagerProbe::screenshot(screenshots, QStringLiteral("window-blur-announced")));
    }

    void theCollapsedPanelShowsTheNamePromptWhole() {
        showPanel();
        panel->controller.setCollapsed(true);
        QTRY_COMPARE(panel->window.height(), 66);
        const QRect strip = panel->window.geometry();
        // The callback does nothing, as only the place and size of the prompt matter here.
        panel->panel.view().prompt().ask(QStringLiteral("Save current slots as a set"), QString(),
                                         QStringLiteral("Set name"), [](const QString &) {});
        QQuickItem *prompt = nullptr;
        // The assignment is part of the polled condition: the search is repeated until the prompt
        // is shown, and the pointer is kept.
        QTRY_VERIFY((prompt = panel->find(QStringLiteral("namePromptBar"))));
        QTRY_VERIFY_WITH_TIMEOUT(panel->window.height() > 66, 5000);
        // The height passes 66 as soon as the window starts to grow; the wait lets it reach its
        // final size before anything is measured.
        QTest::qWait(400);
        // Scene coordinates start at the window's top left corner, so they can be compared with
        // the strip's height and the window's.
        const QRectF promptRect =
            prompt->mapRectToScene(QRectF(0, 0, prompt->width(), prompt->height()));
        QVERIFY(promptRect.top() >= 66);
        QVERIFY2(promptRect.bottom() <= panel->window.height(),
                 qPrintable(QStringLiteral("prompt bottom %1, window %2")
                                .arg(promptRect.bottom())
                                .arg(panel->window.height())));
        // The window grows downwards, so the strip stays where the user had it.
        QCOMPARE(panel->window.y(), strip.y());
        QVERIFY(
            WindowManagerProbe::screenshot(screenshots, QStringLiteral("window-collapsed-prompt")));
        panel->panel.view().prompt().dismiss();
        QTRY_COMPARE(panel->window.height(), 66);
        // Dismissing the prompt gives back the very same strip, position and width included.
        QCOMPARE(panel->window.geometry(), strip);
    }
};

// Menus and the text window are widgets, so the test needs the full QApplication that this macro
// creates when Qt Widgets is in use.
QTEST_MAIN(TestFloatingPanel)
#include "tst_floatingpanel.moc"
