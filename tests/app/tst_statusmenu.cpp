/*
 * Checks the tray menu as plain data: StatusMenu hands out MenuEntry values and takes commands
 * through trigger(), with no QMenu involved. A test sets state on the rig, reads entries() and
 * compares titles and check marks, or triggers an action and looks at what the monitor, the store,
 * the panel window or the host then holds. The host is a fake that answers the question about
 * clearing and counts its calls, so no dialog opens and the test program does not quit. After a
 * change the tests read entries() again, since an entry fetched earlier shows the earlier state.
 */
#include "app/LoginItem.h"
#include "app/ProgramMenu.h"
#include "app/StatusMenu.h"
#include "app/StatusMenuHost.h"
#include "support/PanelLogicRig.h"

#include <QTest>

using Action = StatusMenu::Action;
using Entry = MenuEntry;

namespace {

// A login item whose state the test sets directly. With refuses set, toggle() still counts the
// call but leaves enabled as it was, so a refused toggle can be told from one that did not arrive.
class FakeLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return enabled; }
    QString helpText() const override {
        // Empty while disabled, which lets refreshedEntries() tie the help text to the state.
        return enabled ? QStringLiteral("At login, starts stashwell from PATH.") : QString();
    }
    void toggle() override {
        ++toggles;
        if (!refuses)
            enabled = !enabled;
    }
    bool enabled = false;
    bool refuses = false;
    int toggles = 0;
};

// Takes the place of the dialogs and of quitting. confirmClearHistory() gives back answersClear,
// which is false unless a test sets it, so the history is kept by default.
class FakeHost final : public StatusMenuHost {
public:
    bool confirmClearHistory() override {
        ++alerts;
        return answersClear;
    }
    void showAbout() override { ++abouts; }
    void runHotKeySetup() override { ++hotKeySetups; }
    void quit() override { ++quits; }
    bool answersClear = false;
    int alerts = 0;
    int abouts = 0;
    int hotKeySetups = 0;
    int quits = 0;
};

// A clip with a single text representation in item 0. The caller picks the time, so clips can be
// given different ages without a clock.
ClipboardItem textClip(const QString &text, double copiedAt) {
    return ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), text.toUtf8()}},
                               copiedAt);
}

// The tray menu over the panel as the program builds it.
struct Rig : PanelLogicRig {
    // program and menu are given the same host, so calls from either end up in the same counters.
    // Both are declared after loginItem and host because they are built from them.
    FakeLoginItem loginItem;
    FakeHost host;
    ProgramMenu program{keySender, loginItem, host, [] { return true; }};
    StatusMenu menu{store, monitor, controller, program, host};
};

// Gives the first entry that carries this action. When there is none, the result is a default-made
// entry and not a failure, so it is the caller's comparison that has to notice.
Entry entryOf(const QList<Entry> &entries, Action action) {
    for (const Entry &entry : entries) {
        if (entry.command == MenuCommand(action))
            return entry;
    }
    return {};
}

std::optional<Action> actionOf(const Entry &entry) {
    // get_if gives null when the command holds something other than an Action; layoutAsBuilt()
    // takes such an entry for a separator.
    if (const Action *action = std::get_if<Action>(&entry.command))
        return *action;
    return std::nullopt;
}

} // namespace

class TestStatusMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutAsBuilt();
    void refreshedEntries_data();
    void refreshedEntries();
    void togglePanelFlipsTheTitle();
    void pauseFromElsewhereShowsOnOpening();
    void clearHistory_data();
    void clearHistory();
    void autoPasteAsksOnlyWhileUntrusted();
    void loginToggleAndRefusal();
    void aboutAndQuitGoToTheHost();
};

