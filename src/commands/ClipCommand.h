#pragma once

#include "commands/CommandName.h"

#include <QObject>
#include <QString>
#include <optional>

// The commands of a history row (its menu and hover buttons) and of a hot-slot tile (its
// menu). Menus and buttons carry the command's value to the one place that runs it; the
// name (`copy`, `pasteNow`, …) identifies the entry for tests and accessibility.
namespace ClipCommand {
Q_NAMESPACE

enum class Row { Copy, PasteNow, CopyPlain, Rename, ClearName, SaveToSlot, Pin, Inspect, Delete };
Q_ENUM_NS(Row)

enum class Tile { SaveLatest, Copy, PasteNow, Rename, Inspect, Clear };
Q_ENUM_NS(Tile)

// The enumerator's name with a lower-case first letter: Row::PasteNow is "pasteNow".
inline QString name(Row command) {
    return commandName(command);
}
inline QString name(Tile command) {
    return commandName(command);
}
} // namespace ClipCommand
