#include "views/LeadingCharacters.h"

#include <QTextBoundaryFinder>

QString leadingCharacters(const QString &text, qsizetype count) {
    // Short texts are common and need no boundary analysis: a grapheme is at least one
    // UTF-16 unit.
    if (text.size() <= count)
        return text;
    if (count <= 0)
        return QString();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}
