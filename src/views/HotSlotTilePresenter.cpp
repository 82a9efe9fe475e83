#include "views/HotSlotTilePresenter.h"

#include "model/ClipboardItem.h"
#include "theme/PanelKeys.h"

#include <QRegularExpression>

namespace HotSlotTilePresenter {

QString label(const ClipboardItem &item) {
    return item.displayName().left(labelLength);
}

QString tooltip(int index, const std::optional<ClipboardItem> &item) {
    const QString hotKey = PanelKeys::slotHotKey(index + 1);
    if (!item)
        return QStringLiteral(
                   "Empty slot — click to save your latest copy, or drag a clip here (") +
               hotKey + QLatin1Char(')');
    return hotKey + QStringLiteral(" — ") + item->displayName();
}

QList<MenuEntry> contextMenu(const std::optional<ClipboardItem> &item) {
    if (!item)
        return {
            MenuEntry::item(QStringLiteral("saveLatest"), QStringLiteral("Save Latest Copy Here"))};
    const bool named = item->trimmedName().has_value();
    return {
        MenuEntry::item(QStringLiteral("copy"), QStringLiteral("Copy")),
        MenuEntry::item(QStringLiteral("pasteNow"), QStringLiteral("Paste Now")),
        MenuEntry::divider(),
        MenuEntry::item(QStringLiteral("rename"),
                        named ? QStringLiteral("Rename…") : QStringLiteral("Name This Clip…")),
        MenuEntry::item(QStringLiteral("saveLatest"), QStringLiteral("Replace with Latest Copy")),
        MenuEntry::item(QStringLiteral("inspect"), QStringLiteral("Inspect Payload")),
        MenuEntry::divider(),
        MenuEntry::item(QStringLiteral("clear"), QStringLiteral("Clear Slot"), true),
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
    if (!canonical.match(first).hasMatch())
        return std::nullopt;
    return QUuid(first);
}

} // namespace HotSlotTilePresenter
