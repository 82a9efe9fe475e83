#pragma once

#include "model/ClipboardItem.h"

#include <QList>
#include <QUuid>
#include <optional>

// One change of the history list as the journal keeps it. Each names the clips it touches
// by id and says what they become, never what to flip, so applying a change twice, or to
// a list that already shows it, gives the same list.
struct HistoryChange {
    enum class Kind {
        added,      // a new clip at the top, with its payloads
        movedToTop, // a copy of a clip already kept: it goes to the top, copied again then
        pinned,     // the clip's pin is set to isPinned
        named,      // the clip's name is set to name (absent: no name)
        removed,    // the clips leave the list (deleted, cleared, trimmed)
    };

    Kind kind = Kind::added;
    ClipboardItem item;          // added
    QUuid id;                    // movedToTop, pinned, named
    double copiedAt = 0;         // movedToTop
    bool isPinned = false;       // pinned
    std::optional<QString> name; // named
    QList<QUuid> ids;            // removed

    static HistoryChange added(const ClipboardItem &item);
    static HistoryChange movedToTop(const QUuid &id, double copiedAt);
    static HistoryChange pinned(const QUuid &id, bool isPinned);
    static HistoryChange named(const QUuid &id, const std::optional<QString> &name);
    static HistoryChange removed(QList<QUuid> ids);

    void applyTo(QList<ClipboardItem> &items) const;

    friend bool operator==(const HistoryChange &, const HistoryChange &) = default;
};
