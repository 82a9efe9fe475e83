/*
 * Fills a rig's store with sample clips and hands back a copy of each, so a test can find a clip
 * by its id. The clips go in from the oldest, three days, to the newest, ten seconds, because the
 * rig takes the store's first item as the one just added. The image and the binary data come from
 * the two helpers ahead of fill().
 */
#pragma once

#include "PanelSceneRig.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

// A history with one clip of every kind, a named clip and a pinned one, as a user's
// afternoon might leave it.
namespace SampleClips {
// The gradient covers the whole rectangle, which matters because a new QImage starts with
// undefined pixels. At the default size the sun is centred at (38.4, 26) with a radius of 9, so it
// fits inside the picture.
inline QByteArray pngOfSunset(QSize size = QSize(64, 40)) {
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(255, 140, 60));
    sky.setColorAt(1, QColor(90, 40, 140));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(255, 220, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(size.width() * 0.6, size.height() * 0.65), 9, 9);
    // Painting has to be finished before the image is changed further and saved.
    painter.end();
    // Stated as 96 dpi whatever the screen: 64 × 40 pixels are 48 × 30 points.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray binaryPlist() {
    QFile file(QStringLiteral(STASHWELL_TEST_DATA "/binary_plist_dictionary.plist"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

struct Added {
    ClipboardItem text;
    ClipboardItem richText;
    ClipboardItem image;
    ClipboardItem file;
    ClipboardItem finale;
    ClipboardItem other;
    ClipboardItem named;
    ClipboardItem pinned;
};

inline Added fill(PanelSceneRig &rig) {
    using R = PanelSceneRig;
    Added added;
    added.pinned = rig.addText(QStringLiteral("ssh deploy@build-07.internal -p 2222"), 86400 * 3,
                               QStringLiteral("Terminal"));
    rig.store.togglePin(added.pinned);
    // The copy returned by addText() predates the pin, so the clip is read again by its id; the
    // named clip below needs the same.
    added.pinned = *rig.store.item(added.pinned.id);
    added.other = rig.add({R::rep(QStringLiteral("com.example.vector-shape"), binaryPlist())}, 7200,
                          QStringLiteral("Sketchbook"));
    // The length is given because the data holds a zero byte: 18 characters and 3 control bytes
    // make 21, and without it the array would end after the 18.
    added.finale =
        rig.add({R::rep(PasteboardTypes::finaleClip, QByteArray("ENIGMA BINARY FILE\0\1\2", 21))},
                3600, QStringLiteral("Finale"));
    added.file = rig.add(
        {R::rep(PasteboardTypes::fileUrl, "file:///home/ada/Documents/quarterly-report.pdf")}, 1800,
        QStringLiteral("Files"));
    added.richText = rig.add(
        {R::rep(PasteboardTypes::rtf, "{\\rtf1\\ansi {\\b Meeting notes}: budget approved.}"),
         R::rep(PasteboardTypes::plainText, "Meeting notes: budget approved.")},
        600, QStringLiteral("Writer"));
    added.image =
        rig.add({R::rep(PasteboardTypes::png, pngOfSunset())}, 300, QStringLiteral("Image Viewer"));
    added.named =
        rig.addText(QStringLiteral("4111 1111 1111 1111"), 120, QStringLiteral("Browser"));
    rig.store.setName(QStringLiteral("Test card"), added.named.id);
    added.named = *rig.store.item(added.named.id);
    added.text = rig.addText(
        QStringLiteral("The quick brown fox jumps over the lazy dog, then naps in the sun "
                       "for the rest of the afternoon while the dog keeps watch."),
        10, QStringLiteral("Editor"));
    return added;
}
} // namespace SampleClips
