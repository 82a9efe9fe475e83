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
        // As the row shows it: the clip's preview, but the text of an image clip that
        // carries text (a spreadsheet range), which says more than its size in pixels.
        QString previewText;
        bool previewMixesDirections = false; // left-to-right and right-to-left writing
        QString previewLower;                // of the clip's preview
        // The clip's text preview where the preview is not made of it (image, file and
        // Finale clips); empty otherwise. It is what a user searching for words means.
        QString textLower;
        QString sourceLower; // empty when the clip has no source application
        QStringList typesLower;
    };

    const Entry &entry(const ClipboardItem &item);

    // Drops the entries of clips that are no longer listed.
    void retainOnly(const QList<ClipboardItem> &items);

private:
    QHash<QUuid, Entry> m_entries;
};
