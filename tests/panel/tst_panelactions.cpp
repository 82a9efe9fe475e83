/*
 * Runs the panel's actions against a rig that holds the store, view, window, key sender and
 * scheduler, and checks what they leave behind. init() builds a new rig before each test and each
 * data row, and `actions` points into it. A test calls an action directly or, as a menu would,
 * finds an entry with entryAt() and runs the command that commandOf() takes from it. Results are
 * read from the toast, the store, the pasteboard and the window. Pastes and prompt focus are
 * checked after the test has advanced the scheduler.
 */
#include "commands/PanelKeys.h"
#include "commands/ProgramCommand.h"
#include "panel/PanelActions.h"
#include "support/PanelLogicRig.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {
// The row and slot-set actions take ids as text in this form, upper case and without braces;
// tileDropItem() takes the QUuid itself.
QString idText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A menu's entries as it shows them: "—" for a separator, a section label in brackets.
QStringList titles(const QList<MenuEntry> &entries) {
    // A disabled entry looks the same as an enabled one here, so tests that care look at `enabled`
    // themselves.
    QStringList result;
    for (const MenuEntry &entry : entries) {
        if (entry.kind == MenuEntry::Kind::Separator)
            result.append(u"—"_qs);
        else if (entry.kind == MenuEntry::Kind::Section)
            result.append(u"["_qs + entry.title + u"]"_qs);
        else
            result.append(entry.title);
    }
    return result;
}

// The entry reached through the titles of `path` (a submenu's title, then its entry's); a
// separator when there is none.
MenuEntry entryAt(QList<MenuEntry> entries, const QStringList &path) {
    MenuEntry found = MenuEntry::divider();
    for (const QString &title : path) {
        // Starting again at each level keeps a missing title from returning the entry of the level
        // above. If a title occurs twice, the last one wins.
        found = MenuEntry::divider();
        for (const MenuEntry &entry : entries)
            if (entry.kind != MenuEntry::Kind::Separator && entry.title == title)
                found = entry;
        // The next title is looked up in the submenu of the entry just found.
        entries = found.submenu;
    }
    return found;
}

// The command of the entry, or a value no command has where it runs another kind.
template<typename Command> Command commandOf(const MenuEntry &entry) {
    // An entry's command is a variant over several command enums; get_if gives null when it holds
    // one of another type.
    const Command *command = std::get_if<Command>(&entry.command);
    return command ? *command : Command(-1);
}
} // namespace

// Tests come in groups: the command tables, then rows and tiles, slot sets, prompts, the window
// and the header menu. Slots are counted from 0 in calls and from 1 in the texts shown.
class PanelActionsTest : public QObject {
    Q_OBJECT

private:
    // Replaced for each test, so toasts, paste counts and stored clips never carry over from one
    // to the next.
    std::unique_ptr<PanelLogicRig> f;
    // The panel's own actions, as its rows, tiles and menus reach them.
    PanelActions *actions = nullptr;

    // The fixed word for "no toast" lets the tables spell out silence like any other result.
    QString toast() const { return f->view.toast().message().value_or(u"(none)"_qs); }
    // Empty while the inspector is closed, so a comparison fails cleanly where reading the id
    // through it would not be possible.
    std::optional<QUuid> inspectedId() const {
        return f->view.inspecting() ? std::optional<QUuid>(f->view.inspecting()->id) : std::nullopt;
    }

