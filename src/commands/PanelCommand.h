#pragma once

#include "commands/CommandName.h"

#include <QObject>
#include <QString>

// The commands of the panel's header menu and of its slot-set menu. Like the rows' and
// tiles' commands, a menu entry carries the value to the one place that runs it. The header
// menu also carries some of the tray menu's commands (ProgramCommand), which the program runs.
namespace PanelCommand {
Q_NAMESPACE

enum class Header { ClearHistory, ClearEverything, EnableAutoPaste, HidePanel, Quit };
Q_ENUM_NS(Header)

// Every command but Save takes the identifier of the set it acts on.
enum class SlotSet { Save, Load, Update, Rename, Delete };
Q_ENUM_NS(SlotSet)

// The enumerator's name with a lower-case first letter: Header::HidePanel is "hidePanel".
inline QString name(Header command) {
    return commandName(command);
}
inline QString name(SlotSet command) {
    return commandName(command);
}
} // namespace PanelCommand
