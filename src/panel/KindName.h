#pragma once

#include "model/Kind.h"

#include <QString>

// The kind as the word QML and the presenters use ("text", "richText", ...).
inline QString kindName(Kind kind) {
    switch (kind) {
    case Kind::text:
        return QStringLiteral("text");
    case Kind::richText:
        return QStringLiteral("richText");
    case Kind::image:
        return QStringLiteral("image");
    case Kind::file:
        return QStringLiteral("file");
    case Kind::finale:
        return QStringLiteral("finale");
    case Kind::other:
        return QStringLiteral("other");
    }
    return {};
}
