/*
 * Builds the tray menu over the program's panel logic and looks at it through Qt's own objects:
 * the QAction list, the tray icon's context menu and the message boxes. The tests that need the
 * menu make their own Rig, so no state passes between them. Control runs from an emitted
 * aboutToShow, which refreshes the actions, through trigger() to the monitor and the panel window.
 * The message boxes are built and read but not run, so nothing waits for a click. QTEST_MAIN
 * supplies the QApplication that menus, boxes and pixmaps need.
 */
#include "app/DesktopDialogs.h"
#include "app/LoginItem.h"
#include "app/ProgramMenu.h"
#include "app/StatusBarController.h"
#include "support/PanelLogicRig.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

namespace {
// Reports a login item that is enabled and stays so, because toggle() does nothing. The refreshed
// entry must therefore be checked and carry this help text.
class FixedLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return true; }
    void toggle() override {}
    QString helpText() const override { return QStringLiteral("At login, starts /usr/bin/x."); }
};

// The tray menu over the panel as the program builds it; its dialogs are never opened here.
struct Rig : PanelLogicRig {
    // Members are built in the order they are declared: program is given loginItem and dialogs,
    // and statusBar is given program, so they must stand in this order. They are destroyed in
    // reverse, statusBar first.
    FixedLoginItem loginItem;
    DesktopDialogs dialogs;
    ProgramMenu program{keySender, loginItem, dialogs, [] { return true; }};
    StatusBarController statusBar{store, monitor, controller, program, dialogs};
};
} // namespace

class TestStatusBarController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuIsBuiltAndRefreshedWhenItOpens();
    void clearAlertTexts();
    void iconIsDrawable();
    void hotKeySetupIsOfferedWhereHotKeysAreNotGlobal();
    void hotKeySetupBoxFitsTheDesktop_data();
    void hotKeySetupBoxFitsTheDesktop();
};

