#pragma once

#include <QQuickImageProvider>

class InspectorQmlAdapter;

// Serves "image://payload/<generation>": the inspector's image, decoded scaled to fit the
// size asked for (aspect ratio kept) with corners of radius 6 cut round. Qt Quick calls it
// on its image loader thread; an image that does not decode is served as none.
class PayloadImageProvider final : public QQuickImageProvider {
public:
    static constexpr qreal cornerRadius = 6;

    explicit PayloadImageProvider(const InspectorQmlAdapter &inspector);
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    const InspectorQmlAdapter &m_inspector;
};
