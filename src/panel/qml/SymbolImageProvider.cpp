/*
 * Draws a named symbol in a requested colour and size for QML image URLs, returning a new
 * transparent image for each request.
 */
#include "panel/qml/SymbolImageProvider.h"

#include "panel/qml/SymbolTable.h"

#include <QPainter>

SymbolImageProvider::SymbolImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size,
                                         const QSize &requestedSize) {
    // The last slash separates name and colour: "pin/ff0000" draws "pin" in #ff0000. A missing or
    // invalid colour gives black.
    const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? id : id.left(slash);
    QColor color = slash < 0 ? QColor(Qt::black) : QColor(QLatin1Char('#') + id.mid(slash + 1));
    if (!color.isValid())
        color = Qt::black;

    const int width = requestedSize.width() > 0 ? requestedSize.width() : defaultSide;
    // A request with only a width gets a square.
    const int height = requestedSize.height() > 0 ? requestedSize.height() : width;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SymbolTable::draw(painter, name, QRectF(0, 0, width, height), color);
    painter.end();
    if (size)
        *size = image.size();
    return image;
}
