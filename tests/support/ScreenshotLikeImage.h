#pragma once

#include <QImage>
#include <QPainter>

// Something like a screenshot: a gradient, panels and lines of text. Its PNG stays well
// under the payload limit also at 3840×2160, as real screenshots of that size do.
inline QImage screenshotLikeImage(const QSize &size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0, QColor(32, 64, 96));
    background.setColorAt(1, QColor(200, 220, 240));
    painter.fillRect(image.rect(), background);
    for (int panel = 0; panel < 12; ++panel) {
        const QRect frame(panel * size.width() / 12 + 8, size.height() / 8 + (panel % 3) * 40,
                          size.width() / 14, size.height() / 2);
        painter.fillRect(frame, QColor::fromHsv(panel * 30, 60, 250));
        painter.setPen(Qt::black);
        for (int line = 0; line < frame.height() / 20; ++line)
            painter.drawText(frame.x() + 4, frame.y() + 16 + line * 20,
                             QStringLiteral("line %1 of panel %2").arg(line).arg(panel));
    }
    return image;
}
