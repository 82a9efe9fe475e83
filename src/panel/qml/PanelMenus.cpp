/*
 * Turns a request from QML into a list of entries and a callback, and hands both to the one
 * pop-up. Context menus are built from the clip or slot as the store holds it at that moment,
 * button menus from what the actions return. The callback runs later, when the user picks an
 * entry: it unpacks the entry's command and passes it to the actions along with an identifier or
 * index, not a copy of the clip.
 */
#include "panel/qml/PanelMenus.h"

#include "model/UuidText.h"
#include "panel/PanelActions.h"
#include "store/HistoryStore.h"
#include "theme/qml/EngineObjects.h"
#include "views/HistoryRowPresenter.h"
#include "views/HotSlotTilePresenter.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {
// An entry's command is a variant; this yields the value only when it holds exactly the asked
// type, so a callback ignores an entry carrying another kind of command.
template<typename Command> std::optional<Command> commandOf(const MenuEntry &entry) {
    if (const Command *command = std::get_if<Command>(&entry.command))
        return *command;
    return std::nullopt;
}
} // namespace

PanelMenus::PanelMenus(HistoryStore &store, PanelActions &actions, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_actions(actions) {}

PanelMenus *PanelMenus::create(QQmlEngine *engine, QJSEngine *) {
    return EngineObjects::find<PanelMenus>(engine);
}

void PanelMenus::open(Menu menu, const QVariant &subject) {
    switch (menu) {
    case Menu::Row: {
        const QString clipId = subject.toString();
        // The clip may have left the store since the row was drawn; then no menu opens.
        const auto clip = m_store.item(QUuid(clipId));
        if (!clip)
            return;
        m_popup.popUp(HistoryRowPresenter::contextMenu(*clip),
                      [this, clipId](const MenuEntry &entry) {
                          // Only some row entries carry a slot number as their argument; for the
                          // others -1 stands for no slot.
                          const int *slot = std::get_if<int>(&entry.argument);
                          if (const auto command = commandOf<ClipCommand::Row>(entry))
                              m_actions.runRowCommand(*command, clipId, slot ? *slot : -1);
                      });
        return;
    }
    case Menu::Tile: {
        const int slotIndex = subject.toInt();
        // The index comes from QML and at() requires a valid one, so it is checked first. A slot
        // within range may still be empty, and the presenter receives it as such.
        if (slotIndex < 0 || slotIndex >= m_store.slots().size())
            return;
        m_popup.popUp(HotSlotTilePresenter::contextMenu(m_store.slots().at(slotIndex)),
                      [this, slotIndex](const MenuEntry &entry) {
                          if (const auto command = commandOf<ClipCommand::Tile>(entry))
                              m_actions.runTileCommand(*command, slotIndex);
                      });
        return;
    }
    case Menu::Header:
    case Menu::SlotSets:
        break;
    }
    qWarning("PanelMenus: menu %d opens under a button", int(menu));
}

void PanelMenus::openUnder(Menu menu, QQuickItem *button) {
    QList<MenuEntry> entries;
    PopupMenu::Chosen chosen;
    switch (menu) {
    case Menu::Header:
        entries = m_actions.headerMenu();
        chosen = [this](const MenuEntry &entry) {
            if (const auto command = commandOf<PanelCommand::Header>(entry))
                m_actions.runHeaderCommand(*command);
            else if (const auto program = commandOf<ProgramCommand::Tray>(entry))
                // Once the menu is gone: About and Set Up Hot Keys… run a modal dialog,
                // whose loop should not run inside the menu's handling of the click.
                QMetaObject::invokeMethod(
                    &m_actions, [this, program] { m_actions.runProgramCommand(*program); },
                    Qt::QueuedConnection);
        };
        break;
    case Menu::SlotSets:
        entries = m_actions.slotSetMenu();
        chosen = [this](const MenuEntry &entry) {
            // The argument is optional here too: an entry without a set identifier passes an empty
            // string.
            const QUuid *set = std::get_if<QUuid>(&entry.argument);
            if (const auto command = commandOf<PanelCommand::SlotSet>(entry))
                m_actions.runSlotSetCommand(*command, set ? uuidText(*set) : QString());
        };
        break;
    case Menu::Row:
    case Menu::Tile:
        qWarning("PanelMenus: menu %d opens at the pointer", int(menu));
        return;
    }
    // Without a button in a window there is no rectangle to drop down from, so the menu opens at
    // the pointer instead.
    if (!button || !button->window()) {
        m_popup.popUp(entries, chosen);
        return;
    }
    // The pop-up works in screen coordinates, so the corner goes from item to scene to screen.
    // With the window at (100, 200), a corner at scene (10.4, 5.6) rounds to (10, 6) and lands at
    // (110, 206).
    const QPointF topLeft = button->mapToScene(QPointF(0, 0));
    m_popup.popUpUnder(entries, chosen,
                       QRect(button->window()->mapToGlobal(topLeft.toPoint()),
                             QSize(qRound(button->width()), qRound(button->height()))));
}