void TestStatusMenu::layoutAsBuilt() {
    // The list before a refresh: the first title has no key combination yet, where
    // refreshedEntries() expects “Show Stashwell  (Meta+Ctrl+V)”.
    const QList<Entry> entries = StatusMenu::initialEntries();
    QStringList titles;
    for (const Entry &entry : entries)
        titles << (actionOf(entry) ? entry.title : QStringLiteral("---"));
    QCOMPARE(titles, (QStringList{
                         QStringLiteral("Show Stashwell"),
                         QStringLiteral("Pause Capture"),
                         QStringLiteral("---"),
                         QStringLiteral("Clear History…"),
                         QStringLiteral("---"),
                         QStringLiteral("Enable Auto-Paste…"),
                         QStringLiteral("Launch at Login"),
                         QStringLiteral("---"),
                         QStringLiteral("About Stashwell"),
                         QStringLiteral("Quit Stashwell"),
                     }));
    // Runs parallel to the titles above, with nullopt at 2, 4 and 7. The comparison of titles has
    // already fixed the length at ten and leaves the test on a mismatch, so actions[i] stays in
    // range.
    const QList<std::optional<Action>> actions = {
        Action::TogglePanel,
        Action::TogglePause,
        std::nullopt,
        Action::ClearHistory,
        std::nullopt,
        Action::EnableAutoPaste,
        Action::ToggleLaunchAtLogin,
        std::nullopt,
        Action::ShowAbout,
        Action::Quit,
    };
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QCOMPARE(actionOf(entries[i]), actions[i]);
        // An empty optional is not equal to an Action, so separators are expected to have no
        // shortcut, like the entries other than Quit.
        const bool isQuit = actionOf(entries[i]) == Action::Quit;
        QCOMPARE(entries[i].shortcut, isQuit ? QKeySequence(Qt::CTRL | Qt::Key_Q) : QKeySequence());
        QVERIFY(!entries[i].checked);
    }
    QVERIFY(entryOf(entries, Action::TogglePause).checkable);
    QVERIFY(entryOf(entries, Action::EnableAutoPaste).checkable);
    QVERIFY(entryOf(entries, Action::ToggleLaunchAtLogin).checkable);
    QVERIFY(!entryOf(entries, Action::TogglePanel).checkable);
}

// The two middle rows switch the flags in opposite pairs, panel with pause and trust with login. A
// title that followed the wrong pair would therefore fail, which the rows with everything off or
// on could not show.
void TestStatusMenu::refreshedEntries_data() {
    QTest::addColumn<bool>("panelVisible");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("loginEnabled");
    QTest::addColumn<QString>("toggleTitle");
    QTest::addColumn<QString>("autoPasteTitle");

    QTest::newRow("all off") << false << false << false << false
                             << QStringLiteral("Show Stashwell  (Meta+Ctrl+V)")
                             << QStringLiteral("Enable Auto-Paste…");
    QTest::newRow("panel shown, paused")
        << true << true << false << false << QStringLiteral("Hide Stashwell  (Meta+Ctrl+V)")
        << QStringLiteral("Enable Auto-Paste…");
    QTest::newRow("trusted, login on")
        << false << false << true << true << QStringLiteral("Show Stashwell  (Meta+Ctrl+V)")
        << QStringLiteral("Auto-Paste Enabled");
    QTest::newRow("everything on")
        << true << true << true << true << QStringLiteral("Hide Stashwell  (Meta+Ctrl+V)")
        << QStringLiteral("Auto-Paste Enabled");
}

void TestStatusMenu::refreshedEntries() {
    QFETCH(bool, panelVisible);
    QFETCH(bool, paused);
    QFETCH(bool, trusted);
    QFETCH(bool, loginEnabled);
    QFETCH(QString, toggleTitle);
    QFETCH(QString, autoPasteTitle);

    Rig rig;
    if (panelVisible)
        rig.window.showWithoutActivating();
    rig.monitor.setPaused(paused);
    rig.keySender.setTrusted(trusted);
    rig.loginItem.enabled = loginEnabled;

    // Read after the four states are set, since the entries show the state at the time of the
    // call.
    const QList<Entry> entries = rig.menu.entries();
    QCOMPARE(entries.size(), StatusMenu::initialEntries().size());
    QCOMPARE(entryOf(entries, Action::TogglePanel).title, toggleTitle);
    // The title is the same in both states; the check mark tells whether capture is paused.
    QCOMPARE(entryOf(entries, Action::TogglePause).title, QStringLiteral("Pause Capture"));
    QCOMPARE(entryOf(entries, Action::TogglePause).checked, paused);
    QCOMPARE(entryOf(entries, Action::EnableAutoPaste).title, autoPasteTitle);
    QCOMPARE(entryOf(entries, Action::EnableAutoPaste).checked, trusted);
    QCOMPARE(entryOf(entries, Action::ToggleLaunchAtLogin).checked, loginEnabled);
    QCOMPARE(entryOf(entries, Action::ToggleLaunchAtLogin).helpText, rig.loginItem.helpText());
    // Keeps the comparison above from passing with two empty texts in the rows where login is on.
    QCOMPARE(entryOf(entries, Action::ToggleLaunchAtLogin).helpText.isEmpty(), !loginEnabled);
}

