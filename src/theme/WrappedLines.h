#pragma once

#include <QFont>
#include <QString>
#include <QStringView>

// Wrapping and eliding of a text that mixes left-to-right and right-to-left writing. Qt
// Quick elides the last line of a wrapped Text by laying that line out on its own, which
// takes its direction from the line's first strong character instead of the text's: in a
// left-to-right text whose last line begins in Hebrew or Arabic the ellipsis lands at the
// start of the line (and the other way round). Here the lines are found and the last one
// elided in the direction of the whole text, then handed over with line separators
// between them, for a Text that neither wraps nor elides.
namespace WrappedLines {
// Whether the text has strong characters of both directions.
bool mixesDirections(QStringView text);

// At most `maxLines` lines of `width` as `font` lays the text out in its own direction,
// joined by U+2028 LINE SEPARATOR, the last one ending in an ellipsis where text is left
// out.
QString elided(const QString &text, const QFont &font, qreal width, int maxLines);
} // namespace WrappedLines
