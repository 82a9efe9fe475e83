#pragma once

#include "commands/MenuEntry.h"

#include <QStringList>

// A menu as a user reads it: its titles in order, a separator as a dash.
inline QStringList menuTitles(const QList<MenuEntry> &menu) {
    QStringList result;
    for (const MenuEntry &entry : menu)
        result.append(entry.kind == MenuEntry::Kind::Separator ? QStringLiteral("—") : entry.title);
    return result;
}
