/*
 * Derives the texts, buttons and menu entries of a history row from one ClipboardItem and keeps
 * nothing between calls. Commands are only named here: buttons and command entries carry a
 * ClipCommand::Row value for whoever runs them. The metadata line comes from ClipMetaLine, the
 * identifier from uuidText and the shortened name from leadingCharacters.
 */
#include "views/HistoryRowPresenter.h"

#include "commands/PanelKeys.h"
#include "model/ClipboardItem.h"
#include "model/UuidText.h"
#include "store/HistoryStore.h"
#include "theme/ClipMetaLine.h"
#include "views/LeadingCharacters.h"

namespace HistoryRowPresenter {
using ClipCommand::Row;

QString metaString(const ClipboardItem &item, double now, const QLocale &locale) {
    return ClipMetaLine::compose(item, now, locale);
}

QList<HoverButton> hoverButtons(const ClipboardItem &item) {
    const QString secondary = QStringLiteral("textSecondary");
    // Both forms of the first button carry Row::Pin; isPinned changes only its symbol, tooltip and
    // tint.
    return {
        item.isPinned
            ? HoverButton{Row::Pin, QStringLiteral("pin.slash"), QStringLiteral("Unpin"),
                          QStringLiteral("amber")}
            : HoverButton{Row::Pin, QStringLiteral("pin"), QStringLiteral("Pin"), secondary},
        {Row::Inspect, QStringLiteral("waveform.badge.magnifyingglass"),
         QStringLiteral("Inspect payload"), secondary},
        {Row::Delete, QStringLiteral("xmark"), QStringLiteral("Delete"), secondary},
    };
}

// An unnamed clip with a single entry in reps gets ten entries, three of them dividers; "Copy as
// Plain Text" and "Clear Name" can bring that to twelve.
QList<MenuEntry> contextMenu(const ClipboardItem &item) {
    const bool named = item.trimmedName().has_value();
    QList<MenuEntry> menu{
        MenuEntry::item(Row::Copy, QStringLiteral("Copy")),
        MenuEntry::item(Row::PasteNow, QStringLiteral("Paste Now")),
    };
    // Plain text only makes a difference when there is more than the plain text.
    if (item.reps.size() >= 2 && item.plainText())
        menu.append(MenuEntry::item(Row::CopyPlain, QStringLiteral("Copy as Plain Text")));
    menu.append(MenuEntry::divider());
    menu.append(MenuEntry::item(Row::Rename, named ? QStringLiteral("Rename…")
                                                   : QStringLiteral("Name This Clip…")));
    if (named)
        menu.append(MenuEntry::item(Row::ClearName, QStringLiteral("Clear Name")));
    menu.append(MenuEntry::divider());

    MenuEntry slots = MenuEntry::submenuTitled(QStringLiteral("Save to Hot Slot"));
    for (int index = 0; index < HistoryStore::slotCount; ++index) {
        MenuEntry entry = MenuEntry::item(
            Row::SaveToSlot,
            QStringLiteral("Slot %1  (%2)").arg(index + 1).arg(PanelKeys::slotHotKey(index + 1)));
        // The argument counts from 0 while the title and the hot key count from 1: the first pass
        // makes "Slot 1" with slotHotKey(1) and argument 0.
        entry.argument = index;
        slots.submenu.append(entry);
    }
    menu.append(slots);
    menu.append(
        MenuEntry::item(Row::Pin, item.isPinned ? QStringLiteral("Unpin") : QStringLiteral("Pin")));
    menu.append(MenuEntry::item(Row::Inspect, QStringLiteral("Inspect Payload")));
    menu.append(MenuEntry::divider());
    // The last argument marks the entry as destructive; no other entry of this menu is.
    menu.append(MenuEntry::item(Row::Delete, QStringLiteral("Delete"), true));
    return menu;
}

QString dragPayload(const ClipboardItem &item) {
    // HotSlotTilePresenter::parseDrop takes only the 36-character hyphenated form, so another
    // format here would end dragging a row onto a slot tile.
    return uuidText(item.id);
}

QString dragLabel(const ClipboardItem &item) {
    return leadingCharacters(item.displayName(), dragLabelLength);
}

} // namespace HistoryRowPresenter
