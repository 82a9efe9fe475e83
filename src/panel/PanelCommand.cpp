/*
 * Gives header and slot-set commands their names through commandName().
 */
#include "panel/PanelCommand.h"

#include "theme/CommandName.h"

namespace PanelCommand {
QString name(Header command) {
    return commandName(command);
}

QString name(SlotSet command) {
    return commandName(command);
}
} // namespace PanelCommand