    // What a command left behind, in one line: the toast, then each effect that shows.
    QString outcome(const ClipboardItem &clip) const {
        // The order of the checks below is the order of the words in the expected strings, for
        // example "Pasting… | slot 2 | pasted".
        QStringList parts{toast()};
        // `clip` is the copy from before the command, so the state afterwards has to be read from
        // the store by id.
        const auto stored = f->store.item(clip.id);
        if (!stored)
            parts.append(u"deleted"_qs);
        if (stored && stored->isPinned)
            parts.append(u"pinned"_qs);
        if (f->view.isInspecting())
            parts.append(u"inspecting"_qs);
        if (f->view.prompt().isVisible())
            parts.append(u"prompt"_qs);
        // Slots are matched by id and named from 1: the clip at index 3 reads "slot 4".
        for (int i = 0; i < HistoryStore::slotCount; ++i)
            if (f->store.slots()[i] && f->store.slots()[i]->id == clip.id)
                parts.append(u"slot "_qs + QString::number(i + 1));
        if (f->keySender.pastesSent() > 0)
            parts.append(u"pasted"_qs);
        return parts.join(u" | "_qs);
    }

private Q_SLOTS:
    // An argument of -1 means that the command takes none; only "save to slot" uses it, and its 3
    // is the slot shown as 4.
    void rowCommandsRunTheirAction_data() {
        using ClipCommand::Row;
        QTest::addColumn<Row>("command");
        QTest::addColumn<int>("argument");
        QTest::addColumn<QString>("expected");
        // The chord comes from PanelKeys, so the expected text follows the keys the panel names.
        const QString copied = u"Copied — press "_qs + PanelKeys::pasteChord();
        QTest::newRow("copy") << Row::Copy << -1 << copied;
        QTest::newRow("paste now") << Row::PasteNow << -1 << u"Pasting… | pasted"_qs;
        QTest::newRow("copy plain")
            << Row::CopyPlain << -1 << u"Plain text copied — press "_qs + PanelKeys::pasteChord();
        QTest::newRow("rename") << Row::Rename << -1 << u"(none) | prompt"_qs;
        // The clip has no name here, and the toast appears all the same.
        QTest::newRow("clear name") << Row::ClearName << -1 << u"Name cleared"_qs;
        QTest::newRow("save to slot") << Row::SaveToSlot << 3 << u"SAVED TO SLOT 4 | slot 4"_qs;
        QTest::newRow("pin") << Row::Pin << -1 << u"(none) | pinned"_qs;
        QTest::newRow("inspect") << Row::Inspect << -1 << u"(none) | inspecting"_qs;
        QTest::newRow("delete") << Row::Delete << -1 << u"(none) | deleted"_qs;
    }

    void rowCommandsRunTheirAction() {
        QFETCH(ClipCommand::Row, command);
        QFETCH(int, argument);
        QFETCH(QString, expected);
        f->keySender.setTrusted(true);
        // Two representations, so that the plain copy has a styled one to leave out.
        const ClipboardItem clip =
            f->add({PanelLogicRig::text(u"body"_qs),
                    PanelLogicRig::rep(PasteboardTypes::html, "<i>body</i>")});
        actions->runRowCommand(command, idText(clip.id), argument);
        // Long enough for the paste to be sent, short enough for the toast still to be there when
        // outcome() reads it.
        f->scheduler.advance(0.2);
        QCOMPARE(outcome(clip), expected);
    }

    // The clip sits in slot 2 from the start, so "slot 2" shows up in each result except that of
    // "clear", where the clip also stays in the history.
    void tileCommandsRunTheirAction_data() {
        using ClipCommand::Tile;
        QTest::addColumn<Tile>("command");
        QTest::addColumn<QString>("expected");
        // The only clip is also the newest, so saving the latest puts the same clip back into the
        // slot.
        QTest::newRow("save latest") << Tile::SaveLatest << u"Saved to slot 2 | slot 2"_qs;
        QTest::newRow("copy") << Tile::Copy
                              << u"Copied — press "_qs + PanelKeys::pasteChord() + u" | slot 2"_qs;
        QTest::newRow("paste now") << Tile::PasteNow << u"Pasting… | slot 2 | pasted"_qs;
        QTest::newRow("rename") << Tile::Rename << u"(none) | prompt | slot 2"_qs;
        QTest::newRow("inspect") << Tile::Inspect << u"(none) | inspecting | slot 2"_qs;
        QTest::newRow("clear") << Tile::Clear << u"Slot 2 cleared"_qs;
    }

    void tileCommandsRunTheirAction() {
        QFETCH(ClipCommand::Tile, command);
        QFETCH(QString, expected);
        f->keySender.setTrusted(true);
        const ClipboardItem clip = f->addText(u"body"_qs);
        // Index 1, the slot shown as 2; the command below is sent to the same tile.
        f->store.setSlot(1, clip);
        actions->runTileCommand(command, 1);
        f->scheduler.advance(0.2);
        QCOMPARE(outcome(clip), expected);
    }

    // A value outside the enum must end in a warning and change nothing. Each ignoreMessage() has
    // to come before its call, and it also fails the test if the warning is not printed.
    void anUnknownCommandIsReported() {
        const ClipboardItem clip = f->addText(u"body"_qs);
        f->store.setSlot(0, clip);
        QTest::ignoreMessage(QtWarningMsg, "PanelActions: no row command has the value 42");
        actions->runRowCommand(ClipCommand::Row(42), idText(clip.id), -1);
        QTest::ignoreMessage(QtWarningMsg, "PanelActions: no tile command has the value -1");
        actions->runTileCommand(ClipCommand::Tile(-1), 0);
        QTest::ignoreMessage(QtWarningMsg, "PanelActions: no header command has the value 9");
        actions->runHeaderCommand(PanelCommand::Header(9));
        QTest::ignoreMessage(QtWarningMsg, "PanelActions: no slot-set command has the value 7");
        actions->runSlotSetCommand(PanelCommand::SlotSet(7), idText(clip.id));
        // The slot filled at the start is the only trace left: no toast, no deletion, no prompt.
        QCOMPARE(outcome(clip), u"(none) | slot 1"_qs);
        QCOMPARE(f->store.items().size(), 1);
    }

