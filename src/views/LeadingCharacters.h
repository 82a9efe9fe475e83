#pragma once

#include <QString>

// The first `count` user-perceived characters of `text` (grapheme clusters, as
// QTextBoundaryFinder finds them): an emoji with its modifiers or a letter with its
// combining marks is kept whole or left out, never cut in two.
QString leadingCharacters(const QString &text, qsizetype count);
