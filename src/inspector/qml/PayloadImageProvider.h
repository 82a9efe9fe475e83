#pragma once

#include <QQuickImageProvider>

class InspectorQmlAdapter;

// Serves "image://payload/<generation>": the inspector's decoded image, scaled to fit the
// size asked for (aspect ratio kept) with corners of radius 6 cut round.
class PayloadImageProvider final : public QQuickImageProvider {
public:
    static constexpr qreal cornerRadius = 6;

    explicit PayloadImageProvider(const InspectorQmlAdapter &inspector);
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    const InspectorQmlAdapter &m_inspector;
};
