/*
 * Builds the change records of the history and replays them on a list of clips. Each factory fills
 * in the kind and the fields that kind uses, leaving the others at their defaults; applyTo()
 * switches on the kind and reads the same fields back. HistoryJournal::load() runs it on a copy of
 * the list, record by record in file order.
 */
#include "store/journal/HistoryChange.h"

#include <QSet>

namespace {

qsizetype indexOf(const QList<ClipboardItem> &items, const QUuid &id) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].id == id)
            return i;
    }
    return -1;
}

} // namespace

HistoryChange HistoryChange::added(const ClipboardItem &item) {
    HistoryChange change;
    change.kind = Kind::added;
    change.item = item;
    return change;
}

HistoryChange HistoryChange::movedToTop(const QUuid &id, double copiedAt) {
    HistoryChange change;
    change.kind = Kind::movedToTop;
    change.id = id;
    change.copiedAt = copiedAt;
    return change;
}

HistoryChange HistoryChange::pinned(const QUuid &id, bool isPinned) {
    HistoryChange change;
    change.kind = Kind::pinned;
    change.id = id;
    change.isPinned = isPinned;
    return change;
}

HistoryChange HistoryChange::named(const QUuid &id, const std::optional<QString> &name) {
    HistoryChange change;
    change.kind = Kind::named;
    change.id = id;
    change.name = name;
    return change;
}

HistoryChange HistoryChange::removed(QList<QUuid> ids) {
    HistoryChange change;
    change.kind = Kind::removed;
    change.ids = std::move(ids);
    return change;
}

void HistoryChange::applyTo(QList<ClipboardItem> &items) const {
    switch (kind) {
    case Kind::added: {
        // Already there (a change applied again): it is put back as it was added.
        const qsizetype existing = indexOf(items, item.id);
        // The old copy goes before the new one is prepended, so the id stays single: adding B to
        // [A, B, C] gives [B, A, C].
        if (existing >= 0)
            items.removeAt(existing);
        items.prepend(item);
        return;
    }
    case Kind::movedToTop: {
        const qsizetype existing = indexOf(items, id);
        if (existing < 0)
            return;
        ClipboardItem moved = items.takeAt(existing);
        // The time comes from the change, not from the clock, so a replay gives the same clip; its
        // pin and name move along untouched.
        moved.copiedAt = copiedAt;
        items.prepend(std::move(moved));
        return;
    }
    case Kind::pinned:
        // An id that is no longer in the list is skipped, as for a move or a new name.
        if (const qsizetype index = indexOf(items, id); index >= 0)
            items[index].isPinned = isPinned;
        return;
    case Kind::named:
        if (const qsizetype index = indexOf(items, id); index >= 0)
            items[index].customName = name;
        return;
    case Kind::removed: {
        // Most removals name one clip (a deletion, a trim after a copy): a scan for it
        // costs less than a set.
        if (ids.size() <= 4) {
            items.removeIf([this](const ClipboardItem &entry) { return ids.contains(entry.id); });
            return;
        }
        // With many ids the set is built once and looked up per clip, instead of scanning the ids
        // for each. Both ways keep the order of the remaining clips.
        const QSet<QUuid> gone(ids.cbegin(), ids.cend());
        items.removeIf([&gone](const ClipboardItem &entry) { return gone.contains(entry.id); });
        return;
    }
    }
}
