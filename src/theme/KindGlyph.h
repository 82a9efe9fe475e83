#pragma once

#include "model/Kind.h"

#include <QString>

// How each kind of clip is named and drawn, in one table shared by rows, tiles, drag
// labels and the QML: the word for the kind, its symbol, and the theme colours the symbol
// is drawn in. Symbol names stay names; the QML layer maps them to icons.
namespace KindGlyph {
struct Glyph {
    QString name;     // "text", "richText", "image", "file", "finale", "other"
    QString symbol;   // a name of the symbol table
    QString rowTint;  // the row's glyph colour: "mint" for Finale clips, "amber" for other
                      // data, "textSecondary" for the rest
    QString tileTint; // the tile's glyph colour: "amber" for other data, "mint" otherwise
};

const Glyph &of(Kind kind);

inline QString name(Kind kind) {
    return of(kind).name;
}
inline QString symbol(Kind kind) {
    return of(kind).symbol;
}
inline QString rowTint(Kind kind) {
    return of(kind).rowTint;
}
inline QString tileTint(Kind kind) {
    return of(kind).tileTint;
}
} // namespace KindGlyph
