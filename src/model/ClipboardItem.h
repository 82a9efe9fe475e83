#pragma once

#include "model/Kind.h"
#include "model/Representation.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

// One captured copy: every typed payload, who copied it and when, and the user's
// pin flag and name. A plain value; the derived views are computed from the fields.
struct ClipboardItem {
    QUuid id;
    double copiedAt = 0; // seconds since 2001-01-01 UTC
    std::optional<QString> sourceAppName;
    std::optional<QString> sourceBundleID;
    QList<Representation> reps;
    bool isPinned = false;
    QString contentHash;
    std::optional<QString> customName;

    friend bool operator==(const ClipboardItem &, const ClipboardItem &) = default;

    // A fresh, unpinned, unnamed clip with its content hash computed.
    static ClipboardItem make(QList<Representation> reps, double copiedAt,
                              std::optional<QString> sourceAppName = std::nullopt,
                              std::optional<QString> sourceBundleID = std::nullopt);

    // SHA-256 of the representations sorted by (itemIndex, type), fed type bytes then
    // data bytes with nothing in between; 64 lower-case hex digits.
    static QString hash(const QList<Representation> &reps);
    // The representations in the order the hash takes them: by item, then by type.
    static QList<const Representation *> inHashOrder(const QList<Representation> &reps);
    // The five image type identifiers, as a set.
    static QSet<QString> imageTypes();

    Kind kind() const;
    // The payload of the first representation of that type; its bytes may still be in
    // the history file (PayloadBytes::load reads them).
    std::optional<PayloadBytes> data(QAnyStringView type) const;
    // Reads the whole text payload (or RTF, or HTML). Previews read far less.
    std::optional<QString> plainText() const;
    QList<QUrl> fileURLs() const;
    // The first image payload that decodes, in the fixed image-type order. Decodes in
    // full (within ImageDecoding's bounds) at every call; callers that only need the size
    // use imageSize(), glyphs use a thumbnail cache.
    std::optional<QImage> image() const;
    // Size of the first image payload whose header reads, in points where the image
    // states its resolution and in pixels otherwise. Reads only as far as the header.
    std::optional<QSize> imageSize() const;
    std::optional<QString> interestingType() const;
    std::optional<QString> trimmedName() const;
    QString displayName() const;
    // Reads at most a bounded start of a text or HTML payload (an RTF document is read
    // whole: its text needs its closed groups), so a large text previews as cheaply as a
    // short one.
    QString previewText() const;
    // The plain text's preview as a text clip shows it (white space collapsed, the first
    // 240 characters), whatever the kind; absent when the clip has no plain text. An image
    // clip may carry one: a spreadsheet range comes as a picture and as its text.
    std::optional<QString> textPreview() const;
    qint64 totalBytes() const;

private:
    std::optional<QString> textOfUpTo(qint64 length) const;
};
