#pragma once

#include "commands/MenuEntry.h"

#include <QList>
#include <QLocale>
#include <QString>

struct ClipboardItem;

// What a history row shows besides its model roles: the metadata line, the hover
// buttons, the context menu and the drag payload and label.
namespace HistoryRowPresenter {
inline constexpr qsizetype dragLabelLength = 28;

struct HoverButton {
    ClipCommand::Row command; // Pin, Inspect or Delete
    QString symbol;
    QString tooltip;
    QString tint; // theme colour name
};

QString metaString(const ClipboardItem &item, double now, const QLocale &locale = QLocale());
QList<HoverButton> hoverButtons(const ClipboardItem &item);
// Row commands; the argument of SaveToSlot is the slot index 0 to 4.
QList<MenuEntry> contextMenu(const ClipboardItem &item);
// The dragged plain text: the clip's identifier, upper-case with hyphens.
QString dragPayload(const ClipboardItem &item);
// The first 28 characters (graphemes) of the display name, without an ellipsis.
QString dragLabel(const ClipboardItem &item);
} // namespace HistoryRowPresenter
