/*
 * Passes QML's arguments unchanged to WrappedLines::elided and keeps no state.
 */
#include "theme/qml/TextLines.h"

#include "theme/WrappedLines.h"

QString TextLines::elided(const QString &text, const QFont &font, qreal width, int maxLines) const {
    return WrappedLines::elided(text, font, width, maxLines);
}
