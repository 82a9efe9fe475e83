#include "model/ClipboardItem.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

QList<const Representation *> ClipboardItem::inHashOrder(const QList<Representation> &reps) {
    QList<const Representation *> sorted;
    sorted.reserve(reps.size());
    for (const Representation &rep : reps)
        sorted.append(&rep);
    // Type identifiers are ASCII in practice, so code-unit order is the canonical order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto *a, const auto *b) {
        if (a->itemIndex != b->itemIndex)
            return a->itemIndex < b->itemIndex;
        return a->type < b->type;
    });
    return sorted;
}

QString ClipboardItem::hash(const QList<Representation> &reps) {
    const QList<const Representation *> sorted = inHashOrder(reps);

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    for (const Representation *rep : sorted) {
        const QByteArray type = rep->type.toUtf8();
        EVP_DigestUpdate(context.get(), type.constData(), size_t(type.size()));
        // A payload still in its file is read piece by piece; one that cannot be read
        // any more adds nothing, and the hash then no longer matches the clip's.
        rep->data.stream([&context](const char *bytes, qsizetype size) {
            return EVP_DigestUpdate(context.get(), bytes, size_t(size)) == 1;
        });
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}
