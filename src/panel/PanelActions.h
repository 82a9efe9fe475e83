#pragma once

#include "commands/ClipCommand.h"
#include "commands/MenuEntry.h"
#include "commands/PanelCommand.h"
#include "model/ClipboardItem.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

class ClipboardMonitor;
class HistoryStore;
class KeySender;
class PanelController;
class PanelRootView;
class ProgramCommands;
struct SlotSet;

// What the panel does behind its rows, hot-slot tiles, slot-set menu and header, and
// when the inspector closes because its clip went away. QML calls the invokable ones with
// the identifiers it shows (upper-case UUID text) and the slot indexes 0 to 4; menu
// entries and hover buttons reach the rest through the command entry points.
class PanelActions : public QObject {
    Q_OBJECT
public:
    // The root view holds the search, the toast and the name prompt the actions use; the
    // controller holds the window.
    PanelActions(HistoryStore &store, ClipboardMonitor &monitor, KeySender &keySender,
                 PanelController &controller, PanelRootView &view, ProgramCommands &program,
                 QObject *parent = nullptr);

    // The one entry point of the rows' menus and hover buttons and of the tiles' menus. A
    // value outside the enumeration is reported, never silently dropped. `argument` is the
    // slot index of Row::SaveToSlot.
    Q_INVOKABLE void runRowCommand(ClipCommand::Row command, const QString &clipId,
                                   int argument = -1);
    void runTileCommand(ClipCommand::Tile command, int slotIndex);

    // History rows.
    Q_INVOKABLE void rowArm(const QString &clipId, bool paste);
    void rowArmPlain(const QString &clipId);
    void rowInspect(const QString &clipId);
    void rowPin(const QString &clipId);
    void rowDelete(const QString &clipId);
    void rowSaveToSlot(const QString &clipId, int slotIndex);
    void rowRename(const QString &clipId);
    void rowClearName(const QString &clipId);

    // Hot-slot tiles.
    Q_INVOKABLE void tileActivate(int slotIndex, bool paste);
    Q_INVOKABLE void tileSaveLatest(int slotIndex);
    void tileInspect(int slotIndex);
    void tileClear(int slotIndex);
    void tileRename(int slotIndex);
    void tileDropItem(int slotIndex, const QUuid &clipId);

    // Slot-set menu: "Save Current Slots as Set…" (enabled while a slot is filled), then a
    // submenu per set, newest first, titled with the set's name and its number of filled
    // slots ("Morning  (3)"). Its entries run runSlotSetCommand with the set's identifier.
    QList<MenuEntry> slotSetMenu() const;
    void runSlotSetCommand(PanelCommand::SlotSet command, const QString &setId = {});
    bool canSaveSlotSet() const;
    void saveSlotSet();
    void loadSlotSet(const QString &setId);
    void updateSlotSet(const QString &setId);
    void renameSlotSet(const QString &setId);
    void deleteSlotSet(const QString &setId);

    // Header buttons and its actions menu, whose entries run runHeaderCommand or, for the
    // entries of the tray menu it carries (the program's panelEntries(), before "Hide
    // Panel"), runProgramCommand. The panel's own auto-paste entry is offered only while
    // trust is missing and the tray menu's is not carried.
    Q_INVOKABLE void togglePin();
    Q_INVOKABLE void collapse();
    Q_INVOKABLE void expand();
    Q_INVOKABLE void togglePause();
    QList<MenuEntry> headerMenu() const;
    void runHeaderCommand(PanelCommand::Header command);
    void runProgramCommand(ProgramCommand::Tray command);
    void clearHistory();
    void clearEverything();
    void enableAutoPaste();
    void hidePanel();
    void quit();

    // Inspector.
    Q_INVOKABLE void closeInspector();

Q_SIGNALS:
    // The application ends its run on this (the same path as any other quit).
    void quitRequested();

private:
    std::optional<ClipboardItem> listedClip(const QString &clipId) const;
    std::optional<ClipboardItem> slotClip(int slotIndex) const;
    bool isInspected(const QUuid &id) const;
    void closeInspectorWhenClipIsGone();
    // The name prompts behind renaming a clip and saving or renaming a slot set.
    void promptRename(const ClipboardItem &item);
    void promptSaveSlotSet();
    void promptRenameSlotSet(const SlotSet &set);

    HistoryStore &m_store;
    ClipboardMonitor &m_monitor;
    KeySender &m_keySender;
    PanelController &m_controller;
    PanelRootView &m_view;
    ProgramCommands &m_program;
};
