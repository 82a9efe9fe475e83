/*
 * Decides whether a clip repeats one in a list, in two passes. The first compares content hashes
 * and reads no payload. The second runs when the copy has a packaged target: it compares digests
 * in which a readable package counts by its sorted entries. Digests are kept by content hash
 * between calls, so later copies are compared without reading the same packages again.
 */
#include "store/CopyIdentities.h"

#include "model/ZipDirectory.h"
#include "platform/Pasteboard.h"
#include "platform/freedesktop/PackagedTargets.h"

#include <QtEndian>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// Both sides are put in the same order first, so the order in which the types were captured does
// not matter. It serves as the cheap filter before digests, which may need payloads loaded.
bool sameTypes(const ClipboardItem &a, const ClipboardItem &b) {
    // std::equal below walks the right list as far as the left one goes, so the sizes must match
    // before it runs.
    if (a.reps.size() != b.reps.size())
        return false;
    const QList<const Representation *> left = ClipboardItem::inHashOrder(a.reps);
    const QList<const Representation *> right = ClipboardItem::inHashOrder(b.reps);
    return std::equal(left.cbegin(), left.cend(), right.cbegin(), [](const auto *x, const auto *y) {
        return x->itemIndex == y->itemIndex && x->type == y->type;
    });
}

// The entries of a packaged payload that carry content, sorted; absent when the payload
// is too large or no zip whose central directory reads.
std::optional<QList<ZipEntry>> contentEntries(const Representation &rep,
                                              const PackagedTargets::Package &package) {
    // Tested before load(), so an oversized payload is not brought into memory here.
    if (rep.data.size() > Pasteboard::maxPayloadBytes)
        return std::nullopt;
    const std::optional<QByteArray> bytes = rep.data.load();
    if (!bytes)
        return std::nullopt;
    std::optional<QList<ZipEntry>> entries = ZipDirectory::read(*bytes);
    if (!entries)
        return std::nullopt;
    entries->removeIf([&package](const ZipEntry &entry) {
        return package.entriesWithoutContent.contains(QByteArrayView(entry.name));
    });
    // The order of entries inside the zip must not count: b, a and a, b give the same list. CRC
    // and size settle the order of entries that share a name.
    std::sort(entries->begin(), entries->end(), [](const ZipEntry &a, const ZipEntry &b) {
        return std::tie(a.name, a.crc32, a.uncompressedSize) <
               std::tie(b.name, b.crc32, b.uncompressedSize);
    });
    return entries;
}

// Incremental SHA-256 over the fields in the order they are added. hex() finalises the context, so
// it is called once, after the last add().
class Digest {
public:
    Digest()
        : m_context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr);
    }
    bool add(const char *bytes, qsizetype size) {
        return EVP_DigestUpdate(m_context.get(), bytes, size_t(size)) == 1;
    }
    void add(QByteArrayView bytes) { add(bytes.data(), bytes.size()); }
    // A length or number, so that no sequence of fields reads as another.
    void add(quint64 number) {
        // A fixed byte order gives the same digest on every machine: 1 is fed as the byte 01
        // followed by seven zero bytes.
        const quint64 little = qToLittleEndian(number);
        add(reinterpret_cast<const char *>(&little), sizeof little);
    }
    QString hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context.get(), digest, &length);
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> m_context;
};

} // namespace

bool CopyIdentities::hasPackagedTarget(const ClipboardItem &item) {
    return std::any_of(item.reps.cbegin(), item.reps.cend(), [](const Representation &rep) {
        return PackagedTargets::find(rep.type).has_value();
    });
}

QString CopyIdentities::identityOf(const ClipboardItem &item) {
    if (!hasPackagedTarget(item))
        return item.contentHash;
    Digest digest;
    for (const Representation *rep : ClipboardItem::inHashOrder(item.reps)) {
        const QByteArray type = rep->type.toUtf8();
        digest.add(quint64(rep->itemIndex));
        // The length goes before the bytes; without it, "ab" then "c" would feed the same bytes as
        // "a" then "bc".
        digest.add(quint64(type.size()));
        digest.add(type);
        const std::optional<PackagedTargets::Package> package = PackagedTargets::find(rep->type);
        const std::optional<QList<ZipEntry>> entries =
            package ? contentEntries(*rep, *package) : std::nullopt;
        if (entries) {
            // The 1 here and the 0 below mark which form follows, so a list of entries cannot be
            // mistaken for the raw bytes of another payload.
            digest.add(quint64(1));
            digest.add(quint64(entries->size()));
            for (const ZipEntry &entry : *entries) {
                digest.add(quint64(entry.name.size()));
                digest.add(entry.name);
                digest.add(quint64(entry.crc32));
                digest.add(quint64(entry.uncompressedSize));
            }
            continue;
        }
        // A payload that can no longer be read adds only what could be read of it, as in
        // the content hash.
        digest.add(quint64(0));
        digest.add(quint64(rep->data.size()));
        rep->data.stream(
            [&digest](const char *bytes, qsizetype size) { return digest.add(bytes, size); });
    }
    return digest.hex();
}

std::optional<qsizetype> CopyIdentities::find(const QList<ClipboardItem> &items,
                                              const ClipboardItem &copy) {
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].contentHash == copy.contentHash)
            return i;
    if (!hasPackagedTarget(copy))
        return std::nullopt;
    // Entries of clips no longer in the history go once the cache outgrows it.
    if (m_identities.size() > 2 * items.size()) {
        QHash<QString, QString> kept;
        for (const ClipboardItem &item : items)
            if (const auto found = m_identities.constFind(item.contentHash);
                found != m_identities.cend())
                kept.insert(found.key(), found.value());
        m_identities = std::move(kept);
    }
    const QString identity = identityOf(copy);
    m_identities.insert(copy.contentHash, identity);
    // The type test comes first, so no digest is computed for a clip of other types. A clip that
    // passes it has the same packaged target, so two digests are compared and never a digest with
    // a plain content hash.
    for (qsizetype i = 0; i < items.size(); ++i)
        if (sameTypes(items[i], copy) && cachedIdentityOf(items[i]) == identity)
            return i;
    return std::nullopt;
}

// The reference points into the hash and may dangle after the next insertion, so use it at once,
// as find() does.
const QString &CopyIdentities::cachedIdentityOf(const ClipboardItem &item) {
    auto found = m_identities.find(item.contentHash);
    if (found == m_identities.end())
        found = m_identities.insert(item.contentHash, identityOf(item));
    return found.value();
}
