/*
 * Turns row and tile commands into names through the shared commandName helper.
 */
#include "theme/ClipCommand.h"

#include "theme/CommandName.h"

namespace ClipCommand {
QString name(Row command) {
    return commandName(command);
}

QString name(Tile command) {
    return commandName(command);
}
} // namespace ClipCommand
