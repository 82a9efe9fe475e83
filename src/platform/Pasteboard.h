#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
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
    // No payload larger than this is ever kept; a backend may stop reading one there.
    static constexpr qsizetype maxPayloadBytes = 8 * 1024 * 1024;
    // What all the types of one copy may hold together. An owner may offer any number of
    // types; without this, one that offers hundreds of large ones would have them all
    // held at once (and written to the history).
    static constexpr qsizetype maxCopyBytes = 8 * maxPayloadBytes;

    virtual ~Pasteboard() = default;

    // Moves whenever the content changes, by any application, this one included; an
    // own write has moved it by the time the writing call returns.
    virtual qint64 changeCount() const = 0;

    // The current items, in pasteboard order, as far as they have been read.
    virtual QList<PasteboardItem> items() const = 0;

    // True while the backend is still reading the current content from its owner: items()
    // may yet gain types or bytes. Every read ends by itself, complete or given up, within
    // the backend's own time limit. A backend that reads synchronously is never reading.
    virtual bool isReading() const = 0;

    // The size of an image of the current content that was left out for being larger than
    // maxPayloadBytes, when no other form of the image could be kept instead; 0 when none
    // was. Settled once isReading() is false.
    virtual qsizetype oversizedImageBytes() const = 0;

    // Empties the pasteboard.
    virtual void clearContents() = 0;

    // Replaces the content with these items, in one change.
    virtual void writeItems(const QList<PasteboardItem> &items) = 0;

    // Asks for `handler` to be called on the main thread, outside any call of this
    // interface, whenever another application changes the content and whenever a read
    // completes; an empty handler ends the notices.
    virtual void notifyChanges(std::function<void()> handler) = 0;
};
