#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

struct ClipboardItem;

// The texts the search looks at, lower-cased once per clip. A clip's payloads never
// change for its identifier, so an entry never goes stale; computing the preview of an
// RTF or file clip on every keystroke would not keep up with typing over a full history.
class ClipTextIndex {
public:
    struct Entry {
        QString previewText;                 // as shown
        bool previewMixesDirections = false; // left-to-right and right-to-left writing
        QString previewLower;
        QString sourceLower; // empty when the clip has no source application
        QStringList typesLower;
    };

    const Entry &entry(const ClipboardItem &item);

    // Drops the entries of clips that are no longer listed.
    void retainOnly(const QList<ClipboardItem> &items);

private:
    QHash<QUuid, Entry> m_entries;
};
