/*
 * Carries out what the user picks on clip rows, slot tiles and the panel's menus. The run methods
 * turn a command value into one step, which changes the store, the view or the controller and
 * often confirms with a toast. Clips and sets arrive as ids and are looked up when the command
 * runs, so a row or slot-set command whose target has gone does nothing. Naming goes through the
 * prompt and finishes later, in its callback. The menus are built from the current state on each
 * call.
 */
#include "panel/PanelActions.h"

#include "capture/ClipboardMonitor.h"
#include "commands/PanelKeys.h"
#include "commands/ProgramCommands.h"
#include "panel/NamePrompt.h"
#include "panel/PanelController.h"
#include "panel/PanelRootView.h"
#include "panel/PanelSearch.h"
#include "panel/PanelToast.h"
#include "panel/PanelWindow.h"
#include "platform/KeySender.h"
#include "store/HistoryStore.h"

#include <algorithm>

namespace {
// Puts the name in curly double quotes: the prefix "Named " and the name Notes give Named “Notes”.
QString quoted(const QString &prefix, const QString &name) {
    return prefix + QChar(0x201C) + name + QChar(0x201D);
}

// Slots count from 0 in the code and from 1 in the toasts, so index 0 is announced as slot 1.
bool validSlot(int index) {
    return index >= 0 && index < HistoryStore::slotCount;
}

// Returns a copy of the set, so callers can still show its name after the store has changed or
// deleted it. Text that is no UUID parses to the null id.
std::optional<SlotSet> findSet(const HistoryStore &store, const QString &setId) {
    const QUuid id(setId);
    for (const SlotSet &set : store.slotSets())
        if (set.id == id)
            return set;
    return std::nullopt;
}

// The same command values appear in every set's submenu; the id in the argument tells which set is
// meant.
MenuEntry slotSetEntry(PanelCommand::SlotSet command, const QString &title, const QUuid &setId,
                       bool destructive = false) {
    MenuEntry entry = MenuEntry::item(command, title, destructive);
    entry.argument = setId;
    return entry;
}
} // namespace

