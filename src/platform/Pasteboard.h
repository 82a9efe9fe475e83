#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One item on the pasteboard: its types in the order the owner declared them, and the
// bytes of each type, absent while they cannot be read.
struct PasteboardItem {
    struct Entry {
        QString type;
        std::optional<QByteArray> data;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    QList<Entry> entries;

    friend bool operator==(const PasteboardItem &, const PasteboardItem &) = default;
};

// The system clipboard as the capture and arming logic sees it. Types are the
// program's type identifiers ("public.utf8-plain-text"); backends translate at their
// boundary. All calls on the main thread; none may block on another application.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Moves whenever the content changes, by any application, this one included; an
    // own write has moved it by the time the writing call returns.
    virtual qint64 changeCount() const = 0;

    // The current items, in pasteboard order.
    virtual QList<PasteboardItem> items() const = 0;

    // Empties the pasteboard.
    virtual void clearContents() = 0;

    // Replaces the content with these items, in one change.
    virtual void writeItems(const QList<PasteboardItem> &items) = 0;
};
