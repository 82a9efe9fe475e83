#include "capture/ClipboardMonitor.h"
#include "inspector/SaveDialog.h"
#include "model/PasteboardTypes.h"
#include "panel/PanelActions.h"
#include "panel/PanelController.h"
#include "panel/PanelRootView.h"
#include "panel/qml/PanelAssembly.h"
#include "panel/qml/PanelScene.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/QtScheduler.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11WindowEffects.h"
#include "store/HistoryStore.h"
#include "theme/Theme.h"
#include "views/ThumbCache.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct CancellingSaveDialog final : SaveDialog {
    std::optional<QString> askSavePath(const QString &) override { return std::nullopt; }
};

QString runXdotool(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString activeWindowName() {
    return runXdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}
} // namespace

// The one rule of the panel that is easy to miss: clicking it must leave the keyboard
// with the application the user works in, so that an armed clip pastes there. A text
// field in another process holds the focus; the panel is clicked through the X server
// with xdotool, as a user would, and the field must receive the paste.
class TestPanelFocus : public QObject {
    Q_OBJECT

    struct LivePanel {
        QTemporaryDir settingsDir;
        QSettings settings{settingsDir.filePath(QStringLiteral("panel.ini")), QSettings::IniFormat};
        SystemClock clock;
        QtScheduler scheduler;
        X11Pasteboard pasteboard;
        FakeFrontmostApplication frontmost;
        X11KeySender keySender;
        NotificationCenter notifications;
        HistoryStore store{std::nullopt, clock, scheduler};
        ClipboardMonitor monitor{pasteboard, frontmost, store, clock, scheduler};
        CancellingSaveDialog saveDialog;
        X11WindowEffects windowEffects;
        ThumbCache thumbs;
        // The panel as the program builds it.
        PanelAssembly panel{
            PanelServices{store, monitor, settings, notifications, keySender, clock, scheduler},
            saveDialog, thumbs, windowEffects};
        FloatingPanel &window = panel.window();
        PanelController &controller = panel.controller();
        PanelRootView &view = panel.view();
        PanelActions &actions = panel.actions();
        Theme &theme = panel.theme();
        PanelScene &scene = panel.scene();

        QQuickItem *find(const QString &name) const {
            QList<QQuickItem *> pending{scene.rootItem()};
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeFirst();
                if (item->objectName() == name && item->isVisible())
                    return item;
                pending.append(item->childItems());
            }
            return nullptr;
        }

        QQuickItem *rowShowing(const QString &clipId) const {
            QList<QQuickItem *> pending{scene.rootItem()};
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeFirst();
                if (item->objectName() == QLatin1String("historyRow") && item->isVisible() &&
                    item->property("clipId").toString() == clipId)
                    return item;
                pending.append(item->childItems());
            }
            return nullptr;
        }

        QPoint screenCentreOf(const QQuickItem *item) const {
            return window.mapToGlobal(
                item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        }
    };

    QProcess probe;
    QString probeOutput;
    std::unique_ptr<LivePanel> panel;

    void readProbe() { probeOutput += QString::fromUtf8(probe.readAllStandardOutput()); }

    ClipboardItem addText(const QString &text) {
        panel->store.add(
            ClipboardItem::make({Representation{0, PasteboardTypes::plainText, text.toUtf8()}},
                                panel->clock.now(), QStringLiteral("Editor")));
        return panel->store.items().first();
    }

    static QString idText(const ClipboardItem &item) {
        return item.id.toString(QUuid::WithoutBraces).toUpper();
    }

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
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void init() {
        probeOutput.clear();
        connect(&probe, &QProcess::readyReadStandardOutput, this, &TestPanelFocus::readProbe);
        probe.start(QStringLiteral(STASHWELL_TEXT_FIELD_PROBE), {});
        QVERIFY(probe.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(probeOutput.contains(QStringLiteral("focused")), 10000);
        // A window manager makes the field the active window (the test needs one).
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("probe-field"), 5000);
        panel = std::make_unique<LivePanel>();
        QVERIFY(panel->keySender.isTrusted());
    }

    void cleanup() {
        panel.reset();
        disconnect(&probe, nullptr, this, nullptr);
        probe.kill();
        probe.waitForFinished();
    }

    void controlClickOnRowPastesIntoTheFocusedField() {
        const ClipboardItem clip = addText(QStringLiteral("pasted from the panel"));
        addText(QStringLiteral("a newer clip"));
        panel->keySender.rememberFocusedWindow();
        panel->controller.toggle();
        QVERIFY(QTest::qWaitForWindowExposed(&panel->window));
        QTest::qWait(300);
        QCOMPARE(activeWindowName(), QStringLiteral("probe-field"));

        QQuickItem *row = panel->rowShowing(idText(clip));
        QVERIFY(row);
        clickAt(panel->screenCentreOf(row), true);
        QTRY_VERIFY_WITH_TIMEOUT(probeOutput.contains(QStringLiteral("text:pasted from the panel")),
                                 5000);
        QCOMPARE(activeWindowName(), QStringLiteral("probe-field"));
        QVERIFY(!panel->window.isActive());
    }

    void headerButtonAndTileLeaveTheFocusAlone() {
        addText(QStringLiteral("latest"));
        panel->keySender.rememberFocusedWindow();
        panel->controller.toggle();
        QVERIFY(QTest::qWaitForWindowExposed(&panel->window));
        QTest::qWait(300);
        clickAt(panel->screenCentreOf(panel->find(QStringLiteral("hotSlotTile0"))), false);
        QTRY_VERIFY(panel->store.slots().at(0).has_value());
        clickAt(panel->screenCentreOf(panel->find(QStringLiteral("pauseButton"))), false);
        QTRY_VERIFY(panel->monitor.isPaused());
        QTest::qWait(200);
        QCOMPARE(activeWindowName(), QStringLiteral("probe-field"));
    }

    void searchFieldTakesTheFocusAndArmingGivesItBack() {
        const ClipboardItem clip = addText(QStringLiteral("found by searching"));
        addText(QStringLiteral("something else"));
        panel->keySender.rememberFocusedWindow();
        panel->controller.toggle();
        QVERIFY(QTest::qWaitForWindowExposed(&panel->window));
        QTest::qWait(300);
        clickAt(panel->screenCentreOf(panel->find(QStringLiteral("searchField"))), false);
        QTRY_VERIFY_WITH_TIMEOUT(panel->window.isActive(), 5000);
        QTRY_VERIFY(activeWindowName() != QStringLiteral("probe-field"));
        runXdotool({QStringLiteral("type"), QStringLiteral("searching")});
        QTRY_COMPARE(panel->view.searchText(), QStringLiteral("searching"));
        QCOMPARE(panel->view.selectedIDText(), idText(clip));
        runXdotool({QStringLiteral("key"), QStringLiteral("ctrl+Return")});
        QTRY_VERIFY_WITH_TIMEOUT(probeOutput.contains(QStringLiteral("text:found by searching")),
                                 5000);
        QCOMPARE(activeWindowName(), QStringLiteral("probe-field"));
    }
};

QTEST_MAIN(TestPanelFocus)
#include "tst_panelfocus.moc"
