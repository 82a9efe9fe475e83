#pragma once

#include <QQuickImageProvider>

// Serves "image://symbol/<name>/<colour>" (the colour as hex digits without "#", with an
// optional leading alpha byte: "ff9500" or "80ff9500"), drawn by SymbolTable at the size
// asked for. The colour is part of the address, so each tint is drawn once and cached by
// the engine like any image.
class SymbolImageProvider final : public QQuickImageProvider {
public:
    static constexpr int defaultSide = 16;

    SymbolImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
