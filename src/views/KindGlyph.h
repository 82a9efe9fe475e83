#pragma once

#include "model/Kind.h"

#include <QString>

// The symbol of each kind and the theme colour it is drawn in, shared by rows, tiles and
// drag labels. Symbol names stay names; the QML layer maps them to icons.
namespace KindGlyph {
QString symbol(Kind kind);
// The row's glyph colour: "mint" for Finale clips, "amber" for other data,
// "textSecondary" for the rest.
QString rowTint(Kind kind);
// The tile's glyph colour: "amber" for other data, "mint" for everything else.
QString tileTint(Kind kind);
} // namespace KindGlyph
