#include "model/ClipboardItem.h"

#include "model/ImageDecoding.h"
#include "model/ImageHeader.h"
#include "model/PasteboardTypes.h"
#include "model/RtfTextReader.h"

#include <QSet>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace {

constexpr qsizetype previewLength = 240; // user-perceived characters
// A preview shows 240 characters of the text with its white space collapsed; this much
// of the start of a text holds them unless the text opens with pages of blank space.
constexpr qint64 previewTextBytes = 16 * 1024;
// An image header normally lies in the first few KB; this is where the search starts.
constexpr qint64 imageHeaderBytes = 64 * 1024;

std::optional<QString> strictUtf8(const QByteArray &bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> strictUtf8(const PayloadBytes &payload) {
    const auto bytes = payload.load();
    return bytes ? strictUtf8(*bytes) : std::nullopt;
}

// The text of the start of a UTF-8 payload. A character cut in two where the start ends
// is left out; anything else that is not UTF-8 fails, as it fails the whole text.
std::optional<QString> strictUtf8Start(const PayloadBytes &payload, qint64 length) {
    const auto bytes = payload.prefix(length);
    if (!bytes)
        return std::nullopt;
    if (bytes->size() == payload.size())
        return strictUtf8(*bytes);
    QStringDecoder decoder(QStringDecoder::Utf8); // keeps an unfinished last character
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Image headers lie near the start: a PNG's before its first IDAT, a JPEG's before its
// frame header. When the start is not enough (a large EXIF block, a TIFF whose directory
// sits at its end) a larger start is read, up to the whole payload.
std::optional<ImageHeader> headerOf(const PayloadBytes &payload) {
    if (payload.isInMemory()) {
        const auto bytes = payload.load();
        return bytes ? ImageHeader::read(*bytes) : std::nullopt;
    }
    for (qint64 length = imageHeaderBytes;; length *= 16) {
        const auto bytes = payload.prefix(length);
        if (!bytes)
            return std::nullopt;
        if (auto header = ImageHeader::read(*bytes))
            return header;
        if (bytes->size() >= payload.size())
            return std::nullopt;
    }
}

qsizetype graphemeCount(const QString &text, qsizetype stopAt) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (count < stopAt && finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString firstGraphemes(const QString &text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            return text;
        end = next;
    }
    return text.left(end);
}

// White space collapsed to single spaces, trimmed, cut to the preview length. Scans
// only as far as the preview needs, so an 8 MiB text costs no more than a short one.
QString collapsedPreview(const QString &text) {
    QString out;
    qsizetype checkAt = 1024;
    bool pendingSpace = false;
    for (const QChar ch : text) {
        if (ch.isSpace()) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) {
            out.append(QLatin1Char(' '));
            pendingSpace = false;
        }
        out.append(ch);
        // Appending text can only extend the last grapheme, so once there is one more
        // than the preview keeps, the rest of the input cannot change the result.
        if (out.size() >= checkAt) {
            if (graphemeCount(out, previewLength + 1) > previewLength)
                break;
            checkAt *= 2;
        }
    }
    return firstGraphemes(out, previewLength);
}

QString lastPathComponent(const QUrl &url) {
    QString path = url.path(QUrl::FullyDecoded);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || path.size() == 1)
        return path;
    return path.mid(slash + 1);
}

} // namespace

ClipboardItem ClipboardItem::make(QList<Representation> reps, double copiedAt,
                                  std::optional<QString> sourceAppName,
                                  std::optional<QString> sourceBundleID) {
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.copiedAt = copiedAt;
    item.sourceAppName = std::move(sourceAppName);
    item.sourceBundleID = std::move(sourceBundleID);
    item.contentHash = hash(reps);
    item.reps = std::move(reps);
    return item;
}

QSet<QString> ClipboardItem::imageTypes() {
    QSet<QString> types;
    for (const auto type : PasteboardTypes::imageTypesInOrder)
        types.insert(type);
    return types;
}

Kind ClipboardItem::kind() const {
    bool hasPlain = false, hasRtf = false, hasHtml = false, hasFile = false, hasImage = false;
    for (const Representation &rep : reps) {
        if (rep.type == PasteboardTypes::finaleClip ||
            rep.type == PasteboardTypes::legacyFinaleClip)
            return Kind::finale;
        hasPlain |= rep.type == PasteboardTypes::plainText;
        hasRtf |= rep.type == PasteboardTypes::rtf;
        hasHtml |= rep.type == PasteboardTypes::html;
        hasFile |= rep.type == PasteboardTypes::fileUrl;
        hasImage |= PasteboardTypes::isImageType(rep.type);
    }
    if (hasFile)
        return Kind::file;
    if (hasImage)
        return Kind::image;
    if (!hasPlain && !hasRtf)
        return Kind::other;
    if (hasRtf || hasHtml)
        return Kind::richText;
    return Kind::text;
}

