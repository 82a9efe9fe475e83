/*
 * Turns a slot's optional clip into what its tile shows, with no state of its own; a missing clip
 * means an empty slot and gets its own tooltip and menu. parseDrop() works the other way, from
 * dropped text back to a clip identifier, and is strict because any plain text may be dropped on a
 * tile.
 */
#include "views/HotSlotTilePresenter.h"

#include "commands/PanelKeys.h"
#include "model/ClipboardItem.h"
#include "views/LeadingCharacters.h"

#include <QRegularExpression>

namespace HotSlotTilePresenter {
using ClipCommand::Tile;

QString label(const ClipboardItem &item) {
    return leadingCharacters(item.displayName(), labelLength);
}

QString tooltip(int index, const std::optional<ClipboardItem> &item) {
    // Slots count from 0 and hot keys from 1, so index 0 shows the key of slotHotKey(1).
    const QString hotKey = PanelKeys::slotHotKey(index + 1);
    if (!item)
        return QStringLiteral(
                   "Empty slot — click to save your latest copy, or drag a clip here (") +
               hotKey + QLatin1Char(')');
    return hotKey + QStringLiteral(" — ") + item->displayName();
}

QList<MenuEntry> contextMenu(const std::optional<ClipboardItem> &item) {
    if (!item)
        return {MenuEntry::item(Tile::SaveLatest, QStringLiteral("Save Latest Copy Here"))};
    const bool named = item->trimmedName().has_value();
    // SaveLatest is the same command as on an empty tile; only the title tells that it replaces a
    // clip here. Clear alone is marked destructive.
    return {
        MenuEntry::item(Tile::Copy, QStringLiteral("Copy")),
        MenuEntry::item(Tile::PasteNow, QStringLiteral("Paste Now")),
        MenuEntry::divider(),
        MenuEntry::item(Tile::Rename,
                        named ? QStringLiteral("Rename…") : QStringLiteral("Name This Clip…")),
        MenuEntry::item(Tile::SaveLatest, QStringLiteral("Replace with Latest Copy")),
        MenuEntry::item(Tile::Inspect, QStringLiteral("Inspect Payload")),
        MenuEntry::divider(),
        MenuEntry::item(Tile::Clear, QStringLiteral("Clear Slot"), true),
    };
}

std::optional<QUuid> parseDrop(const QStringList &strings) {
    if (strings.isEmpty())
        return std::nullopt;
    // Only the canonical 36-character form: QUuid alone also takes braces and ids
    // embedded in longer text.
    static const QRegularExpression canonical(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    const QString &first = strings.first();
    // The pattern is anchored at both ends, so an identifier inside a sentence or within braces is
    // refused before QUuid sees it.
    if (!canonical.match(first).hasMatch())
        return std::nullopt;
    return QUuid(first);
}

} // namespace HotSlotTilePresenter
