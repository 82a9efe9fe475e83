#pragma once

#include "commands/MenuEntry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

struct ClipboardItem;

// What a hot-slot tile shows for slot `index` (0 to 4, shown as 1 to 5): its label,
// tooltip and context menu, and how it reads a drop.
namespace HotSlotTilePresenter {
inline constexpr qsizetype labelLength = 14;

// The first 14 characters (graphemes) of the clip's display name.
QString label(const ClipboardItem &item);
QString tooltip(int index, const std::optional<ClipboardItem> &item);
// Actions: "saveLatest" for an empty tile; "copy", "pasteNow", "rename", "saveLatest",
// "inspect", "clear" for a filled one.
QList<MenuEntry> contextMenu(const std::optional<ClipboardItem> &item);
// The identifier in the first dropped string; later strings are not looked at.
std::optional<QUuid> parseDrop(const QStringList &strings);
} // namespace HotSlotTilePresenter
