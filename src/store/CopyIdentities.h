#pragma once

#include "model/ClipboardItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Recognises a new copy as one the history already holds. A clip is the same copy as
// another when their content hashes are equal, or, where the clip carries a target whose
// payload is a package its owner builds anew for every copy (PackagedTargets), when the
// two hold the same types and the same content: such a package counts by the entries it
// holds, not by its bytes. Every other clip is recognised by its content hash alone, and
// no payload is read for it. The bytes stay as they were read either way.
class CopyIdentities {
public:
    // The index in `items` of the clip `copy` is a copy of; absent when it is new.
    std::optional<qsizetype> find(const QList<ClipboardItem> &items, const ClipboardItem &copy);

    // What a copy is recognised by: its content hash, or, for a clip with a packaged
    // target, SHA-256 over the representations as the content hash takes them, each
    // packaged one fed its entries (name, CRC-32 and size, sorted; entries without
    // content left out) instead of its bytes. A package whose central directory does not
    // read, or which is larger than a payload may be, counts by its bytes.
    static QString identityOf(const ClipboardItem &item);
    // Whether the clip carries a packaged target, the only case where its identity is
    // not its content hash.
    static bool hasPackagedTarget(const ClipboardItem &item);

private:
    // The identity of a clip of the history, computed once per content hash (a clip
    // loaded from the history file reads its packaged payloads only then).
    const QString &cachedIdentityOf(const ClipboardItem &item);

    QHash<QString, QString> m_identities; // by content hash
};
