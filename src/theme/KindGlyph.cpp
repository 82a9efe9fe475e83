/*
 * Holds the one table of names, symbols and tints for clip kinds. The accessors in the header each
 * look up the kind here and copy out one field.
 */
#include "theme/KindGlyph.h"

namespace KindGlyph {

// The entries are built on the first call and live until the program ends, so the returned
// reference stays valid.
const Glyph &of(Kind kind) {
    static const Glyph text{QStringLiteral("text"), QStringLiteral("text.alignleft"),
                            QStringLiteral("textSecondary"), QStringLiteral("mint")};
    static const Glyph richText{QStringLiteral("richText"), QStringLiteral("textformat"),
                                QStringLiteral("textSecondary"), QStringLiteral("mint")};
    static const Glyph image{QStringLiteral("image"), QStringLiteral("photo"),
                             QStringLiteral("textSecondary"), QStringLiteral("mint")};
    static const Glyph file{QStringLiteral("file"), QStringLiteral("doc"),
                            QStringLiteral("textSecondary"), QStringLiteral("mint")};
    static const Glyph finale{QStringLiteral("finale"), QStringLiteral("music.note"),
                              QStringLiteral("mint"), QStringLiteral("mint")};
    static const Glyph other{QStringLiteral("other"), QStringLiteral("cube.transparent"),
                             QStringLiteral("amber"), QStringLiteral("amber")};
    // Having no default label lets the compiler warn when a new enumerator lacks a case.
    switch (kind) {
    case Kind::text:
        return text;
    case Kind::richText:
        return richText;
    case Kind::image:
        return image;
    case Kind::file:
        return file;
    case Kind::finale:
        return finale;
    case Kind::other:
        return other;
    }
    // Reached only by a value outside the listed enumerators, which is then drawn as other data.
    return other;
}

} // namespace KindGlyph