    // These names are compared as literal text, so renaming a command's identifier shows up here.
    // The last check goes through a menu entry, which takes its name from its command.
    void commandNamesAreTheEntriesIdentifiers() {
        QCOMPARE(ClipCommand::name(ClipCommand::Row::PasteNow), u"pasteNow"_qs);
        QCOMPARE(ClipCommand::name(ClipCommand::Row::Delete), u"delete"_qs);
        QCOMPARE(ClipCommand::name(ClipCommand::Tile::SaveLatest), u"saveLatest"_qs);
        QCOMPARE(PanelCommand::name(PanelCommand::Header::HidePanel), u"hidePanel"_qs);
        QCOMPARE(entryAt(actions->headerMenu(), {u"Quit Stashwell"_qs}).name(), u"quit"_qs);
    }

    // Runs once before the tests and sends QStandardPaths to test folders, away from the user's
    // own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // QtTest calls this after the _data function has filled its table, so a _data function must
    // not touch the rig or `actions`.
    void init() {
        f = std::make_unique<PanelLogicRig>();
        actions = &f->actions;
    }
    // `actions` points into the rig, so it is cleared before the rig goes.
    void cleanup() {
        actions = nullptr;
        f.reset();
    }

    // The same save is worded in capitals from a row and in normal case from a tile; both name
    // index 2 as slot 3.
    void rowAndTileSaveToastsDiffer() {
        const ClipboardItem older = f->addText(u"older"_qs);
        const ClipboardItem newest = f->addText(u"newest"_qs);
        f->view.search().setText(u"older"_qs); // the tile saves the newest clip all the same
        actions->rowSaveToSlot(idText(older.id), 2);
        QCOMPARE(toast(), u"SAVED TO SLOT 3"_qs);
        QCOMPARE(f->store.slots()[2]->id, older.id);
        actions->tileSaveLatest(2);
        QCOMPARE(toast(), u"Saved to slot 3"_qs);
        QCOMPARE(f->store.slots()[2]->id, newest.id);
    }

    // With no clip to take, the tile says so and the slot stays empty.
    void savingLatestIntoASlotWithEmptyHistory() {
        actions->tileSaveLatest(0);
        QCOMPARE(toast(), u"Nothing to save yet"_qs);
        QVERIFY(!f->store.hasFilledSlots());
    }

    // A row is part of the list, so inspecting it moves the selection there; a tile is not, so the
    // list keeps its own.
    void rowInspectSelectsButTileInspectDoesNot() {
        const ClipboardItem first = f->addText(u"first"_qs);
        const ClipboardItem second = f->addText(u"second"_qs);
        f->store.setSlot(4, first);
        // Puts the selection on the newest clip, "second", which differs from the slotted one and
        // so shows whether it moved.
        f->view.search().resetSelection();
        actions->tileInspect(4);
        QCOMPARE(inspectedId(), std::optional<QUuid>(first.id));
        QCOMPARE(f->view.search().selectedID(), std::optional<QUuid>(second.id));
        actions->rowInspect(idText(first.id));
        QCOMPARE(f->view.search().selectedID(), std::optional<QUuid>(first.id));
        actions->closeInspector();
        QVERIFY(!f->view.isInspecting());
    }

    // Deleting the very row that is inspected closes the inspector even though slot 1 was given
    // the clip; clearing the history, tested next, treats a slotted clip differently.
    void deletingTheInspectedRowClosesTheInspectorEvenIfSlotted() {
        const ClipboardItem clip = f->addText(u"first"_qs);
        f->store.setSlot(0, clip);
        actions->rowInspect(idText(clip.id));
        actions->rowDelete(idText(clip.id));
        QVERIFY(!f->view.isInspecting());
        QVERIFY(f->store.items().isEmpty());
        // A deletion gives no toast.
        QVERIFY(!f->view.toast().isVisible());
    }

    void clearingHistoryClosesTheInspectorUnlessTheClipIsSlotted_data() {
        QTest::addColumn<bool>("slotted");
        QTest::addColumn<bool>("stillInspecting");
        QTest::newRow("in no slot") << false << false;
        QTest::newRow("kept by a hot slot") << true << true;
    }