void TestStatusBarController::menuIsBuiltAndRefreshedWhenItOpens() {
    Rig rig;
    StatusBarController &statusBar = rig.statusBar;

    // No tray host on this platform: the controller is built all the same.
    const QList<QAction *> actions = statusBar.menu()->actions();
    // Seven entries to choose from and three separators, at 2, 4 and 7. The checks below go by
    // index, so an entry added in the middle shifts them.
    QCOMPARE(actions.size(), 10);
    QCOMPARE(actions[0]->text(), QStringLiteral("Show Stashwell"));
    QVERIFY(actions[2]->isSeparator());
    QVERIFY(actions[4]->isSeparator());
    QVERIFY(actions[7]->isSeparator());
    QCOMPARE(actions[9]->text(), QStringLiteral("Quit Stashwell"));
    QCOMPARE(actions[9]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QCOMPARE(statusBar.trayIcon()->contextMenu(), statusBar.menu());

    // Both states change without the menu's help; the emitted signal then stands in for a real
    // opening.
    rig.monitor.setPaused(true);
    rig.window.showWithoutActivating();
    Q_EMIT statusBar.menu()->aboutToShow();
    // The list was taken before the refresh, so this also shows that the refresh changes the
    // actions in place and does not replace them.
    QCOMPARE(actions[0]->text(), QStringLiteral("Hide Stashwell  (Meta+Ctrl+V)"));
    QVERIFY(actions[1]->isChecked());
    QCOMPARE(actions[5]->text(), QStringLiteral("Enable Auto-Paste…"));
    QVERIFY(actions[6]->isChecked());
    // Launch at Login says what it starts where the pointer rests on it.
    QVERIFY(statusBar.menu()->toolTipsVisible());
    // QMenu does not show the tool tips of its actions by default, so the property and the text
    // are both needed.
    QCOMPARE(actions[6]->toolTip(), QStringLiteral("At login, starts /usr/bin/x."));

    // The monitor was paused and the panel shown above, so one trigger of each entry must undo
    // that.
    actions[1]->trigger();
    QVERIFY(!rig.monitor.isPaused());
    actions[0]->trigger();
    QVERIFY(!rig.window.isVisible());
}

void TestStatusBarController::clearAlertTexts() {
    const std::unique_ptr<QMessageBox> alert = DesktopDialogs::clearHistoryAlert();
    QCOMPARE(alert->icon(), QMessageBox::Warning);
    QCOMPARE(alert->text(), QStringLiteral("Clear clipboard history?"));
    QCOMPARE(alert->informativeText(),
             QStringLiteral("Pinned items are kept. To remove pinned items too, use “Clear "
                            "Everything” in the panel’s ⋯ menu."));
    const QList<QAbstractButton *> buttons = alert->buttons();
    QCOMPARE(buttons.size(), 2);
    // Return chooses Clear and Esc chooses Cancel.
    QCOMPARE(alert->defaultButton()->text(), QStringLiteral("Clear"));
    QCOMPARE(alert->escapeButton()->text(), QStringLiteral("Cancel"));
}

void TestStatusBarController::iconIsDrawable() {
    const QIcon icon{QString(StatusBarController::iconPath)};
    const QPixmap pixmap = icon.pixmap(22, 22);
    // An icon that cannot be loaded shows up just when it is drawn, as a null pixmap. This check
    // comes before the size so that the failure names the plugin.
    QVERIFY2(!pixmap.isNull(), "the SVG icon needs Qt's SVG image plugin (libqt6svg6)");
    QCOMPARE(pixmap.size(), QSize(22, 22));
}

void TestStatusBarController::hotKeySetupIsOfferedWhereHotKeysAreNotGlobal() {
    Rig rig;
    StatusBarController &statusBar = rig.statusBar;
    const QString setUp = QStringLiteral("Set Up Hot Keys…");
    // Separators are visible and have an empty text, so they count too: ten titles without the
    // offer, eleven with it.
    const auto titles = [&] {
        QStringList texts;
        for (const QAction *action : statusBar.menu()->actions())
            if (action->isVisible())
                texts << action->text();
        return texts;
    };
    QVERIFY(!titles().contains(setUp));

    statusBar.setHotKeySetupOffered(true);
    QVERIFY(statusBar.isHotKeySetupOffered());
    // The panel's ⋯ menu offers it too, from the same entry.
    QCOMPARE(rig.program.panelEntries().size(), 1);
    QCOMPARE(rig.program.panelEntries().first().title, setUp);
    QCOMPARE(titles().size(), 11);
    // About stands at 8 in the ten entries; the new entry takes that place and moves About to 9.
    QCOMPARE(titles().indexOf(setUp), titles().indexOf(QStringLiteral("About Stashwell")) - 1);
    // The entries of the menu are still refreshed in their places.
    rig.window.showWithoutActivating();
    Q_EMIT statusBar.menu()->aboutToShow();
    // An entry put in among the others must not shift which action gets which text, so both ends
    // are checked.
    QCOMPARE(titles().first(), QStringLiteral("Hide Stashwell  (Meta+Ctrl+V)"));
    QCOMPARE(titles().last(), QStringLiteral("Quit Stashwell"));
    for (const char *command : {"stashwell --toggle", "stashwell --slot 1", "stashwell --slot 5",
                                "Meta+Ctrl+5", "--quit"})
        QVERIFY2(DesktopDialogs::hotKeySetupText().contains(QLatin1String(command)), command);

    // The road changed to one that reaches every window.
    statusBar.setHotKeySetupOffered(false);
    QVERIFY(!titles().contains(setUp));
    QCOMPARE(titles().size(), 10);
    QVERIFY(rig.program.panelEntries().isEmpty());
}

void TestStatusBarController::hotKeySetupBoxFitsTheDesktop_data() {
    // The enum travels as an int and is cast back by the test. The last column holds fragments
    // that the box must show.
    QTest::addColumn<int>("desktop");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("GNOME: asks before adding the shortcuts")
        << int(HotKeySetup::Desktop::Gnome) << QStringList{"Add Shortcuts", "Cancel"}
        << QStringList{"Custom Shortcuts", "stashwell --toggle", "stashwell --slot 5",
                       "Meta+Ctrl+V", "stay as they are"};
    // The same keys in sway's spelling: Meta is Mod4 there, so Meta+Ctrl+V is expected as
    // Ctrl+Mod4+v.
    QTest::newRow("sway: the configuration lines")
        << int(HotKeySetup::Desktop::Sway) << QStringList{"OK"}
        << QStringList{"~/.config/sway/config", "bindsym Ctrl+Mod4+v exec stashwell --toggle",
                       "bindsym Ctrl+Mod4+5 exec stashwell --slot 5", "swaymsg reload"};
    QTest::newRow("elsewhere: the command lines")
        << int(HotKeySetup::Desktop::Other) << QStringList{"OK"}
        << QStringList{"stashwell --toggle", "stashwell --slot 3", "Meta+Ctrl+3"};
}

void TestStatusBarController::hotKeySetupBoxFitsTheDesktop() {
    QFETCH(int, desktop);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, shown);
    const std::unique_ptr<QMessageBox> box =
        DesktopDialogs::hotKeySetupBox(HotKeySetup::Desktop(desktop));
    QStringList texts;
    for (const QAbstractButton *button : box->buttons())
        texts << button->text().remove(u'&');
    // The order of the buttons may depend on the platform's layout, so both lists are sorted. The
    // '&' that marks a mnemonic is already gone, so “&Cancel” equals “Cancel”.
    texts.sort();
    buttons.sort();
    QCOMPARE(texts, buttons);
    // Two buttons mean a box that asks first; a box with OK alone has no such choice to check.
    if (buttons.size() == 2) {
        QCOMPARE(box->defaultButton()->text().remove(u'&'), QStringLiteral("Add Shortcuts"));
        QCOMPARE(box->escapeButton()->text().remove(u'&'), QStringLiteral("Cancel"));
    }
    // A fragment may stand in either text. The line break keeps one from matching across the seam.
    const QString text = box->text() + u'\n' + box->informativeText();
    for (const QString &part : shown)
        QVERIFY2(text.contains(part), qPrintable(part));
}

QTEST_MAIN(TestStatusBarController)
#include "tst_statusbarcontroller.moc"
