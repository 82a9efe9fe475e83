/*
 * Translates between the targets of a clipboard selection and pasteboard items, in both
 * directions. Reading takes two steps: targetsToRead picks from the offered names, and toItems
 * turns those targets, with or without their bytes, into one item plus a further item for every
 * additional file URI. toTargets goes the other way and folds the items back into a single set of
 * targets. The functions keep no state between calls, and MimeTypeTable supplies the mapping
 * between target names and types.
 */
#include "platform/freedesktop/SelectionItems.h"

#include "model/PasteboardTypes.h"
#include "platform/freedesktop/MimeTypeTable.h"
#include "platform/freedesktop/OwnerPrivateTargets.h"

#include <algorithm>

namespace {

const QLatin1StringView uriListTarget("text/uri-list");

// A line of a uri-list without its line end and without the NUL some owners end the
// list with (PCManFM): neither belongs to the URI, which has no white space of its own.
QByteArray bareUri(QByteArray line) {
    while (line.endsWith('\0') || line.endsWith('\r') || line.endsWith(' ') || line.endsWith('\t'))
        line.chop(1);
    return line.trimmed();
}

// RFC 2483 as freedesktop.org applies it: one URI per line, lines end in CRLF (LF alone
// is common), '#' starts a comment, blank lines say nothing.
QList<QByteArray> urisOf(const QByteArray &uriList) {
    QList<QByteArray> uris;
    // Splitting at LF leaves the CR to bareUri: "a\r\nb\r\n" gives "a\r", "b\r" and an empty last
    // piece, which is dropped.
    for (const QByteArray &line : uriList.split('\n')) {
        const QByteArray uri = bareUri(line);
        if (!uri.isEmpty() && !uri.startsWith('#'))
            uris.append(uri);
    }
    return uris;
}

// Latin-1 text is re-encoded, so the byte E9 becomes C3 A9. Other targets pass through unchanged,
// and bytes not read yet stay absent.
std::optional<QByteArray> utf8TextOf(const SelectionTarget &target) {
    if (!target.data || target.name != MimeTypeTable::latin1StringTarget)
        return target.data;
    return QString::fromLatin1(*target.data).toUtf8();
}

} // namespace

QStringList SelectionItems::targetsToRead(const QStringList &offeredTargets) {
    QString bestPlainText;
    int bestRank = -1;
    for (const QString &target : offeredTargets) {
        const int rank = MimeTypeTable::plainTextPreference(target);
        // A lower rank is preferred and a negative one means no plain text; on equal ranks the
        // target offered first stays.
        if (rank >= 0 && (bestRank < 0 || rank < bestRank)) {
            bestRank = rank;
            bestPlainText = target;
        }
    }
    const bool offersPng = offeredTargets.contains(MimeTypeTable::pngTarget, Qt::CaseInsensitive);
    QStringList wanted;
    for (const QString &target : offeredTargets) {
        if (wanted.contains(target) || OwnerPrivateTargets::contains(target))
            continue;
        if (offersPng && MimeTypeTable::isBitmapConversion(target))
            continue;
        if (MimeTypeTable::plainTextPreference(target) >= 0) {
            if (target == bestPlainText)
                wanted.append(target);
        } else if (MimeTypeTable::isContentTarget(target)) {
            wanted.append(target);
        }
    }
    return wanted;
}

QList<PasteboardItem> SelectionItems::toItems(const QList<SelectionTarget> &targets) {
    // The hint is looked for before an item is built, so a secret is caught wherever the hint
    // stands in the list.
    for (const SelectionTarget &target : targets)
        if (target.name == MimeTypeTable::passwordManagerHintTarget && target.data &&
            PasteboardTypes::isSecretHint(*target.data))
            return {PasteboardItem{{{QString(PasteboardTypes::internalMarker), QByteArray()}}}};

    PasteboardItem first;
    QList<PasteboardItem> furtherFiles;
    for (const SelectionTarget &target : targets) {
        if (target.name == MimeTypeTable::passwordManagerHintTarget)
            continue;
        const QString type = MimeTypeTable::typeForTarget(target.name);
        // A uri-list whose bytes are absent still gets its entry, so that a listing made before
        // the transfer shows the type.
        if (type != PasteboardTypes::fileUrl || !target.data) {
            first.entries.append({type, utf8TextOf(target)});
            continue;
        }
        const QList<QByteArray> uris = urisOf(*target.data);
        // Text plus a list of three URIs gives three items: the first holds the text and the first
        // URI, the other two hold one URI each.
        for (qsizetype i = 0; i < uris.size(); ++i) {
            if (i == 0)
                first.entries.append({type, uris[i]});
            else
                furtherFiles.append(PasteboardItem{{{type, uris[i]}}});
        }
    }
    // Nothing but a hint, or a uri-list without a URI in it, gives no item rather than an empty
    // one.
    if (first.entries.isEmpty())
        return {};
    return QList<PasteboardItem>{first} + furtherFiles;
}

QList<std::pair<QString, QByteArray>>
SelectionItems::toTargets(const QList<PasteboardItem> &items) {
    QList<std::pair<QString, QByteArray>> targets;
    qsizetype uriListPosition = -1;
    QByteArray uriList;
    for (const PasteboardItem &item : items) {
        for (const PasteboardItem::Entry &entry : item.entries) {
            if (!entry.data)
                continue;
            const QString target = MimeTypeTable::targetForType(entry.type);
            if (target == uriListTarget) {
                // The first file URL reserves the list's place among the targets; the bytes are
                // filled in after the loop, when the URIs of all items have been joined.
                if (uriListPosition < 0) {
                    uriListPosition = targets.size();
                    targets.append({target, QByteArray()});
                }
                // Clips captured before lists were read this way may still end in a NUL.
                uriList += bareUri(*entry.data) + "\r\n";
                continue;
            }
            const bool offered = std::any_of(targets.cbegin(), targets.cend(),
                                             [&](const auto &t) { return t.first == target; });
            if (!offered)
                targets.append({target, *entry.data});
        }
    }
    if (uriListPosition >= 0)
        targets[uriListPosition].second = uriList;
    return targets;
}
