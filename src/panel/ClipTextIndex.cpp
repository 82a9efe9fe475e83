/*
 * Builds a clip's lower-cased search texts and its row preview on the first request, then answers
 * from the table by clip id. Entries leave it only through retainOnly, which takes the clips still
 * listed.
 */
#include "panel/ClipTextIndex.h"

#include "model/ClipboardItem.h"
#include "theme/WrappedLines.h"

#include <QSet>

const ClipTextIndex::Entry &ClipTextIndex::entry(const ClipboardItem &item) {
    auto found = m_entries.find(item.id);
    if (found != m_entries.end())
        return *found;
    Entry entry;
    const QString preview = item.previewText();
    entry.previewLower = preview.toLower();
    entry.previewText = preview;
    const Kind kind = item.kind();
    if (kind != Kind::text && kind != Kind::richText) {
        const QString text = item.textPreview().value_or(QString());
        entry.textLower = text.toLower();
        // An image clip without text keeps its ordinary preview.
        if (kind == Kind::image && !text.isEmpty())
            entry.previewText = text;
    }
    entry.previewMixesDirections = WrappedLines::mixesDirections(entry.previewText);
    if (item.sourceAppName)
        entry.sourceLower = item.sourceAppName->toLower();
    for (const Representation &rep : item.reps)
        entry.typesLower.append(rep.type.toLower());
    // The reference points into the hash: a later insertion or retainOnly can invalidate it, so
    // callers should not keep it.
    return *m_entries.insert(item.id, std::move(entry));
}

void ClipTextIndex::retainOnly(const QList<ClipboardItem> &items) {
    QSet<QUuid> listed;
    listed.reserve(items.size());
    for (const ClipboardItem &item : items)
        listed.insert(item.id);
    m_entries.removeIf([&](const auto &pair) { return !listed.contains(pair.key()); });
}
