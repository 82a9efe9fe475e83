#include "panel/ClipTextIndex.h"

#include "model/ClipboardItem.h"
#include "theme/WrappedLines.h"

#include <QSet>

const ClipTextIndex::Entry &ClipTextIndex::entry(const ClipboardItem &item) {
    auto found = m_entries.find(item.id);
    if (found != m_entries.end())
        return *found;
    Entry entry;
    entry.previewText = item.previewText();
    entry.previewMixesDirections = WrappedLines::mixesDirections(entry.previewText);
    entry.previewLower = entry.previewText.toLower();
    if (item.sourceAppName)
        entry.sourceLower = item.sourceAppName->toLower();
    for (const Representation &rep : item.reps)
        entry.typesLower.append(rep.type.toLower());
    return *m_entries.insert(item.id, std::move(entry));
}

void ClipTextIndex::retainOnly(const QList<ClipboardItem> &items) {
    QSet<QUuid> listed;
    listed.reserve(items.size());
    for (const ClipboardItem &item : items)
        listed.insert(item.id);
    m_entries.removeIf([&](const auto &pair) { return !listed.contains(pair.key()); });
}
