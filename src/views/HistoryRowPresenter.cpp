#include "views/HistoryRowPresenter.h"

#include "model/ClipboardItem.h"
#include "model/UuidText.h"
#include "store/HistoryStore.h"
#include "theme/ClipMetaLine.h"
#include "theme/PanelKeys.h"

namespace HistoryRowPresenter {

QString metaString(const ClipboardItem &item, double now, const QLocale &locale) {
    return ClipMetaLine::compose(item, now, locale);
}

QList<HoverButton> hoverButtons(const ClipboardItem &item) {
    const QString secondary = QStringLiteral("textSecondary");
    return {
        item.isPinned ? HoverButton{QStringLiteral("pin"), QStringLiteral("pin.slash"),
                                    QStringLiteral("Unpin"), QStringLiteral("amber")}
                      : HoverButton{QStringLiteral("pin"), QStringLiteral("pin"),
                                    QStringLiteral("Pin"), secondary},
        {QStringLiteral("inspect"), QStringLiteral("waveform.badge.magnifyingglass"),
         QStringLiteral("Inspect payload"), secondary},
        {QStringLiteral("delete"), QStringLiteral("xmark"), QStringLiteral("Delete"), secondary},
    };
}

QList<MenuEntry> contextMenu(const ClipboardItem &item) {
    const bool named = item.trimmedName().has_value();
    QList<MenuEntry> menu{
        MenuEntry::item(QStringLiteral("copy"), QStringLiteral("Copy")),
        MenuEntry::item(QStringLiteral("pasteNow"), QStringLiteral("Paste Now")),
    };
    // Plain text only makes a difference when there is more than the plain text.
    if (item.reps.size() >= 2 && item.plainText())
        menu.append(
            MenuEntry::item(QStringLiteral("copyPlain"), QStringLiteral("Copy as Plain Text")));
    menu.append(MenuEntry::divider());
    menu.append(MenuEntry::item(QStringLiteral("rename"), named
                                                              ? QStringLiteral("Rename…")
                                                              : QStringLiteral("Name This Clip…")));
    if (named)
        menu.append(MenuEntry::item(QStringLiteral("clearName"), QStringLiteral("Clear Name")));
    menu.append(MenuEntry::divider());

    MenuEntry slots = MenuEntry::item(QString(), QStringLiteral("Save to Hot Slot"));
    for (int index = 0; index < HistoryStore::slotCount; ++index) {
        MenuEntry entry = MenuEntry::item(
            QStringLiteral("saveToSlot"),
            QStringLiteral("Slot %1  (%2)").arg(index + 1).arg(PanelKeys::slotHotKey(index + 1)));
        entry.argument = index;
        slots.submenu.append(entry);
    }
    menu.append(slots);
    menu.append(MenuEntry::item(QStringLiteral("pin"),
                                item.isPinned ? QStringLiteral("Unpin") : QStringLiteral("Pin")));
    menu.append(MenuEntry::item(QStringLiteral("inspect"), QStringLiteral("Inspect Payload")));
    menu.append(MenuEntry::divider());
    menu.append(MenuEntry::item(QStringLiteral("delete"), QStringLiteral("Delete"), true));
    return menu;
}

QString dragPayload(const ClipboardItem &item) {
    return uuidText(item.id);
}

QString dragLabel(const ClipboardItem &item) {
    return item.displayName().left(dragLabelLength);
}

} // namespace HistoryRowPresenter