PanelActions::PanelActions(HistoryStore &store, ClipboardMonitor &monitor, KeySender &keySender,
                           PanelController &controller, PanelRootView &view,
                           ProgramCommands &program, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_monitor(monitor)
    , m_keySender(keySender)
    , m_controller(controller)
    , m_view(view)
    , m_program(program) {
    // Covers clips that leave the store by any route, not just through the commands here.
    connect(&m_store, &HistoryStore::itemsChanged, this,
            &PanelActions::closeInspectorWhenClipIsGone);
}

std::optional<ClipboardItem> PanelActions::listedClip(const QString &clipId) const {
    return m_store.item(QUuid(clipId));
}

// Absent for an index out of range and for an empty slot alike. A caller that must tell them
// apart, such as tileClear, checks validSlot itself.
std::optional<ClipboardItem> PanelActions::slotClip(int slotIndex) const {
    if (!validSlot(slotIndex))
        return std::nullopt;
    return m_store.slots().at(slotIndex);
}

bool PanelActions::isInspected(const QUuid &id) const {
    return m_view.inspecting() && m_view.inspecting()->id == id;
}

// Only SaveToSlot reads the argument, as a slot index from 0. Every case returns, so the warning
// is reached only by a number outside the enum; with no default case, compilers can point out an
// enumerator that was added but not handled.
void PanelActions::runRowCommand(ClipCommand::Row command, const QString &clipId, int argument) {
    using ClipCommand::Row;
    switch (command) {
    case Row::Copy:
        return rowArm(clipId, false);
    case Row::PasteNow:
        return rowArm(clipId, true);
    case Row::CopyPlain:
        return rowArmPlain(clipId);
    case Row::Rename:
        return rowRename(clipId);
    case Row::ClearName:
        return rowClearName(clipId);
    case Row::SaveToSlot:
        return rowSaveToSlot(clipId, argument);
    case Row::Pin:
        return rowPin(clipId);
    case Row::Inspect:
        return rowInspect(clipId);
    case Row::Delete:
        return rowDelete(clipId);
    }
    qWarning("PanelActions: no row command has the value %d", int(command));
}

// Built like runRowCommand: the warning is for values outside the enum. The index is checked in
// the steps, not here.
void PanelActions::runTileCommand(ClipCommand::Tile command, int slotIndex) {
    using ClipCommand::Tile;
    switch (command) {
    case Tile::SaveLatest:
        return tileSaveLatest(slotIndex);
    case Tile::Copy:
        return tileActivate(slotIndex, false);
    case Tile::PasteNow:
        return tileActivate(slotIndex, true);
    case Tile::Rename:
        return tileRename(slotIndex);
    case Tile::Inspect:
        return tileInspect(slotIndex);
    case Tile::Clear:
        return tileClear(slotIndex);
    }
    qWarning("PanelActions: no tile command has the value %d", int(command));
}

// Copy and Paste Now differ only in the paste flag. The last argument of arm stays false here;
// rowArmPlain is the one that sets it.
void PanelActions::rowArm(const QString &clipId, bool paste) {
    if (const auto clip = listedClip(clipId))
        m_view.arm(*clip, paste, false);
}

void PanelActions::rowArmPlain(const QString &clipId) {
    if (const auto clip = listedClip(clipId))
        m_view.arm(*clip, false, true);
}

void PanelActions::rowInspect(const QString &clipId) {
    if (const auto clip = listedClip(clipId)) {
        // The row is selected too, so the list and the inspector point at the same clip.
        // tileInspect leaves the selection as it is.
        m_view.search().setSelectedID(clip->id);
        m_view.setInspecting(clip);
    }
}

void PanelActions::rowPin(const QString &clipId) {
    if (const auto clip = listedClip(clipId))
        m_store.togglePin(*clip);
}

void PanelActions::rowDelete(const QString &clipId) {
    const auto clip = listedClip(clipId);
    if (!clip)
        return;
    // Closed here even if a slot still holds the clip: closeInspectorWhenClipIsGone would keep the
    // inspector open in that case.
    if (isInspected(clip->id))
        m_view.setInspecting(std::nullopt, PanelRootView::InspectorMotion::Vanish);
    m_store.remove(*clip);
}

void PanelActions::rowSaveToSlot(const QString &clipId, int slotIndex) {
    const auto clip = listedClip(clipId);
    // Both the clip and the index are checked first, so no toast announces a save that was not
    // attempted.
    if (!clip || !validSlot(slotIndex))
        return;
    m_store.setSlot(slotIndex, clip);
    m_view.toast().show(QStringLiteral("SAVED TO SLOT ") + QString::number(slotIndex + 1));
}

void PanelActions::rowRename(const QString &clipId) {
    if (const auto clip = listedClip(clipId))
        promptRename(*clip);
}

void PanelActions::rowClearName(const QString &clipId) {
    const auto clip = listedClip(clipId);
    if (!clip)
        return;
    // An absent name removes the custom one; promptRename passes a real name through the same
    // call.
    m_store.setName(std::nullopt, clip->id);
    m_view.toast().show(QStringLiteral("Name cleared"));
}

// Shared by rows and tiles. The title depends on whether the clip has a name once trimmed; without
// one the field starts empty.
void PanelActions::promptRename(const ClipboardItem &item) {
    const auto name = item.trimmedName();
    const QUuid id = item.id;
    m_view.prompt().ask(name ? QStringLiteral("Rename clip") : QStringLiteral("Name this clip"),
                        name.value_or(QString()), QStringLiteral("Clip name"),
                        [this, id](const QString &newName) {
                            m_store.setName(newName, id);
                            m_view.toast().show(quoted(QStringLiteral("Named "), newName));
                        });
}

void PanelActions::tileActivate(int slotIndex, bool paste) {
    if (const auto clip = slotClip(slotIndex))
        m_view.arm(*clip, paste, false);
}

void PanelActions::tileSaveLatest(int slotIndex) {
    if (!validSlot(slotIndex))
        return;
    // The first item of the store's list is taken as the latest clip.
    const QList<ClipboardItem> &items = m_store.items();
    if (items.isEmpty()) {
        m_view.toast().show(QStringLiteral("Nothing to save yet"));
        return;
    }
    m_store.setSlot(slotIndex, items.first());
    m_view.toast().show(QStringLiteral("Saved to slot ") + QString::number(slotIndex + 1));
}

void PanelActions::tileInspect(int slotIndex) {
    if (const auto clip = slotClip(slotIndex))
        m_view.setInspecting(clip);
}

void PanelActions::tileClear(int slotIndex) {
    if (!validSlot(slotIndex))
        return;
    // The inspector closes even if the clip is also in the history. An empty slot skips only this
    // step: the slot is still set to empty and the toast still appears.
    if (const auto clip = slotClip(slotIndex); clip && isInspected(clip->id))
        m_view.setInspecting(std::nullopt, PanelRootView::InspectorMotion::Vanish);
    m_store.setSlot(slotIndex, std::nullopt);
    m_view.toast().show(QStringLiteral("Slot ") + QString::number(slotIndex + 1) +
                        QStringLiteral(" cleared"));
}

void PanelActions::tileRename(int slotIndex) {
    if (const auto clip = slotClip(slotIndex))
        promptRename(*clip);
}

void PanelActions::tileDropItem(int slotIndex, const QUuid &clipId) {
    if (!validSlot(slotIndex))
        return;
    // A drag carries only the id, so the clip is fetched from the store; one deleted during the
    // drag leaves the slot unchanged.
    const auto clip = m_store.item(clipId);
    if (!clip)
        return;
    m_store.setSlot(slotIndex, clip);
    m_view.toast().show(QStringLiteral("Dropped into slot ") + QString::number(slotIndex + 1));
}

bool PanelActions::canSaveSlotSet() const {
    return m_store.hasFilledSlots();
}

// The save entry is there in every case, greyed out while no slot is filled. The divider and the
// heading appear only with at least one saved set. A set named Work with 3 entries reads "Work
// (3)".
QList<MenuEntry> PanelActions::slotSetMenu() const {
    using Command = PanelCommand::SlotSet;
    MenuEntry save = MenuEntry::item(Command::Save, QStringLiteral("Save Current Slots as Set…"));
    save.enabled = canSaveSlotSet();
    QList<MenuEntry> menu{save};
    if (!m_store.slotSets().isEmpty()) {
        menu.append(MenuEntry::divider());
        menu.append(MenuEntry::sectionTitled(QStringLiteral("Saved Sets")));
    }
    for (const SlotSet &set : m_store.slotSets()) {
        menu.append(MenuEntry::submenuTitled(
            set.name + QStringLiteral("  (") + QString::number(set.entries.size()) +
                QLatin1Char(')'),
            {
                slotSetEntry(Command::Load, QStringLiteral("Load"), set.id),
                slotSetEntry(Command::Update, QStringLiteral("Update to Current Slots"), set.id),
                slotSetEntry(Command::Rename, QStringLiteral("Rename…"), set.id),
                MenuEntry::divider(),
                slotSetEntry(Command::Delete, QStringLiteral("Delete"), set.id, true),
            }));
    }
    return menu;
}

// Save ignores the set id; the other commands find their set by it.
void PanelActions::runSlotSetCommand(PanelCommand::SlotSet command, const QString &setId) {
    using Command = PanelCommand::SlotSet;
    switch (command) {
    case Command::Save:
        return saveSlotSet();
    case Command::Load:
        return loadSlotSet(setId);
    case Command::Update:
        return updateSlotSet(setId);
    case Command::Rename:
        return renameSlotSet(setId);
    case Command::Delete:
        return deleteSlotSet(setId);
    }
    qWarning("PanelActions: no slot-set command has the value %d", int(command));
}

void PanelActions::saveSlotSet() {
    // Asked again although the menu disables the entry, because the slots may have been emptied
    // since the menu was built.
    if (canSaveSlotSet())
        promptSaveSlotSet();
}

void PanelActions::promptSaveSlotSet() {
    m_view.prompt().ask(QStringLiteral("Save current slots as a set"), QString(),
                        QStringLiteral("Set name"), [this](const QString &name) {
                            // Runs when the name is confirmed, so the set takes the slots as they
                            // are then, not as they were when the prompt opened.
                            m_store.saveCurrentSlotsAsSet(name);
                            m_view.toast().show(quoted(QStringLiteral("Saved set "), name));
                        });
}

void PanelActions::promptRenameSlotSet(const SlotSet &set) {
    // Copied for the callback: the set passed in is a local of renameSlotSet and is gone before
    // the user confirms.
    const QUuid id = set.id;
    m_view.prompt().ask(QStringLiteral("Rename set"), set.name, QStringLiteral("Set name"),
                        [this, id](const QString &name) {
                            m_store.renameSlotSet(id, name);
                            m_view.toast().show(quoted(QStringLiteral("Renamed to "), name));
                        });
}

void PanelActions::loadSlotSet(const QString &setId) {
    if (const auto set = findSet(m_store, setId)) {
        m_store.applySlotSet(set->id);
        m_view.toast().show(quoted(QStringLiteral("Loaded "), set->name));
    }
}

void PanelActions::updateSlotSet(const QString &setId) {
    if (const auto set = findSet(m_store, setId)) {
        m_store.updateSlotSet(set->id);
        m_view.toast().show(quoted(QStringLiteral("Updated "), set->name));
    }
}

void PanelActions::renameSlotSet(const QString &setId) {
    if (const auto set = findSet(m_store, setId))
        promptRenameSlotSet(*set);
}

void PanelActions::deleteSlotSet(const QString &setId) {
    if (const auto set = findSet(m_store, setId)) {
        // The set in hand is a copy, so its name is still there for the toast after the deletion.
        m_store.deleteSlotSet(set->id);
        m_view.toast().show(quoted(QStringLiteral("Deleted "), set->name));
    }
}

void PanelActions::togglePin() {
    PanelController &controller = m_controller;
    controller.setAlwaysOnTop(!controller.alwaysOnTop());
    // Read back from the controller after the change, so the toast tells the state it actually
    // has.
    m_view.toast().show(controller.alwaysOnTop() ? QStringLiteral("Staying on top")
                                                 : QStringLiteral("Normal window"));
}

void PanelActions::collapse() {
    m_controller.setCollapsed(true);
}

void PanelActions::expand() {
    m_controller.setCollapsed(false);
}

void PanelActions::togglePause() {
    ClipboardMonitor &monitor = m_monitor;
    monitor.setPaused(!monitor.isPaused());
}

QList<MenuEntry> PanelActions::headerMenu() const {
    using PanelCommand::Header;
    QList<MenuEntry> menu{
        MenuEntry::item(Header::ClearHistory, QStringLiteral("Clear History (keep pinned)")),
        MenuEntry::item(Header::ClearEverything, QStringLiteral("Clear Everything"), true),
        MenuEntry::divider(),
    };
    const QList<MenuEntry> carried = m_program.panelEntries();
    // The program's own entries may already offer auto-paste. The panel adds its entry only if
    // they do not and the key sender is not yet trusted, so the menu does not offer it twice.
    const bool carriesAutoPaste =
        std::any_of(carried.begin(), carried.end(), [](const MenuEntry &entry) {
            return entry.command == MenuCommand(ProgramCommand::Tray::EnableAutoPaste);
        });
    if (!m_keySender.isTrusted() && !carriesAutoPaste)
        menu.append(MenuEntry::item(Header::EnableAutoPaste,
                                    QStringLiteral("Enable Auto-Paste (Accessibility)…")));
    menu.append(carried);
    menu.append(MenuEntry::item(Header::HidePanel,
                                QStringLiteral("Hide Panel  ") + PanelKeys::hidePanelKey()));
    menu.append(MenuEntry::divider());
    menu.append(MenuEntry::item(Header::Quit, QStringLiteral("Quit Stashwell")));
    return menu;
}

void PanelActions::runHeaderCommand(PanelCommand::Header command) {
    using PanelCommand::Header;
    switch (command) {
    case Header::ClearHistory:
        return clearHistory();
    case Header::ClearEverything:
        return clearEverything();
    case Header::EnableAutoPaste:
        return enableAutoPaste();
    case Header::HidePanel:
        return hidePanel();
    case Header::Quit:
        return quit();
    }
    qWarning("PanelActions: no header command has the value %d", int(command));
}

void PanelActions::runProgramCommand(ProgramCommand::Tray command) {
    m_program.run(command);
}

void PanelActions::clearHistory() {
    // The inspector is not closed here. That is left to closeInspectorWhenClipIsGone, which keeps
    // it open for a clip that is still in the store or in a slot.
    m_store.clearUnpinned();
    m_view.toast().show(QStringLiteral("History cleared"));
}

void PanelActions::clearEverything() {
    m_store.clearAll();
    // Closed whatever it shows, without asking whether the clip is left anywhere.
    m_view.setInspecting(std::nullopt, PanelRootView::InspectorMotion::Vanish);
    m_view.toast().show(QStringLiteral("Everything cleared"));
}

void PanelActions::enableAutoPaste() {
    m_keySender.requestTrust();
}

void PanelActions::hidePanel() {
    m_controller.panel().hide();
}

void PanelActions::quit() {
    // Only announces the wish to quit; ending the program is up to whoever is connected to the
    // signal.
    Q_EMIT quitRequested();
}

void PanelActions::closeInspector() {
    // Uses the default motion of setInspecting, while the closings that follow a removal ask for
    // Vanish.
    m_view.setInspecting(std::nullopt);
}

// Runs on each itemsChanged of the store and closes the inspector only when its clip is neither in
// the store nor in a slot. A clip that has left the history but still fills a slot stays open.
void PanelActions::closeInspectorWhenClipIsGone() {
    const auto &inspected = m_view.inspecting();
    if (!inspected)
        return;
    const QUuid id = inspected->id;
    if (m_store.item(id))
        return;
    for (const auto &slot : m_store.slots())
        if (slot && slot->id == id)
            return;
    m_view.setInspecting(std::nullopt, PanelRootView::InspectorMotion::Vanish);
}