    // The inspected clip is not pinned and leaves the history in both rows. The inspector may stay
    // open only where a slot still holds the clip.
    void clearingHistoryClosesTheInspectorUnlessTheClipIsSlotted() {
        QFETCH(bool, slotted);
        QFETCH(bool, stillInspecting);
        const ClipboardItem clip = f->addText(u"first"_qs);
        // The pinned clip shows that clearing the history spares it: one item is left, and it is
        // this one.
        const ClipboardItem pinned = f->pin(f->addText(u"kept"_qs));
        if (slotted)
            f->store.setSlot(1, clip);
        actions->rowInspect(idText(clip.id));
        actions->clearHistory();
        QCOMPARE(toast(), u"History cleared"_qs);
        QCOMPARE(f->view.isInspecting(), stillInspecting);
        QCOMPARE(f->store.items().size(), 1);
        QCOMPARE(f->store.items().first().id, pinned.id);
    }

    // Here a slot does not keep the inspector open, unlike when only the history is cleared.
    void clearingEverythingClosesTheInspector() {
        const ClipboardItem clip = f->addText(u"first"_qs);
        f->store.setSlot(1, clip);
        actions->tileInspect(1);
        actions->clearEverything();
        QVERIFY(!f->view.isInspecting());
        QCOMPARE(toast(), u"Everything cleared"_qs);
    }

    void clearingSlots() {
        const ClipboardItem clip = f->addText(u"first"_qs);
        f->store.setSlot(0, clip);
        actions->tileInspect(0);
        actions->tileClear(0);
        QVERIFY(!f->view.isInspecting());
        QVERIFY(!f->store.slots()[0]);
        QCOMPARE(toast(), u"Slot 1 cleared"_qs);
        // Slot 4 was never filled; clearing it still gives the toast.
        actions->tileClear(3);
        QCOMPARE(toast(), u"Slot 4 cleared"_qs);
    }

    // The inspector holds its own copy: a new name and a pin reach the store but not what is being
    // inspected.
    void inspectorKeepsTheCopyItWasOpenedWith() {
        const ClipboardItem clip = f->addText(u"first"_qs);
        actions->rowInspect(idText(clip.id));
        f->store.setName(u"Renamed"_qs, clip.id);
        // The clip is read again because the local copy lacks the name just given.
        f->store.togglePin(*f->store.item(clip.id));
        QVERIFY(f->view.isInspecting());
        QCOMPARE(f->view.inspecting()->customName, std::nullopt);
        QVERIFY(!f->view.inspecting()->isPinned);
    }

    // An id the store does not know is ignored without a toast; a known one lands in index 4,
    // shown as slot 5.
    void droppingOnATile() {
        const ClipboardItem clip = f->addText(u"first"_qs);
        actions->tileDropItem(0, QUuid::createUuid());
        QVERIFY(!f->store.hasFilledSlots());
        QVERIFY(!f->view.toast().isVisible());
        actions->tileDropItem(4, clip.id);
        QCOMPARE(f->store.slots()[4]->id, clip.id);
        QCOMPARE(toast(), u"Dropped into slot 5"_qs);
    }

    // An empty tile stays silent: no copy, no inspector, no prompt and no toast, whereas clearing
    // one does give a toast.
    void emptySlotsIgnoreActivateInspectAndRename() {
        actions->tileActivate(0, true);
        actions->tileInspect(0);
        actions->tileRename(0);
        QVERIFY(f->pasteboard.contents().isEmpty());
        QVERIFY(!f->view.isInspecting());
        QVERIFY(!f->view.prompt().isVisible());
        QVERIFY(!f->view.toast().isVisible());
    }

    void filledTileArmsAndPastes() {
        f->keySender.setTrusted(true);
        const ClipboardItem clip = f->addText(u"slotted"_qs);
        f->store.setSlot(2, clip);
        // With `true` the tile goes on to paste; rowArm() with `false`, in the next test, stops at
        // the copy.
        actions->tileActivate(2, true);
        QCOMPARE(f->pasteboardText(), u"slotted"_qs);
        QCOMPARE(toast(), u"Pasting…"_qs);
        f->scheduler.advance(0.2);
        QCOMPARE(f->keySender.pastesSent(), 1);
        actions->tileRename(2);
        // A clip without a name gets "Name this clip"; one that has a name gets "Rename clip", as
        // the next test shows.
        QCOMPARE(f->view.prompt().title(), std::optional<QString>(u"Name this clip"_qs));
    }