std::optional<PayloadBytes> ClipboardItem::data(QAnyStringView type) const {
    for (const Representation &rep : reps)
        if (QAnyStringView::equal(rep.type, type))
            return rep.data;
    return std::nullopt;
}

std::optional<QString> ClipboardItem::plainText() const {
    return textOfUpTo(-1);
}

// The plain text of the clip by the rules of plainText(), from at most `length` bytes of
// a text or HTML payload (all of them when `length` is negative).
std::optional<QString> ClipboardItem::textOfUpTo(qint64 length) const {
    const auto textOf = [length](const PayloadBytes &payload) {
        return length < 0 ? strictUtf8(payload) : strictUtf8Start(payload, length);
    };
    if (const auto payload = data(PasteboardTypes::plainText))
        if (auto text = textOf(*payload))
            return text;
    if (const auto payload = data(PasteboardTypes::rtf))
        if (const auto bytes = payload->load())
            if (auto text = RtfTextReader::plainText(*bytes))
                return text;
    if (const auto payload = data(PasteboardTypes::html))
        if (auto text = textOf(*payload))
            return text;
    return std::nullopt;
}

QList<QUrl> ClipboardItem::fileURLs() const {
    QList<QUrl> urls;
    for (const Representation &rep : reps) {
        if (rep.type != PasteboardTypes::fileUrl || rep.data.isEmpty())
            continue;
        auto bytes = rep.data.load();
        if (!bytes)
            continue;
        // Clips taken from a uri-list that a file manager ended with a NUL (PCManFM)
        // before the reader left it out carry it at the end of their last URL.
        while (bytes->endsWith('\0'))
            bytes->chop(1);
        const QUrl url(QString::fromUtf8(*bytes), QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty())
            urls.append(url);
    }
    return urls;
}

std::optional<QImage> ClipboardItem::image() const {
    for (const auto type : PasteboardTypes::imageTypesInOrder)
        if (const auto payload = data(type))
            if (const auto bytes = payload->load())
                if (auto image = ImageDecoding::decode(*bytes))
                    return image;
    return std::nullopt;
}

std::optional<QSize> ClipboardItem::imageSize() const {
    for (const auto type : PasteboardTypes::imageTypesInOrder)
        if (const auto payload = data(type))
            if (const auto header = headerOf(*payload))
                return header->displaySize();
    return std::nullopt;
}

std::optional<QString> ClipboardItem::interestingType() const {
    if (reps.isEmpty())
        return std::nullopt;
    for (const Representation &rep : reps)
        if (!rep.type.startsWith(PasteboardTypes::dynamicPrefix) &&
            rep.type != PasteboardTypes::internalMarker)
            return rep.type;
    return reps.first().type;
}

std::optional<QString> ClipboardItem::trimmedName() const {
    if (!customName)
        return std::nullopt;
    QString trimmed = customName->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString ClipboardItem::displayName() const {
    if (auto name = trimmedName())
        return *name;
    return previewText();
}

QString ClipboardItem::previewText() const {
    switch (kind()) {
    case Kind::text:
    case Kind::richText: {
        const QString preview = textPreview().value_or(QString());
        return preview.isEmpty() ? QStringLiteral("(empty text)") : preview;
    }
    case Kind::image: {
        const auto size = imageSize();
        if (!size)
            return QStringLiteral("Image");
        return QStringLiteral("Image · %1×%2").arg(size->width()).arg(size->height());
    }
    case Kind::file: {
        QStringList names;
        for (const QUrl &url : fileURLs())
            names.append(lastPathComponent(url));
        return names.isEmpty() ? QStringLiteral("(file)") : names.join(QStringLiteral("  ·  "));
    }
    case Kind::finale:
        return QStringLiteral("♪ Finale music clip");
    case Kind::other:
        return QStringLiteral("⟨") + interestingType().value_or(QStringLiteral("unknown payload")) +
               QStringLiteral("⟩");
    }
    return QString();
}

std::optional<QString> ClipboardItem::textPreview() const {
    const std::optional<QString> text = textOfUpTo(previewTextBytes);
    if (!text)
        return std::nullopt;
    return collapsedPreview(*text);
}

qint64 ClipboardItem::totalBytes() const {
    qint64 total = 0;
    for (const Representation &rep : reps)
        total += rep.data.size();
    return total;
}
