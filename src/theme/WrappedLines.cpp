#include "theme/WrappedLines.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextLayout>

namespace WrappedLines {
bool mixesDirections(QStringView text) {
    bool left = false;
    bool right = false;
    for (qsizetype i = 0; i < text.size() && !(left && right); ++i) {
        char32_t codePoint = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::direction(codePoint)) {
        case QChar::DirL:
            left = true;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            right = true;
            break;
        default:
            break;
        }
    }
    return left && right;
}

QString elided(const QString &text, const QFont &font, qreal width, int maxLines) {
    if (width <= 0 || maxLines <= 0)
        return {};
    QTextLayout layout(text, font);
    // As Qt Quick's Text wraps (Text.Wrap) and measures, in the direction of the whole.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    QStringList lines;
    qsizetype lastStart = 0;
    bool more = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines) {
            more = true;
            break;
        }
        lastStart = line.textStart();
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (more) {
        // The rest from the last line on, cut where it no longer fits: the ellipsis follows
        // the last character kept, where the text's direction puts it.
        const QString rest = text.sliced(lastStart).trimmed();
        lines.last() = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
    }
    return lines.join(QChar::LineSeparator);
}
} // namespace WrappedLines
