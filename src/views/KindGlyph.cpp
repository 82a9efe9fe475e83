/*
 * Maps a clip kind to a fixed symbol name and to a colour name, which can differ between row and
 * tile: a text clip is textSecondary in a row but mint on a tile.
 */
#include "views/KindGlyph.h"

namespace KindGlyph {

QString symbol(Kind kind) {
    switch (kind) {
    case Kind::text:
        return QStringLiteral("text.alignleft");
    case Kind::richText:
        return QStringLiteral("textformat");
    case Kind::image:
        return QStringLiteral("photo");
    case Kind::file:
        return QStringLiteral("doc");
    case Kind::finale:
        return QStringLiteral("music.note");
    case Kind::other:
        return QStringLiteral("cube.transparent");
    }
    // Reached only by a value outside the listed kinds; gives an empty name.
    return {};
}

QString rowTint(Kind kind) {
    switch (kind) {
    case Kind::finale:
        return QStringLiteral("mint");
    case Kind::other:
        return QStringLiteral("amber");
    default:
        return QStringLiteral("textSecondary");
    }
}

QString tileTint(Kind kind) {
    return kind == Kind::other ? QStringLiteral("amber") : QStringLiteral("mint");
}

} // namespace KindGlyph