void TestStatusMenu::togglePanelFlipsTheTitle() {
    Rig rig;
    rig.window.showWithoutActivating();
    QCOMPARE(entryOf(rig.menu.entries(), Action::TogglePanel).title,
             QStringLiteral("Hide Stashwell  (Meta+Ctrl+V)"));
    rig.menu.trigger(Action::TogglePanel);
    QVERIFY(!rig.window.isVisible());
    QCOMPARE(entryOf(rig.menu.entries(), Action::TogglePanel).title,
             QStringLiteral("Show Stashwell  (Meta+Ctrl+V)"));
    // A second trigger brings the panel back, so the command goes by the window's state: shown,
    // hidden, shown.
    rig.menu.trigger(Action::TogglePanel);
    QVERIFY(rig.window.isVisible());
}

void TestStatusMenu::pauseFromElsewhereShowsOnOpening() {
    Rig rig;
    rig.monitor.setPaused(true); // from the panel
    // The pause was set on the monitor and not through the menu, so the entry has to read the
    // monitor's state. The triggers then flip from there: paused, running, paused.
    QVERIFY(entryOf(rig.menu.entries(), Action::TogglePause).checked);
    rig.menu.trigger(Action::TogglePause);
    QVERIFY(!rig.monitor.isPaused());
    rig.menu.trigger(Action::TogglePause);
    QVERIFY(rig.monitor.isPaused());
}

void TestStatusMenu::clearHistory_data() {
    QTest::addColumn<bool>("answersClear");
    QTest::newRow("Cancel keeps the history") << false;
    QTest::newRow("Clear removes the unpinned clips") << true;
}

void TestStatusMenu::clearHistory() {
    QFETCH(bool, answersClear);
    Rig rig;
    rig.store.add(textClip(QStringLiteral("old"), 1));
    rig.store.add(textClip(QStringLiteral("pinned"), 2));
    rig.store.add(textClip(QStringLiteral("new"), 3));
    // Of three clips, the one added second is at index 1 whichever end new clips go in. This is a
    // copy made before the pin, so its pin state is out of date; its id is what the test needs.
    const ClipboardItem pinned = rig.store.items().at(1);
    rig.store.togglePin(pinned);
    rig.store.setSlot(0, textClip(QStringLiteral("slot"), 4));
    // Taken after pinning, so the Cancel row compares order and pin state as well. The list keeps
    // its contents when the store changes later.
    const QList<ClipboardItem> before = rig.store.items();
    rig.host.answersClear = answersClear;

    rig.menu.trigger(Action::ClearHistory);
    // The question is asked once whatever the answer.
    QCOMPARE(rig.host.alerts, 1);
    if (answersClear) {
        QCOMPARE(rig.store.items().size(), 1);
        QCOMPARE(rig.store.items().first().id, pinned.id);
    } else {
        QCOMPARE(rig.store.items(), before);
    }
    // Clearing the history leaves the slots alone, so the slot must be filled in both rows.
    QVERIFY(rig.store.slots().at(0).has_value());
}

void TestStatusMenu::autoPasteAsksOnlyWhileUntrusted() {
    Rig rig;
    rig.menu.trigger(Action::EnableAutoPaste);
    QCOMPARE(rig.keySender.trustRequests(), 1);
    rig.keySender.setTrusted(true);
    rig.menu.trigger(Action::EnableAutoPaste);
    // Still 1: with trust granted there is nothing to ask for, and the same command makes no
    // second request.
    QCOMPARE(rig.keySender.trustRequests(), 1);
    QVERIFY(entryOf(rig.menu.entries(), Action::EnableAutoPaste).checked);
}

void TestStatusMenu::loginToggleAndRefusal() {
    Rig rig;
    rig.menu.trigger(Action::ToggleLaunchAtLogin);
    QVERIFY(entryOf(rig.menu.entries(), Action::ToggleLaunchAtLogin).checked);
    rig.loginItem.refuses = true;
    rig.menu.trigger(Action::ToggleLaunchAtLogin);
    // Two calls show that the refused toggle did reach the login item, so the unchanged state
    // below does not come from a lost command.
    QCOMPARE(rig.loginItem.toggles, 2);
    // The state shown is the real registration, unchanged by the refused toggle.
    QVERIFY(entryOf(rig.menu.entries(), Action::ToggleLaunchAtLogin).checked);
}

void TestStatusMenu::aboutAndQuitGoToTheHost() {
    Rig rig;
    rig.menu.trigger(Action::ShowAbout);
    QCOMPARE(rig.host.abouts, 1);
    // Checked before Quit is triggered, so that a mix-up of the two commands shows.
    QCOMPARE(rig.host.quits, 0);
    rig.menu.trigger(Action::Quit);
    QCOMPARE(rig.host.quits, 1);
}

// Gives the tests a QCoreApplication and no QApplication, so a test that makes a widget does not
// belong in this program.
QTEST_GUILESS_MAIN(TestStatusMenu)
#include "tst_statusmenu.moc"