    void rowArmingNamingAndPinning() {
        const ClipboardItem clip =
            f->add({PanelLogicRig::text(u"plain"_qs),
                    PanelLogicRig::rep(PasteboardTypes::html, "<b>plain</b>")});
        actions->rowArmPlain(idText(clip.id));
        QCOMPARE(toast(), u"Plain text copied — press "_qs + PanelKeys::pasteChord());
        // The clip has two representations, and the plain copy puts just one on the pasteboard.
        QCOMPARE(f->pasteboard.contents().size(), 1);
        actions->rowArm(idText(clip.id), false);
        QCOMPARE(toast(), u"Copied — press "_qs + PanelKeys::pasteChord());

        f->store.setName(u"Label"_qs, clip.id);
        actions->rowRename(idText(clip.id));
        QCOMPARE(f->view.prompt().title(), std::optional<QString>(u"Rename clip"_qs));
        actions->rowClearName(idText(clip.id));
        QCOMPARE(toast(), u"Name cleared"_qs);
        // Clearing leaves no name at all, not an empty one, so the clip counts as unnamed again.
        QCOMPARE(f->store.item(clip.id)->customName, std::nullopt);

        actions->rowPin(idText(clip.id));
        QVERIFY(f->store.item(clip.id)->isPinned);
        QCOMPARE(f->view.search().pinnedItems().size(), 1);
    }

    // What choosing the entry does: its command with its argument, as the menu passes them.
    void chooseSlotSetEntry(const QStringList &path) {
        // The menu is fetched anew for each choice, since titles such as "Morning  (2)" change
        // with the slots. QtTest does not run this slot as a test because it takes a parameter.
        const MenuEntry entry = entryAt(actions->slotSetMenu(), path);
        QVERIFY2(entry.enabled, qPrintable(path.join(u" > "_qs)));
        // Entries for a saved set carry its id; "Save" has none and passes an empty text.
        const QUuid *setId = std::get_if<QUuid>(&entry.argument);
        actions->runSlotSetCommand(commandOf<PanelCommand::SlotSet>(entry),
                                   setId ? idText(*setId) : QString());
    }

    void slotSetMenu() {
        const QString save = u"Save Current Slots as Set…"_qs;
        // With no slot filled the menu has one entry, and it is disabled. Running its command past
        // the menu must not open a prompt either.
        QCOMPARE(titles(actions->slotSetMenu()), QStringList{save});
        QVERIFY(!entryAt(actions->slotSetMenu(), {save}).enabled);
        actions->runSlotSetCommand(PanelCommand::SlotSet::Save);
        QVERIFY(!f->view.prompt().isVisible());

        const ClipboardItem a = f->addText(u"a"_qs);
        const ClipboardItem b = f->addText(u"b"_qs);
        f->store.setSlot(0, a);
        f->store.setSlot(3, b);
        chooseSlotSetEntry({save});
        f->view.prompt().setText(u"Morning"_qs);
        f->view.prompt().commit();
        // The title is the name, two spaces and the number of filled slots: indexes 0 and 3 make
        // "(2)". The separator and the label come with the first set.
        QCOMPARE(titles(actions->slotSetMenu()),
                 (QStringList{save, u"—"_qs, u"[Saved Sets]"_qs, u"Morning  (2)"_qs}));
        QCOMPARE(titles(entryAt(actions->slotSetMenu(), {u"Morning  (2)"_qs}).submenu),
                 (QStringList{u"Load"_qs, u"Update to Current Slots"_qs, u"Rename…"_qs, u"—"_qs,
                              u"Delete"_qs}));

        // Emptying the slot first proves that loading brings "b" back from the set.
        f->store.setSlot(3, std::nullopt);
        chooseSlotSetEntry({u"Morning  (2)"_qs, u"Load"_qs});
        QCOMPARE(toast(), u"Loaded “Morning”"_qs);
        QCOMPARE(f->store.slots()[3]->id, b.id);

        // Only index 3 is still filled, so the update takes the count from 2 to 1, and the paths
        // below must use the new title.
        f->store.setSlot(0, std::nullopt);
        chooseSlotSetEntry({u"Morning  (2)"_qs, u"Update to Current Slots"_qs});
        QCOMPARE(toast(), u"Updated “Morning”"_qs);
        QCOMPARE(titles(actions->slotSetMenu()).last(), u"Morning  (1)"_qs);

        chooseSlotSetEntry({u"Morning  (1)"_qs, u"Rename…"_qs});
        QCOMPARE(f->view.prompt().text(), u"Morning"_qs);
        // Dismissing keeps the old name, which the next path relies on.
        f->view.prompt().dismiss();

        chooseSlotSetEntry({u"Morning  (1)"_qs, u"Delete"_qs});
        QCOMPARE(toast(), u"Deleted “Morning”"_qs);
        // With the last set gone, the separator and the label go too.
        QCOMPARE(titles(actions->slotSetMenu()), QStringList{save});
    }

