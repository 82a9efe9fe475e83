#pragma once

#include "commands/ClipCommand.h"
#include "commands/PanelCommand.h"
#include "commands/ProgramCommand.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QUuid>
#include <variant>

// The command a menu entry runs: a row's, a tile's, the panel header's, the slot-set menu's
// or one of the tray menu's.
using MenuCommand = std::variant<std::monostate, ClipCommand::Row, ClipCommand::Tile,
                                 PanelCommand::Header, PanelCommand::SlotSet, ProgramCommand::Tray>;
// What the command acts on besides the menu's own clip or slot: the slot index (0 to 4) of a
// "Save to Hot Slot" entry, the set of a slot-set entry.
using MenuArgument = std::variant<std::monostate, int, QUuid>;

// One entry of a menu: a command with its title, a separator, a greyed section label or a
// submenu. Menus are built as lists of these and shown as they are; choosing an entry hands
// it back whole to whoever opened the menu.
struct MenuEntry {
    enum class Kind { Command, Separator, Section, Submenu };

    Kind kind = Kind::Command;
    QString title; // of the command or submenu; a section's label
    MenuCommand command;
    MenuArgument argument;
    bool enabled = true;
    bool destructive = false;
    bool checkable = false;
    bool checked = false;
    QKeySequence shortcut;
    QString helpText; // shown where the pointer rests on the entry
    QList<MenuEntry> submenu;

    template<typename Command>
    static MenuEntry item(Command command, const QString &title, bool destructive = false) {
        MenuEntry entry;
        entry.title = title;
        entry.command = command;
        entry.destructive = destructive;
        return entry;
    }
    template<typename Command>
    static MenuEntry checkItem(Command command, const QString &title, bool checked) {
        MenuEntry entry = item(command, title);
        entry.checkable = true;
        entry.checked = checked;
        return entry;
    }
    static MenuEntry submenuTitled(const QString &title, QList<MenuEntry> entries = {}) {
        MenuEntry entry;
        entry.kind = Kind::Submenu;
        entry.title = title;
        entry.submenu = std::move(entries);
        return entry;
    }
    static MenuEntry divider() {
        MenuEntry entry;
        entry.kind = Kind::Separator;
        return entry;
    }
    static MenuEntry sectionTitled(const QString &title) {
        MenuEntry entry;
        entry.kind = Kind::Section;
        entry.title = title;
        entry.enabled = false;
        return entry;
    }

    // The command's name ("pasteNow", "hidePanel"), empty without a command: it identifies
    // the entry for tests and accessibility.
    QString name() const {
        return std::visit(
            [](auto value) {
                if constexpr (std::is_same_v<decltype(value), std::monostate>)
                    return QString();
                else
                    return commandName(value);
            },
            command);
    }
};
