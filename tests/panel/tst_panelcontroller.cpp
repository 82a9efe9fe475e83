/*
 * Drives PanelController against a fake window that records what is done to it and a temporary INI
 * file for the settings. Building the controller already reads the settings and sets the window's
 * frame, size limits and level, so a test writes stored values and screen areas first and builds
 * the controller afterwards. It then calls the controller, or acts as the user or the system
 * through the fake, and compares frames, recorded calls, stored values and signals. Window and
 * settings are renewed before each test, so the tests do not depend on one another's state.
 */
#include "panel/PanelController.h"
#include "panel/PanelGeometry.h"
#include "panel/PanelSettings.h"
#include "platform/NotificationCenter.h"
#include "support/FakePanelWindow.h"

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class PanelControllerTest : public QObject {
    Q_OBJECT

private:
    // Declared before the settings, so on destruction the settings go first and can still write
    // their file before the directory is removed.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QSettings> settings;
    FakePanelWindow window;
    // This one is not renewed between tests. A test that counts its signals creates its own spy,
    // which starts from zero.
    NotificationCenter notifications;

    // The controller works on the very window and settings passed in, so both must outlive it.
    // Each test keeps it in a local, which is gone before init() replaces them. A test that needs
    // another window or another settings reader builds its controller directly.
    std::unique_ptr<PanelController> makeController() {
        return std::make_unique<PanelController>(window, *settings, notifications);
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        settings = std::make_unique<QSettings>(dir->filePath(QStringLiteral("panel.ini")),
                                               QSettings::IniFormat);
        // Assigning a new fake drops the frame, call log, screen areas and observer that the last
        // test left behind.
        window = FakePanelWindow();
    }

    // With nothing stored, the 400 x 620 panel sits 24 in from the right and the top of the area:
    // x = 1600 - 400 - 24 = 1176 and y = 30 + 24 = 54. Other tests expect these numbers again.
    void firstRunPlacesTheFloatingPanelTopRight() {
        auto controller = makeController();
        // Screen area (0, 30) 1600 x 970: right edge 1600, top 30.
        QCOMPARE(window.frame(), QRect(1600 - 400 - 24, 30 + 24, 400, 620));
        QVERIFY(controller->alwaysOnTop());
        QVERIFY(window.staysOnTop);
        QVERIFY(!controller->collapsed());
        QCOMPARE(window.minimum, QSize(340, 400));
        // Building the controller places the panel but does not show it.
        QVERIFY(!window.isVisible());
        QVERIFY(!window.frameChanges.last().animated);
    }

    // With no screen area there is nothing to align to, so the panel gets its default size at the
    // origin instead of a position computed from a missing value.
    void withoutScreenThePanelKeepsItsInitialFrame() {
        window.screenArea = std::nullopt;
        auto controller = makeController();
        QCOMPARE(window.frame(), QRect(0, 0, 400, 620));
    }

    // Only a real true or false counts; anything else falls back to true. The number row matters
    // most: QVariant(0).toBool() is false, so a plain toBool() would turn the level off there,
    // whereas the text row would come out true either way.
    void storedAlwaysOnTopDecidesTheLevel_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("stored false") << QVariant(false) << false;
        QTest::newRow("stored true") << QVariant(true) << true;
        QTest::newRow("not a boolean") << QVariant(QStringLiteral("sometimes")) << true;
        QTest::newRow("a number") << QVariant(0) << true;
    }

    void storedAlwaysOnTopDecidesTheLevel() {
        QFETCH(QVariant, stored);
        QFETCH(bool, expected);
        // An invalid QVariant stands for an absent key, so nothing is written for it.
        if (stored.isValid())
            settings->setValue(PanelSettings::alwaysOnTop, stored);
        settings->sync();
        // A fresh reader sees what the file holds, as at the next launch.
        QSettings reread(settings->fileName(), QSettings::IniFormat);
        PanelController controller(window, reread, notifications);
        QCOMPARE(controller.alwaysOnTop(), expected);
        QCOMPARE(window.staysOnTop, expected);
    }

    // The restored panel first gets its full height, which is remembered, and is then cut to the
    // 66-high strip with its top left corner unchanged: (1176, 54) as on a first run.
    void collapsedAtLaunchShrinksWithoutAnimation() {
        settings->setValue(PanelSettings::collapsed, true);
        auto controller = makeController();
        QVERIFY(controller->collapsed());
        QCOMPARE(window.frame(), QRect(1176, 54, 400, 66));
        QVERIFY(!window.frameChanges.last().animated);
        QCOMPARE(window.minimum, QSize(340, 66));
        // Minimum and maximum height are both 66, so the strip cannot be resized vertically, while
        // its width stays free from 340 upwards.
        QCOMPARE(window.maximum, QSize(PanelGeometry::unbounded, 66));
        QCOMPARE(settings->value(PanelSettings::expandedHeight).toDouble(), 620.0);
        QVERIFY(!window.isVisible());
    }

    // Only the height changes on the way down and back, 700 to 66 to 700, while x, y and width
    // stay as stored. The order of the limits is checked as well as their values.
    void collapseThenExpandKeepsTopEdgeAndHeight() {
        settings->setValue(PanelSettings::frame, QRect(100, 200, 420, 700));
        auto controller = makeController();
        QCOMPARE(window.frame(), QRect(100, 200, 420, 700));
        QSignalSpy collapsedSpy(controller.get(), &PanelController::collapsedChanged);

        // Cleared so that the first two entries are the limits set by this collapse and not those
        // from building the controller.
        window.calls.clear();
        controller->setCollapsed(true);
        // The minimum of 400 has to go before a maximum of 66 is set, otherwise the minimum would
        // exceed the maximum for a moment.
        QCOMPARE(window.frame(), QRect(100, 200, 420, 66));
        QVERIFY(window.frameChanges.last().animated);
        // Collapsing lowers the minimum before the maximum.
        QCOMPARE(window.calls.mid(0, 2),
                 QStringList({QStringLiteral("min 340x66"),
                              QStringLiteral("max %1x66").arg(PanelGeometry::unbounded)}));
        QCOMPARE(settings->value(PanelSettings::collapsed).toBool(), true);

        window.calls.clear();
        controller->setCollapsed(false);
        // The same rule in the other direction: while the maximum is still 66, a minimum of 400
        // would exceed it.
        QCOMPARE(window.frame(), QRect(100, 200, 420, 700));
        QVERIFY(window.frameChanges.last().animated);
        // Expanding raises the maximum first.
        QCOMPARE(window.calls.mid(0, 2),
                 QStringList({QStringLiteral("max %1x%1").arg(PanelGeometry::unbounded),
                              QStringLiteral("min 340x400")}));
        QCOMPARE(settings->value(PanelSettings::collapsed).toBool(), false);
        QCOMPARE(collapsedSpy.count(), 2);
    }

    // A height is remembered only if it exceeds the strip's 66. Here the frame is 60 high, so the
    // stored 500 survives the collapse; overwriting it with 60 would leave nothing to expand to.
    void collapsingAShortPanelKeepsTheRememberedHeight() {
        settings->setValue(PanelSettings::expandedHeight, 500.0);
        settings->setValue(PanelSettings::frame, QRect(10, 40, 400, 60));
        auto controller = makeController();
        controller->setCollapsed(true);
        QCOMPARE(settings->value(PanelSettings::expandedHeight).toDouble(), 500.0);
        controller->setCollapsed(false);
        QCOMPARE(window.frame(), QRect(10, 40, 400, 500));
    }

    // A remembered height counts only if it is a number above the strip's height. The row with
    // exactly 66 pins the boundary: using it would make expanding change nothing.
    void expandingWithoutMemoryGivesTheDefaultHeight_data() {
        QTest::addColumn<QVariant>("remembered");
        QTest::newRow("absent") << QVariant();
        QTest::newRow("exactly the strip") << QVariant(66.0);
        QTest::newRow("not a number") << QVariant(QStringLiteral("tall"));
    }

    void expandingWithoutMemoryGivesTheDefaultHeight() {
        QFETCH(QVariant, remembered);
        settings->setValue(PanelSettings::collapsed, true);
        settings->setValue(PanelSettings::frame, QRect(10, 40, 400, 66));
        // The remembered height is written after this, because a collapsed launch can store that
        // key itself, and the expansion must find exactly the row's value.
        auto controller = makeController();
        if (remembered.isValid())
            settings->setValue(PanelSettings::expandedHeight, remembered);
        else
            settings->remove(PanelSettings::expandedHeight);
        controller->setCollapsed(false);
        QCOMPARE(window.frame(), QRect(10, 40, 400, 620));
    }

    // The early exit leaves no trace: no frame change, and no key written for a value that was
    // merely the default.
    void assigningTheCurrentCollapsedValueDoesNothing() {
        auto controller = makeController();
        const auto changesBefore = window.frameChanges.size();
        controller->setCollapsed(false);
        QCOMPARE(window.frameChanges.size(), changesBefore);
        QVERIFY(!settings->contains(PanelSettings::collapsed));
    }

    // Unlike collapsing, assigning the current value still sets the window level and writes the
    // key. Only the signal waits for a real change, hence 0 after assigning true over the default
    // true, and 1 after false.
    void everyAlwaysOnTopAssignmentSetsTheLevelAndStores() {
        auto controller = makeController();
        QSignalSpy spy(controller.get(), &PanelController::alwaysOnTopChanged);
        const int levelsBefore = window.levelAssignments;
        controller->setAlwaysOnTop(true);
        QCOMPARE(window.levelAssignments, levelsBefore + 1);
        QCOMPARE(settings->value(PanelSettings::alwaysOnTop).toBool(), true);
        QCOMPARE(spy.count(), 0);

        controller->setAlwaysOnTop(false);
        QVERIFY(!window.staysOnTop);
        QCOMPARE(settings->value(PanelSettings::alwaysOnTop).toBool(), false);
        QCOMPARE(spy.count(), 1);
    }

    // A plain toggle shows the panel without making it the key window, so typing stays where it
    // was. Hiding posts nothing, so the count stays at 1.
    void toggleShowsAndPostsOnlyWhenShowing() {
        auto controller = makeController();
        QSignalSpy didShow(&notifications, &NotificationCenter::panelDidShow);
        controller->toggle();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isKeyWindow());
        QCOMPARE(didShow.count(), 1);
        controller->toggle();
        QVERIFY(!window.isVisible());
        QCOMPARE(didShow.count(), 1);
    }

    // The panel's hot key and the commands a desktop binds to keys. The collapsed panel
    // has no search field: it leaves the keyboard where it is.
    void keyRoadsShowThePanelWithTheKeyboard_data() {
        QTest::addColumn<bool>("toggles");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("visibleAfter");
        QTest::addColumn<int>("didShow");
        QTest::addColumn<int>("keyboardTaken");
        const QString shown = QStringLiteral("show");
        const QString taken = QStringLiteral("show with keyboard");
        const QString hidden = QStringLiteral("hide");
        QTest::newRow("toggle, hidden")
            << true << false << false << QStringList{taken} << true << 1 << 1;
        QTest::newRow("toggle, visible")
            << true << true << false << QStringList{hidden} << false << 0 << 0;
        QTest::newRow("toggle, hidden, collapsed")
            << true << false << true << QStringList{shown} << true << 1 << 0;
        QTest::newRow("show, hidden")
            << false << false << false << QStringList{taken} << true << 1 << 1;
        QTest::newRow("show, visible")
            << false << true << false << QStringList{taken} << true << 0 << 1;
        QTest::newRow("show, visible, collapsed")
            << false << true << true << QStringList{} << true << 0 << 0;
    }

    void keyRoadsShowThePanelWithTheKeyboard() {
        QFETCH(bool, toggles);
        QFETCH(bool, visible);
        QFETCH(bool, collapsed);
        QFETCH(QStringList, calls);
        QFETCH(bool, visibleAfter);
        QFETCH(int, didShow);
        QFETCH(int, keyboardTaken);
        settings->setValue(PanelSettings::collapsed, collapsed);
        auto controller = makeController();
        // Set directly on the fake, after the controller is built, so that the starting state adds
        // no call and posts no notification. The log is then cleared of the calls made while
        // building.
        window.visible = visible;
        window.calls.clear();
        QSignalSpy shows(&notifications, &NotificationCenter::panelDidShow);
        QSignalSpy keyboard(controller.get(), &PanelController::keyboardTaken);

        if (toggles)
            controller->toggleFromKeyboard();
        else
            controller->showFromKeyboard();
        QCOMPARE(window.calls, calls);
        QCOMPARE(window.isVisible(), visibleAfter);
        QCOMPARE(shows.count(), didShow);
        QCOMPARE(keyboard.count(), keyboardTaken);
    }

    void movingThePanelRemembersItsFrame() {
        {
            // The inner scope ends this controller before the next one starts, so the frame can
            // reach the second window only through the settings.
            auto controller = makeController();
            window.userMoves(QRect(300, 200, 450, 640));
        }
        FakePanelWindow nextLaunch;
        PanelController controller(nextLaunch, *settings, notifications);
        QCOMPARE(nextLaunch.frame(), QRect(300, 200, 450, 640));
    }

    // A frame saved on a screen that is gone, or partly beyond the one left, comes back
    // wholly on the nearest screen.
    void aSavedFrameOffTheScreensIsBroughtOnto_data() {
        // The area ends at x = 1600 and y = 1000. A frame is shifted just far enough to fit: 2200
        // becomes 1600 - 400 = 1200, and 900 becomes 1000 - 620 = 380. Only one taller than the
        // area loses height, 2000 to 970, with its top at 30. In the corner row a patch of 40 x 32
        // is still on screen, which is not enough to leave it there.
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("restored");
        // One screen, area (0, 30) 1600 x 970.
        QTest::newRow("on screen") << QRect(300, 200, 450, 640) << QRect(300, 200, 450, 640);
        QTest::newRow("on a screen now gone, right")
            << QRect(2200, 100, 400, 620) << QRect(1200, 100, 400, 620);
        QTest::newRow("corner showing top left")
            << QRect(-360, -558, 400, 620) << QRect(0, 30, 400, 620);
        QTest::newRow("below the bottom") << QRect(100, 900, 400, 620) << QRect(100, 380, 400, 620);
        QTest::newRow("taller than the screen")
            << QRect(100, 0, 400, 2000) << QRect(100, 30, 400, 970);
    }

    void aSavedFrameOffTheScreensIsBroughtOnto() {
        QFETCH(QRect, saved);
        QFETCH(QRect, restored);
        settings->setValue(PanelSettings::frame, saved);
        auto controller = makeController();
        QCOMPARE(window.frame(), restored);
    }

    // A screen shorter than the panel (1280 × 800 at a scale of 2, with a 24-pixel bar on
    // top, leaves 640 × 388): the panel and its smallest size fit its height.
    void aShortScreenHoldsTheWholePanel_data() {
        // Each row is another way for a 620-high panel to meet an area only 388 high. All must end
        // alike, with the frame filling the height and the usual minimum of 400 lowered to fit.
        QTest::addColumn<QString>("road");
        QTest::newRow("first run") << QStringLiteral("first run");
        QTest::newRow("a frame saved on a taller screen") << QStringLiteral("saved");
        QTest::newRow("expanded from the strip") << QStringLiteral("expand");
        QTest::newRow("the screen shrinks under it") << QStringLiteral("screen change");
    }

    void aShortScreenHoldsTheWholePanel() {
        QFETCH(QString, road);
        const QRect area(0, 12, 640, 388);
        // The screen change starts on the large area, so the controller is built at full height
        // and has to shrink later.
        window.screenArea = road == QLatin1String("screen change") ? QRect(0, 30, 1600, 970) : area;
        if (road == QLatin1String("saved"))
            settings->setValue(PanelSettings::frame, QRect(200, 40, 400, 620));
        if (road == QLatin1String("expand"))
            settings->setValue(PanelSettings::collapsed, true);
        auto controller = makeController();
        if (road == QLatin1String("expand")) {
            // As a taller screen left it.
            settings->setValue(PanelSettings::expandedHeight, 620.0);
            controller->setCollapsed(false);
        }
        if (road == QLatin1String("screen change")) {
            window.screenArea = area;
            window.screensObserver();
        }
        QVERIFY2(area.contains(window.frame()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                               .arg(window.frame().x())
                                                               .arg(window.frame().y())
                                                               .arg(window.frame().width())
                                                               .arg(window.frame().height())));
        // Only the height gives way: the area is 640 wide, so the minimum width of 340 stays.
        QCOMPARE(window.frame().height(), 388);
        QVERIFY(window.minimum.height() <= 388);
        QCOMPARE(window.minimum.width(), 340);
    }

    void aChangeOfScreensBringsThePanelBackOnto() {
        auto controller = makeController();
        // This lies beyond the 1600-wide area, but the next line puts a second screen there,
        // spanning x from 1280 to 3200. The first screen change must therefore leave the frame
        // alone.
        window.userMoves(QRect(2000, 100, 400, 620));
        window.screens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)};
        // The controller must have registered its observer by now, as the calls below go through
        // it.
        QVERIFY(window.screensObserver);
        window.screensObserver();
        QCOMPARE(window.frame(), QRect(2000, 100, 400, 620));
        // The second screen is unplugged.
        window.screens = {QRect(0, 0, 1280, 800)};
        window.screensObserver();
        // One 1280-wide screen remains, so x = 1280 - 400 = 880. The bottom edge at 720 is still
        // above 800, so y stays 100.
        QCOMPARE(window.frame(), QRect(880, 100, 400, 620));
    }

    // The name prompt does not fit in the 66-high strip: the collapsed panel grows for it,
    // top edge fixed, and shrinks back; expanded, nothing moves.
    void theCollapsedPanelMakesRoomForTheNamePrompt() {
        auto controller = makeController();
        controller->setCollapsed(true);
        const QRect strip = window.frame();
        QCOMPARE(strip.height(), 66);

        // The strip grows to 66 + 90 = 156. Both limits move along with it, otherwise the old
        // maximum of 66 would contradict the new height.
        controller->setPromptRoom(90);
        QCOMPARE(window.frame(), QRect(strip.x(), strip.y(), strip.width(), 156));
        QCOMPARE(window.minimum.height(), 156);
        QCOMPARE(window.maximum.height(), 156);
        QVERIFY(window.minimum.height() <= window.maximum.height());

        controller->setPromptRoom(0);
        QCOMPARE(window.frame(), strip);
        QCOMPARE(window.minimum, QSize(340, 66));
        QCOMPARE(window.maximum.height(), 66);

        controller->setCollapsed(false);
        const QRect expanded = window.frame();
        // The expanded frame ignores the room, but the controller remembers it: the collapse below
        // goes to 156 and not to 66.
        controller->setPromptRoom(90);
        QCOMPARE(window.frame(), expanded);
        // Collapsing with the prompt open gives it its room at once.
        controller->setCollapsed(true);
        QCOMPARE(window.frame().height(), 156);
        controller->setPromptRoom(0);
        QCOMPARE(window.frame().height(), 66);
    }
};

// A QCoreApplication is enough, since the window is a fake. The include below brings in the moc
// output that a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(PanelControllerTest)
#include "tst_panelcontroller.moc"