    // `which` picks the way the prompt is opened; the other columns are what it shows and the
    // toast after committing "Fresh".
    void promptsNameClipsAndSets_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("toast");
        QTest::newRow("name a clip") << u"rename unnamed"_qs << u"Name this clip"_qs << QString()
                                     << u"Clip name"_qs << u"Named “Fresh”"_qs;
        QTest::newRow("rename a clip") << u"rename named"_qs << u"Rename clip"_qs << u"Old"_qs
                                       << u"Clip name"_qs << u"Named “Fresh”"_qs;
        QTest::newRow("rename a slotted clip")
            << u"rename tile"_qs << u"Rename clip"_qs << u"Old"_qs << u"Clip name"_qs
            << u"Named “Fresh”"_qs;
        QTest::newRow("save slots as set")
            << u"save set"_qs << u"Save current slots as a set"_qs << QString() << u"Set name"_qs
            << u"Saved set “Fresh”"_qs;
        QTest::newRow("rename set") << u"rename set"_qs << u"Rename set"_qs << u"Morning"_qs
                                    << u"Set name"_qs << u"Renamed to “Fresh”"_qs;
    }

    void promptsNameClipsAndSets() {
        QFETCH(QString, which);
        QFETCH(QString, title);
        QFETCH(QString, initial);
        QFETCH(QString, placeholder);
        QFETCH(QString, toast);
        ClipboardItem clip = f->addText(u"body"_qs);
        f->store.setSlot(0, clip);
        // Each row has this set, so "rename set" finds one to rename, while "save set" adds a
        // second beside it.
        f->store.saveCurrentSlotsAsSet(u"Morning"_qs);
        if (which == u"rename unnamed"_qs) {
            actions->rowRename(idText(clip.id));
        } else if (which == u"rename named"_qs) {
            // The spaces around the name must not reach the prompt, which is expected to open with
            // "Old".
            f->store.setName(u"  Old "_qs, clip.id);
            actions->rowRename(idText(clip.id));
        } else if (which == u"rename tile"_qs) {
            f->store.setName(u"  Old "_qs, clip.id);
            // The slot is given the clip again as the store now has it, so that the tile's prompt
            // meets the named one.
            f->store.setSlot(0, *f->store.item(clip.id));
            actions->tileRename(0);
        } else if (which == u"save set"_qs) {
            actions->saveSlotSet();
        } else {
            actions->renameSlotSet(idText(f->store.slotSets().first().id));
        }
        NamePrompt &prompt = f->view.prompt();
        QCOMPARE(prompt.title(), std::optional<QString>(title));
        QCOMPARE(prompt.text(), initial);
        QCOMPARE(prompt.placeholder(), placeholder);
        QVERIFY(f->window.isKeyWindow());
        // Focus is checked once the scheduler has run what was due at once; the window is already
        // key before that.
        f->scheduler.advance(0);
        QVERIFY(prompt.isFocused());

        // Spaces, tabs and line breaks around the name are cut off, so the stored name and the
        // toast both say "Fresh".
        prompt.setText(u" \t Fresh \n"_qs);
        prompt.commit();
        QVERIFY(!prompt.isVisible());
        QVERIFY(!f->window.isKeyWindow());
        // The fetched column `toast` hides the method of that name, hence `this->`.
        QCOMPARE(this->toast(), toast);
        // Three rows name a clip, the tile's included, and are checked in the history. "save set"
        // and "rename set" both expect "Fresh" as the first set, so a newly saved one must stand
        // ahead of "Morning".
        if (which.startsWith(u"rename"_qs) && which != u"rename set"_qs)
            QCOMPARE(f->store.item(clip.id)->customName, std::optional<QString>(u"Fresh"_qs));
        else
            QCOMPARE(f->store.slotSets().first().name, u"Fresh"_qs);
    }

    void aBlankOrDismissedNameChangesNothing_data() {
        QTest::addColumn<bool>("dismiss");
        QTest::newRow("blank name") << false;
        QTest::newRow("dismissed") << true;
    }

    // Committing must do nothing in both rows: once because only white space was typed, once
    // because the prompt is already closed although "Kept?" was typed.
    void aBlankOrDismissedNameChangesNothing() {
        QFETCH(bool, dismiss);
        const ClipboardItem clip = f->addText(u"body"_qs);
        actions->rowRename(idText(clip.id));
        f->view.prompt().setText(dismiss ? u"Kept?"_qs : u"  \n "_qs);
        if (dismiss)
            f->view.prompt().dismiss();
        f->view.prompt().commit();
        QVERIFY(!f->view.prompt().isVisible());
        QVERIFY(!f->view.toast().isVisible());
        QCOMPARE(f->store.item(clip.id)->customName, std::nullopt);
    }

    // The panel starts out on top, so the first toggle takes it down to a normal window and the
    // second brings it back.
    void pinButtonTogglesTheLevelWithAToast() {
        actions->togglePin();
        QVERIFY(!f->controller.alwaysOnTop());
        QVERIFY(!f->window.staysOnTop);
        QCOMPARE(toast(), u"Normal window"_qs);
        actions->togglePin();
        QVERIFY(f->window.staysOnTop);
        QCOMPARE(toast(), u"Staying on top"_qs);
    }

    // The collapsed height is fixed by number. Pausing and resuming each signal once, hence two
    // signals, and none of these steps gives a toast.
    void collapseExpandAndPause() {
        actions->collapse();
        QVERIFY(f->controller.collapsed());
        QCOMPARE(f->window.frame().height(), 66);
        actions->expand();
        QVERIFY(!f->controller.collapsed());
        QSignalSpy paused(&f->monitor, &ClipboardMonitor::isPausedChanged);
        actions->togglePause();
        QVERIFY(f->monitor.isPaused());
        actions->togglePause();
        QVERIFY(!f->monitor.isPaused());
        QCOMPARE(paused.count(), 2);
        QVERIFY(!f->view.toast().isVisible());
    }

    // The two lists differ in one entry, the offer of Auto-Paste just before "Hide Panel".
    void headerMenuOffersAutoPasteOnlyWithoutTrust_data() {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QStringList>("expected");
        const QString hide = u"Hide Panel  "_qs + PanelKeys::hidePanelKey();
        QTest::newRow("trusted") << true
                                 << QStringList{u"Clear History (keep pinned)"_qs,
                                                u"Clear Everything"_qs,
                                                u"—"_qs,
                                                hide,
                                                u"—"_qs,
                                                u"Quit Stashwell"_qs};
        QTest::newRow("not trusted") << false
                                     << QStringList{u"Clear History (keep pinned)"_qs,
                                                    u"Clear Everything"_qs,
                                                    u"—"_qs,
                                                    u"Enable Auto-Paste (Accessibility)…"_qs,
                                                    hide,
                                                    u"—"_qs,
                                                    u"Quit Stashwell"_qs};
    }

    void headerMenuOffersAutoPasteOnlyWithoutTrust() {
        QFETCH(bool, trusted);
        QFETCH(QStringList, expected);
        f->keySender.setTrusted(trusted);
        QCOMPARE(titles(actions->headerMenu()), expected);
        // The expected titles are built from the same function and would follow it, so the key
        // itself is checked here.
        QCOMPARE(PanelKeys::hidePanelKey(), u"Esc"_qs);
    }

    void headerMenuOffersHotKeySetupWhileTheKeysDoNotReachEveryWindow() {
        f->keySender.setTrusted(true);
        const QString setUp = u"Set Up Hot Keys…"_qs;
        QVERIFY(!titles(actions->headerMenu()).contains(setUp));
        // The program's entries are looked up whenever the menu is built: adding one makes it
        // appear, and clearing them below makes it go.
        f->programCommands.entries = {MenuEntry::item(ProgramCommand::Tray::SetUpHotKeys, setUp)};
        const QStringList offered = titles(actions->headerMenu());
        // The entry must stand directly before "Hide Panel".
        QCOMPARE(offered.indexOf(setUp),
                 offered.indexOf(u"Hide Panel  "_qs + PanelKeys::hidePanelKey()) - 1);
        const MenuEntry entry = entryAt(actions->headerMenu(), {setUp});
        QCOMPARE(entry.name(), u"setUpHotKeys"_qs);
        // A command of the program is handed on to it rather than run as a header command; the rig
        // records it in `ran`.
        actions->runProgramCommand(commandOf<ProgramCommand::Tray>(entry));
        QCOMPARE(f->programCommands.ran, QList{ProgramCommand::Tray::SetUpHotKeys});
        f->programCommands.entries.clear();
        QVERIFY(!titles(actions->headerMenu()).contains(setUp));
    }

    // Where no tray shows the tray menu, the ⋯ menu carries its entries before "Hide Panel",
    // as the program gives them; the tray menu's Auto-Paste stands in for the panel's own.
    void headerMenuCarriesTheTrayMenusEntries_data() {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QStringList>("expected");
        const QString hide = u"Hide Panel  "_qs + PanelKeys::hidePanelKey();
        // Both rows expect the same list: once the program supplies an Auto-Paste entry, the
        // panel's own is left out, even without trust.
        for (const bool trusted : {false, true})
            QTest::newRow(trusted ? "trusted" : "not trusted")
                << trusted
                << QStringList{u"Clear History (keep pinned)"_qs,
                               u"Clear Everything"_qs,
                               u"—"_qs,
                               u"Enable Auto-Paste…"_qs,
                               u"Launch at Login"_qs,
                               u"About Stashwell"_qs,
                               hide,
                               u"—"_qs,
                               u"Quit Stashwell"_qs};
    }

    void headerMenuCarriesTheTrayMenusEntries() {
        QFETCH(bool, trusted);
        QFETCH(QStringList, expected);
        using ProgramCommand::Tray;
        f->keySender.setTrusted(trusted);
        // Checked and with a help text, to show that an entry is carried over whole and not just
        // by its title.
        MenuEntry login =
            MenuEntry::checkItem(Tray::ToggleLaunchAtLogin, u"Launch at Login"_qs, true);
        login.helpText = u"At login, starts stashwell."_qs;
        f->programCommands.entries = {
            MenuEntry::checkItem(Tray::EnableAutoPaste, u"Enable Auto-Paste…"_qs, false), login,
            MenuEntry::item(Tray::ShowAbout, u"About Stashwell"_qs)};
        QCOMPARE(titles(actions->headerMenu()), expected);
        const MenuEntry carried = entryAt(actions->headerMenu(), {u"Launch at Login"_qs});
        QVERIFY(carried.checkable && carried.checked);
        QCOMPARE(carried.helpText, login.helpText);

        // Run in the opposite order to the menu, so `ran` shows the order of the calls.
        for (const QString &title : {u"About Stashwell"_qs, u"Launch at Login"_qs})
            actions->runProgramCommand(
                commandOf<ProgramCommand::Tray>(entryAt(actions->headerMenu(), {title})));
        QCOMPARE(f->programCommands.ran, (QList{Tray::ShowAbout, Tray::ToggleLaunchAtLogin}));
        // Neither building the menu nor running these two commands asks for trust.
        QCOMPARE(f->keySender.trustRequests(), 0);
    }

    // Each result gives the toast, the number of clips left and whether the panel is shown, then a
    // request for trust or to quit if there was one.
    void headerMenuEntriesRunTheirCommand_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("clear history")
            << u"Clear History (keep pinned)"_qs << u"History cleared | 1 left | shown"_qs;
        QTest::newRow("clear everything")
            << u"Clear Everything"_qs << u"Everything cleared | 0 left | shown"_qs;
        QTest::newRow("auto-paste") << u"Enable Auto-Paste (Accessibility)…"_qs
                                    << u"(none) | 2 left | shown | trust asked"_qs;
        QTest::newRow("hide") << u"Hide Panel  "_qs + PanelKeys::hidePanelKey()
                              << u"(none) | 2 left | hidden"_qs;
        QTest::newRow("quit") << u"Quit Stashwell"_qs << u"(none) | 2 left | shown | quit"_qs;
    }

    void headerMenuEntriesRunTheirCommand() {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        // One pinned and one loose clip tell the two ways of clearing apart: clearing the history
        // leaves 1, clearing everything leaves 0.
        f->pin(f->addText(u"kept"_qs));
        f->addText(u"dropped"_qs);
        // The panel must be on screen first, or "hidden" would prove nothing about the hide entry.
        // Trust is not given, since the Auto-Paste entry is offered only without it.
        f->controller.toggle();
        // Quitting is only a signal from the actions, so the test can watch for it and carry on.
        QSignalSpy quit(actions, &PanelActions::quitRequested);

        actions->runHeaderCommand(
            commandOf<PanelCommand::Header>(entryAt(actions->headerMenu(), {title})));

        QStringList parts{toast(), QString::number(f->store.items().size()) + u" left"_qs,
                          f->window.isVisible() ? u"shown"_qs : u"hidden"_qs};
        if (f->keySender.trustRequests() > 0)
            parts.append(u"trust asked"_qs);
        if (!quit.isEmpty())
            parts.append(u"quit"_qs);
        QCOMPARE(parts.join(u" | "_qs), expected);
    }
};

// Q_OBJECT stands in a source file, so the moc output has to be included after the class.
QTEST_MAIN(PanelActionsTest)
#include "tst_panelactions.moc"
